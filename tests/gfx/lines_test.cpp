/*
 * Draws lines into tiny framebuffers and compares the result with character pictures, covering
 * dash patterns, thick lines, clipping and translation. The last test calls clip_line alone, on
 * coordinates without a painter.
 */
#include "platform/gfx/lines.h"

#include <gtest/gtest.h>

#include "tests/gfx/art.h"

namespace {

using gfx::Painter;
using gfx::Rect;
using gfx_test::art;
using gfx_test::small_frame;
using Art = std::vector<std::string>;

// Dashes are 5 on and 3 off, dots 1 on and 1 off, and dash-dot 5 on, 2 off, 1 on, 2 off. Twenty
// columns show at least two full periods of each. Because the pattern follows the drawing
// direction, swapping the ends must mirror the row.
TEST(StyledLine, EachLineStyleDrawsItsPatternFromTheStart) {
    const struct {
        int16_t style;
        const char* row;
    } cases[] = {
        {0, "11111111111111111111"},
        {gfx::LINE_SOLID, "11111111111111111111"},
        {gfx::LINE_DASHED, "11111...11111...1111"},
        {gfx::LINE_DOTTED, "1.1.1.1.1.1.1.1.1.1."},
        {gfx::LINE_DASH_DOT, "11111..1..11111..1.."},
        {9, "11111111111111111111"}, // unknown styles draw solid
    };
    for (const auto& c : cases) {
        auto f = small_frame(20, 1);
        Painter p(f);
        gfx::draw_styled_line(p, 0, 0, 19, 0, 1, c.style, false);
        EXPECT_EQ(art(f), (Art{c.row})) << "style " << c.style;
        // Drawn the other way the pattern starts at the other end.
        auto back = small_frame(20, 1);
        Painter q(back);
        gfx::draw_styled_line(q, 19, 0, 0, 0, 1, c.style, false);
        const std::string row(c.row);
        EXPECT_EQ(art(back)[0], std::string(row.rbegin(), row.rend())) << "style " << c.style;
    }
}

TEST(StyledLine, ThickLinePutsASquareOnEveryPixelAndASinglePointIsOneSquare) {
    auto f = small_frame(7, 5);
    Painter p(f);
    // The last argument makes the line thick: a 3 by 3 square is centred on each pixel, so x 1 to
    // 3 covers columns 0 to 4. The point at (5,3) covers columns 4 to 6 and overwrites the shared
    // pixel in row 2.
    gfx::draw_styled_line(p, 1, 1, 3, 1, 2, gfx::LINE_SOLID, true);
    gfx::draw_styled_line(p, 5, 3, 5, 3, 3, gfx::LINE_SOLID, true);
    EXPECT_EQ(art(f), (Art{"22222..", "22222..", "2222333", "....333", "....333"}));
}

TEST(StyledLine, FarEndsAreCutToTheClipAndNothingOutsideItIsDrawn) {
    // Ends a million pixels away, a translated and clipped painter.
    auto f = small_frame(8, 6);
    Painter p(f);
    p.translate(1, 1);
    p.clip_to({1, 0, 5, 4}); // framebuffer columns 2..5, rows 1..4
    // With the shift of 1, these lines fall on framebuffer row 2, column 3 and the diagonal
    // through (2,2). Later colours cover earlier ones, so (3,2) shows 2 and (3,3) shows 3.
    gfx::draw_styled_line(p, -1000000, 1, 1000000, 1, 1, gfx::LINE_SOLID, false);
    gfx::draw_styled_line(p, 2, -1000000, 2, 1000000, 2, gfx::LINE_SOLID, false);
    gfx::draw_styled_line(p, -1000000, -1000000, 1000000, 1000000, 3, gfx::LINE_SOLID, false);
    EXPECT_EQ(art(f),
              (Art{"........", "...2....", "..3211..", "...3....", "...23...", "........"}));
}

TEST(StyledLine, TranslatingThePainterMovesTheLineAndNothingElse) {
    const int ends[][4] = {{-300, 7, 900, 2}, {3, -5000, 11, 4000}, {-77, -91, 40, 33}};
    for (const auto& e : ends) {
        auto plain = small_frame(16, 12);
        Painter p(plain);
        p.clip_to({2, 1, 14, 10});
        gfx::draw_styled_line(p, e[0], e[1], e[2], e[3], 1, gfx::LINE_DASH_DOT, false);
        auto moved = small_frame(16, 12);
        Painter q(moved);
        q.translate(5, -3);
        // The clip is given in painter coordinates, so it moves against the translation: {2 - 5, 1
        // + 3, 14 - 5, 10 + 3} names the same framebuffer area. The line's ends shift likewise,
        // and the dash-dot style would also reveal a pattern that slipped along the line.
        q.clip_to({-3, 4, 9, 13});
        gfx::draw_styled_line(q, e[0] - 5, e[1] + 3, e[2] - 5, e[3] + 3, 1, gfx::LINE_DASH_DOT,
                              false);
        EXPECT_EQ(art(moved), art(plain));
    }
}

// The right and bottom edges are exclusive, so a cut end lands on column 9 or row 4 at most. The
// diagonal falls one row per two columns: it enters at (0,0) and meets row 4 at column 8, before
// it reaches column 9.
TEST(ClipLine, SegmentsAreCutToTheRectangleOrRefused) {
    const Rect r{0, 0, 10, 5}; // columns 0..9, rows 0..4
    const struct {
        int in[4];
        bool kept;
        int out[4];
    } cases[] = {
        {{2, 1, 7, 3}, true, {2, 1, 7, 3}},    // inside: unchanged
        {{-10, 2, 20, 2}, true, {0, 2, 9, 2}}, // across: ends on the last column
        {{5, -10, 5, 10}, true, {5, 0, 5, 4}}, // down through: ends on the last row
        {{-4, -2, 14, 7}, true, {0, 0, 8, 4}}, // diagonal: rounded onto the edges
        {{-5, 7, 20, 7}, false, {}},           // below
        {{12, -3, 30, 9}, false, {}},          // right of it
        {{-6, 3, -1, -8}, false, {}},          // left, never reaching column 0
    };
    for (const auto& c : cases) {
        // clip_line changes its arguments in place, so it gets copies. For a refused segment only
        // the return value is checked.
        int x0 = c.in[0], y0 = c.in[1], x1 = c.in[2], y1 = c.in[3];
        ASSERT_EQ(gfx::clip_line(x0, y0, x1, y1, r), c.kept) << c.in[0] << "," << c.in[1];
        if (c.kept) {
            EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}),
                      (std::vector<int>{c.out[0], c.out[1], c.out[2], c.out[3]}));
        }
    }
}

} // namespace
