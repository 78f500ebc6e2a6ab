// Which part of a long line a text field shows, and where a click puts the
// caret, in a font whose characters differ in width.
#include "platform/ui/line_edit.h"

#include "platform/ui/text.h"
#include "tests/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/framebuffer.h"
#include "platform/gfx/painter.h"

namespace {

using namespace ui_test;

// Font slot 1: 'i' 2 pixels wide, 'm' 10, every other character 6.
constexpr uir::FontNumber NARROW_WIDE = 1;

int narrow_wide(char c) {
    return c == 'i' ? 2 : c == 'm' ? 10 : 6;
}

struct ShownCase {
    const char* name;
    std::string text;
    int caret;
    int width; // of the field, pixels
    int first; // first_shown
    int x;     // a click, pixels from the start of the shown text
    int click; // caret_at
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class LineShown : public ToolkitTest, public ::testing::WithParamInterface<ShownCase> {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ui::toolkit().load_context.fonts[NARROW_WIDE].data = make_box_font(72, narrow_wide);
        ASSERT_EQ(ui::text_width(ui::toolkit(), NARROW_WIDE, "mix"), 18);
    }
    void TearDown() override {
        ui::toolkit().load_context.fonts[NARROW_WIDE] = {};
        ToolkitTest::TearDown();
    }
};

TEST_P(LineShown, TheCaretStaysInSightAndAClickTakesTheNearestPosition) {
    const ShownCase& c = GetParam();
    const ui::LineView line{c.text, c.caret, c.caret};
    EXPECT_EQ(ui::first_shown(ui::toolkit(), NARROW_WIDE, line, c.width), c.first);
    EXPECT_EQ(ui::caret_at(ui::toolkit(), NARROW_WIDE, line, c.width, c.x), c.click);
}

// Positions of "miiii" shown from 3: 0, 10, 12, 14, 16, 18 pixels; a click
// halfway between two takes the left one.
INSTANTIATE_TEST_SUITE_P(
    Table, LineShown,
    ::testing::Values(ShownCase{"EmptyLine", "", 0, 50, 0, 7, 0},
                      ShownCase{"LineThatFits", "mim", 3, 50, 0, 11, 1},
                      ShownCase{"EndInSight", "mmmmiiii", 8, 25, 3, 3, 3},
                      ShownCase{"ClickBetweenTwoTakesTheLeft", "mmmmiiii", 8, 25, 3, 11, 4},
                      ShownCase{"ClickNearANarrowCharacter", "mmmmiiii", 8, 25, 3, 13, 5},
                      ShownCase{"ClickPastTheEnd", "mmmmiiii", 8, 25, 3, 500, 8},
                      ShownCase{"ClickBeforeTheStart", "mmmmiiii", 8, 25, 3, -9, 3},
                      ShownCase{"CaretAtTheStartShowsTheStart", "mmmmiiii", 0, 25, 0, 21, 2},
                      ShownCase{"FieldNarrowerThanACharacter", "abc", 2, 1, 2, 0, 2},
                      ShownCase{"LongLineShowsItsEnd", std::string(16384, 'm'), 16384, 101, 16374,
                                55, 16379}),
    [](const auto& info) { return std::string(info.param.name); });

// The caret is drawn in the blank right-hand column of the glyph before it,
// so that it never covers a pixel of the glyph after it. "mix" in the box
// font: m inks columns 0..8, i column 10, x 12..16.
TEST_F(LineShown, TheCaretSitsInTheBlankColumnBetweenTwoGlyphs) {
    const struct {
        int caret;
        int column;
    } cases[] = {{0, 0}, {1, 9}, {2, 11}, {3, 17}};
    constexpr int INK = 1;
    for (const auto& c : cases) {
        gfx::Framebuffer frame;
        frame.width = 40;
        frame.height = 12;
        frame.pixels.assign(40 * 12, 0);
        gfx::Painter painter(frame);
        ui::PaintContext ctx{painter};
        const ui::LineView line{"mix", c.caret, c.caret};
        ui::paint_line(ctx, ui::toolkit(), NARROW_WIDE, line, ui::Rect{0, 0, 40, 11}, INK, 0, true);
        // Below the glyphs' boxes only the caret is drawn.
        std::string row;
        for (int x = 0; x < frame.width; ++x) {
            row += frame.at(x, FONT_HEIGHT + 1) == INK ? '#' : '.';
        }
        std::string expected(40, '.');
        expected[static_cast<size_t>(c.column)] = '#';
        EXPECT_EQ(row, expected) << "caret " << c.caret;
        // Beside the caret the glyphs' pixels are all there.
        if (c.caret == 2) {
            EXPECT_EQ(frame.at(10, 0), INK);
            EXPECT_EQ(frame.at(12, 0), INK);
        }
    }
}

} // namespace
