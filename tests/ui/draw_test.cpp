// Exact pixels of panels and controls where their drawing rules fix them:
// frame styles, title bar, label boxes, text alignment and background,
// switch texts, hidden and focused controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/display_modes.h"
#include "platform/ui/toolkit.h"
#include "tests/ui/case_names.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

constexpr int LEFT = 100;
constexpr int TOP = 50;              // below the menu bar line
constexpr int SCREEN_TOP = TOP + 23; // mode 72: text height 19 + 4
constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;

// Colour indices of the default scheme and of the builders.
constexpr int LIGHT = 15; // scheme word 2
constexpr int DARK = 0;   // scheme word 4
constexpr int BG = 7;
constexpr int FRAME_C = 1;
constexpr int TEXT_C = 0;

class Draw : public ToolkitTest {
  protected:
    int at(int x, int y) { return ui::toolkit().screen().frame().at(x, y); }
};

struct FramePixel {
    int style;
    int dx; // from the left edge; negative: from the right edge (-1 is the last column)
    int dy;
    int colour;
};

class FrameStyles : public Draw, public ::testing::WithParamInterface<FramePixel> {};

const char* colour_word(int colour) {
    switch (colour) {
    case LIGHT:
        return "Light";
    case DARK:
        return "Dark";
    case BG:
        return "Background";
    case FRAME_C:
        return "Frame";
    default:
        return "Other";
    }
}

// Style1_FromLeft5FromBottom1_Dark: the pixel's colour in frame style 1.
std::string frame_pixel_name(const FramePixel& c) {
    const std::string x =
        c.dx >= 0 ? "FromLeft" + std::to_string(c.dx) : "FromRight" + std::to_string(-c.dx);
    const std::string y =
        c.dy >= 0 ? "FromTop" + std::to_string(c.dy) : "FromBottom" + std::to_string(-c.dy);
    return "Style" + std::to_string(c.style) + "_" + x + y + "_" + colour_word(c.colour);
}

TEST_P(FrameStyles, DrawTheirEdgesAndLines) {
    const FramePixel& c = GetParam();
    show(make_panel(LEFT, TOP, WIDTH, HEIGHT, {}, c.style));
    int x = c.dx >= 0 ? LEFT + c.dx : LEFT + WIDTH + c.dx;
    int y = c.dy >= 0 ? SCREEN_TOP + c.dy : SCREEN_TOP + HEIGHT + c.dy;
    EXPECT_EQ(at(x, y), c.colour) << "style " << c.style << " at " << c.dx << "," << c.dy;
}

INSTANTIATE_TEST_SUITE_P(Pixels, FrameStyles,
                         ::testing::Values(
                             // 0: a plain frame around the background.
                             FramePixel{0, 0, 0, FRAME_C}, FramePixel{0, -1, -1, FRAME_C},
                             FramePixel{0, 1, 1, BG}, FramePixel{0, -1, 5, FRAME_C},
                             // 1: raised edge, two frame lines, sunken inner edge.
                             FramePixel{1, 0, 0, LIGHT}, FramePixel{1, 5, 0, LIGHT},
                             FramePixel{1, -1, -1, DARK}, FramePixel{1, 5, -1, DARK},
                             FramePixel{1, 1, 1, FRAME_C}, FramePixel{1, 2, 5, FRAME_C},
                             FramePixel{1, -2, -2, FRAME_C}, FramePixel{1, 3, 3, DARK},
                             FramePixel{1, -4, -4, LIGHT}, FramePixel{1, 4, 4, BG},
                             // 2: no frame.
                             FramePixel{2, 0, 0, BG}, FramePixel{2, -1, -1, BG},
                             // 3: three nested raised edges.
                             FramePixel{3, 0, 0, LIGHT}, FramePixel{3, 1, 1, LIGHT},
                             FramePixel{3, 2, 2, LIGHT}, FramePixel{3, -1, -1, DARK},
                             FramePixel{3, -2, -2, DARK}, FramePixel{3, -3, -3, DARK},
                             FramePixel{3, 3, 3, BG}),
                         [](const auto& info) { return frame_pixel_name(info.param); });

TEST_F(Draw, PanelLeavesTheScreenAroundItInTheScreenColour) {
    show(make_panel(LEFT, TOP, WIDTH, HEIGHT, {}, 0));
    EXPECT_EQ(at(LEFT - 1, SCREEN_TOP), 0);
    EXPECT_EQ(at(LEFT, SCREEN_TOP - 1), 0);
    EXPECT_EQ(at(LEFT + WIDTH, SCREEN_TOP + HEIGHT), 0);
}

TEST_F(Draw, TitleBarSpansThePanelWithItsTextOnItsColour) {
    uir::Panel p = make_panel(LEFT, TOP, 60, HEIGHT, {}, 0);
    p.panel_flags |= 0x0004;
    p.title = uir::make_text("T");
    p.title_bar_colour = 0x0F04;
    p.title_text_colour = 0x0F0E;
    show(std::move(p));
    // Inside the frame: a bar as high as the font plus 4, its last row in the
    // frame colour; the one glyph centred.
    EXPECT_EQ(at(LEFT + 1, SCREEN_TOP + 1), 4);
    EXPECT_EQ(at(LEFT + 58, SCREEN_TOP + 10), 4);
    EXPECT_EQ(at(LEFT + 1, SCREEN_TOP + 12), FRAME_C);
    EXPECT_EQ(at(LEFT + 1, SCREEN_TOP + 13), BG);
    int text_left = LEFT + 1 + (58 - GLYPH_WIDTH) / 2;
    EXPECT_EQ(at(text_left, SCREEN_TOP + 3), 14);
    EXPECT_EQ(at(text_left - 1, SCREEN_TOP + 3), 4);
}

TEST_F(Draw, LabelPlainOrInARaisedBox) {
    uir::ToggleBody t;
    std::vector<uir::Control> c;
    c.push_back(make_control(uir::CONTROL_TOGGLE, 0x01, t, 50, 40, "Ab", 10, 10));
    c.push_back(make_control(uir::CONTROL_TOGGLE, 0x01 | 0x08, t, 50, 60, "Ab", 10, 30));
    PanelHandle h = show(make_panel(LEFT, TOP, 200, 100, std::move(c), 2));
    (void)h;
    int x = LEFT + 10;
    // Plain: glyph pixels in the label colour on the background.
    EXPECT_EQ(at(x, SCREEN_TOP + 10), TEXT_C);
    EXPECT_EQ(at(x + 5, SCREEN_TOP + 10), BG);
    EXPECT_EQ(at(x - 2, SCREEN_TOP + 8), BG);
    // Boxed: a raised edge 2 pixels outside the label's rectangle.
    int y = SCREEN_TOP + 30;
    EXPECT_EQ(at(x - 2, y - 2), LIGHT);
    EXPECT_EQ(at(x + 2 * GLYPH_WIDTH + 1, y + FONT_HEIGHT + 1), DARK);
    EXPECT_EQ(at(x - 1, y - 1), BG);
    EXPECT_EQ(at(x, y), TEXT_C);
}

struct TextCase {
    const char* name;
    uint8_t flags;   // text_flags
    int first_x;     // first glyph column relative to `left`
    int background;  // colour of the blank column after the first glyph
    int frame_pixel; // colour 2 pixels left of and above the text (-1: not checked)
};

class TextMessages : public Draw, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextMessages, AlignOnLeftWithBackgroundAndFrame) {
    const TextCase& c = GetParam();
    uir::TextBody t;
    t.text_flags = c.flags;
    t.message = uir::make_text("ab");
    t.text_colour = 0x0F00;
    t.background_colour = 0x0F0E;
    std::vector<uir::Control> controls;
    controls.push_back(make_control(uir::CONTROL_TEXT, INDICATOR_FLAGS, t, 100, 20));
    show(make_panel(0, TOP, 300, 100, std::move(controls), 2));
    int x = 100 + c.first_x;
    int y = SCREEN_TOP + 20;
    EXPECT_EQ(at(x, y), TEXT_C);
    EXPECT_NE(at(x - 1, y), TEXT_C);
    EXPECT_EQ(at(x + 5, y), c.background);
    if (c.frame_pixel >= 0) {
        EXPECT_EQ(at(x - 2, y - 2), c.frame_pixel);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, TextMessages,
                         ::testing::Values(TextCase{"starts at left", 0x00, 0, 14, BG},
                                           TextCase{"centred on left", 0x10, -GLYPH_WIDTH, 14, BG},
                                           TextCase{"ends at left", 0x20, -2 * GLYPH_WIDTH, 14, BG},
                                           TextCase{"transparent", 0x04, 0, BG, BG},
                                           TextCase{"framed", 0x02, 0, 14, LIGHT},
                                           TextCase{"framed and transparent", 0x06, 0, BG, LIGHT}),
                         [](const auto& info) { return case_name(info.param.name); });

TEST_F(Draw, SwitchShowsItsOnTextAboveAndOffTextBelow) {
    std::vector<uir::Control> c;
    c.push_back(make_control(uir::CONTROL_SWITCH, ENABLED, int_switch(1, 0, "ON", "OFF"), 20, 10));
    PanelHandle h = show(make_panel(0, TOP, 200, 100, std::move(c), 2));
    const ui::Rect& r = panel(h).state(0).body_rect;
    // The body is as wide as the widest text (3 glyphs).
    ASSERT_EQ(r.width(), 3 * GLYPH_WIDTH);
    int on_x = r.left + (3 * GLYPH_WIDTH - 2 * GLYPH_WIDTH) / 2;
    EXPECT_EQ(at(on_x, r.top), TEXT_C);
    EXPECT_EQ(at(on_x - 1, r.top), BG);
    int off_y = r.top + FONT_HEIGHT + 2 + 24 + 2;
    EXPECT_EQ(at(r.left, off_y), TEXT_C);
    EXPECT_EQ(r.bottom, off_y + FONT_HEIGHT);
    // Off: the lever fills the lower half of the box, the upper half shows
    // the switch body.
    int box_top = r.top + FONT_HEIGHT + 2;
    int cx = r.left + r.width() / 2;
    EXPECT_EQ(at(cx, box_top + 20), FRAME_C);
    EXPECT_EQ(at(cx, box_top + 4), 15);
}

TEST_F(Draw, HiddenControlIsNotDrawnAndFocusIsMarked) {
    std::vector<uir::Control> c;
    uir::ToggleBody t;
    t.face_colour = 0x0F0E;
    c.push_back(make_control(uir::CONTROL_TOGGLE, ENABLED | 0x10, t, 20, 10));
    c.push_back(make_control(uir::CONTROL_TOGGLE, ENABLED, t, 60, 10));
    PanelHandle h = show(make_panel(0, TOP, 200, 100, std::move(c), 2));
    EXPECT_EQ(at(20 + 6, SCREEN_TOP + 16), BG);
    EXPECT_EQ(at(60 + 6, SCREEN_TOP + 16), 14);
    // The focus went to the visible toggle: a dotted mark 2 pixels outside.
    EXPECT_EQ(panel(h).record.active_control, 1);
    EXPECT_EQ(at(58, SCREEN_TOP + 8), TEXT_C);
    EXPECT_EQ(at(59, SCREEN_TOP + 8), BG);
}

TEST_F(Draw, DisabledControlIsDimmed) {
    std::vector<uir::Control> c;
    uir::ToggleBody t;
    t.face_colour = 0x0F0E;
    c.push_back(make_control(uir::CONTROL_TOGGLE, 0, t, 20, 10));
    show(make_panel(0, TOP, 200, 100, std::move(c), 2));
    // Every second pixel of the face shows the panel background.
    int x = 26;
    int y = SCREEN_TOP + 16;
    EXPECT_NE(at(x, y), at(x + 1, y));
    EXPECT_TRUE((at(x, y) == BG) != (at(x + 1, y) == BG));
}

} // namespace

namespace {

struct ColourCase {
    int16_t mode;
    uir::Colour value;
    int index;
};

class ColourValues : public ::testing::TestWithParam<ColourCase> {};

// Mode72_0F0E_Index14, or _Refused for a value the display has no index for.
std::string colour_case_name(const ColourCase& c) {
    char value[8];
    std::snprintf(value, sizeof value, "%04X", c.value);
    return "Mode" + std::to_string(c.mode) + "_" + value + "_" +
           (c.index < 0 ? std::string("Refused") : "Index" + std::to_string(c.index));
}

TEST_P(ColourValues, ResolveByTheDisplay) {
    ui::Toolkit& tk = ui::toolkit();
    tk.close();
    ASSERT_EQ(tk.open_with(std::make_unique<ui_test::FakeBackend>(),
                           *common::find_display_mode(GetParam().mode)),
              0);
    EXPECT_EQ(ui::colour_index(tk, GetParam().value), GetParam().index);
    tk.close();
}

INSTANTIATE_TEST_SUITE_P(Table, ColourValues,
                         ::testing::Values(ColourCase{72, 0x0F0E, 14}, ColourCase{72, 0x0F1E, 14},
                                           ColourCase{72, 0x1000, -1}, ColourCase{79, 0x00C8, 200},
                                           ColourCase{8, 0x0F00, 15}, ColourCase{8, 0x0003, 0},
                                           ColourCase{8, 0x1000, -1}),
                         [](const auto& info) { return colour_case_name(info.param); });

} // namespace
