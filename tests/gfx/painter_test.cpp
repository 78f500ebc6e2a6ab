/*
 * Draws with a Painter into frames of a few pixels and compares the result with pictures written
 * as strings. art() turns a frame into such strings: index 0 shows as a dot and a higher index as
 * its hex digit, so 15 is F. The drawing tests make a frame, give it to a Painter that draws
 * straight into it, and then look at the frame itself. Rectangles are left, top, right, bottom,
 * with right and bottom just outside. The text tests use a font that has been written out and
 * parsed again, and the marker tests use a table indexed by point style.
 */
#include "platform/gfx/painter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/markers.h"
#include "tests/gfx/art.h"

namespace {

using gfx::Painter;
using gfx::Rect;
using gfx_test::art;
using gfx_test::small_frame;
using Art = std::vector<std::string>;

struct LineCase {
    int x0, y0, x1, y1;
    Art expected;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, BresenhamLineSetsExactlyItsPixels) {
    const auto& c = GetParam();
    auto f = small_frame(6, 4);
    Painter p(f);
    // For (0,0) to (5,2) the exact heights at columns 0 to 5 are 0, 0.4, 0.8, 1.2, 1.6 and 2. They
    // round to rows 0, 0, 1, 1, 2 and 2, the pairs in the first picture.
    p.draw_line(c.x0, c.y0, c.x1, c.y1, 1);
    EXPECT_EQ(art(f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{0, 0, 5, 2, {"11....", "..11..", "....11", "......"}},
                      // Drawn backwards the same line covers the same pixels here.
                      LineCase{5, 3, 0, 3, {"......", "......", "......", "111111"}},
                      LineCase{2, 0, 2, 3, {"..1...", "..1...", "..1...", "..1..."}},
                      LineCase{0, 3, 3, 0, {"...1..", "..1...", ".1....", "1....."}},
                      LineCase{4, 1, 4, 1, {"......", "....1.", "......", "......"}},
                      // Partly outside the framebuffer: only the inside is drawn.
                      LineCase{-2, 1, 8, 1, {"......", "111111", "......", "......"}}));

TEST(Painter, LinePixelsAreEightConnectedFromEndToEnd) {
    // One flat line in both directions, one steep line and one that rises by a single row, so that
    // either axis can be the major one.
    const int ends[][4] = {{0, 0, 17, 5}, {17, 5, 0, 0}, {3, 19, 9, 0}, {0, 10, 19, 11}};
    for (const auto& e : ends) {
        auto f = small_frame(20, 20);
        Painter p(f);
        p.draw_line(e[0], e[1], e[2], e[3], 1);
        int count = 0;
        for (uint8_t v : f.pixels) {
            // The line is drawn in index 1, so the sum of all pixels is the number of pixels set.
            // A gap or a doubled step makes it differ from the length: (0,0) to (17,5) must give
            // 18.
            count += v;
        }
        // A Bresenham line has one pixel per step along its major axis.
        EXPECT_EQ(count, std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1);
        EXPECT_EQ(f.at(e[0], e[1]), 1);
        EXPECT_EQ(f.at(e[2], e[3]), 1);
    }
}

TEST(Painter, RectOutlineAndFillStayInsideTheRectangle) {
    auto f = small_frame(6, 5);
    Painter p(f);
    // The fill covers columns 1 to 4 and rows 1 to 3. The outline comes second and covers columns
    // 0 to 3 and rows 0 to 2; the 2s left at (1,1) and (2,1) show that it does not fill its
    // inside.
    p.fill_rect({1, 1, 5, 4}, 2);
    p.draw_rect({0, 0, 4, 3}, 1);
    EXPECT_EQ(art(f), (Art{"1111..", "12212.", "11112.", ".2222.", "......"}));
}

TEST(Painter, TranslationAndClipApplyToEveryPrimitiveAndTheSaverRestoresThem) {
    auto f = small_frame(8, 6);
    Painter p(f);
    {
        gfx::PainterSaver saver(p);
        p.translate(2, 1);
        p.clip_to({0, 0, 4, 3}); // screen (2,1)..(6,4)
        // clip() answers in translated coordinates, so the left side is 0 here and not the screen
        // column 2.
        EXPECT_EQ(p.clip().left, 0);
        EXPECT_EQ(p.clip().right, 4);
        p.fill_rect({-5, -5, 20, 20}, 3);
        p.draw_line(0, 4, 7, 4, 4); // below the clip: nothing
        p.set_pixel(-1, 0, 5);      // left of the clip: nothing
        {
            gfx::PainterSaver inner(p);
            // Translations add up: the origin is now screen (3,2). The new clip ends at screen
            // (4,3), and together with the outer one it leaves columns 2 and 3 of rows 1 and 2,
            // where the 6s appear.
            p.translate(1, 1);
            p.clip_to({-10, -10, 1, 1}); // can only narrow the outer clip
            p.fill_rect({-10, -10, 10, 10}, 6);
        }
        // This lands on screen (5,3). With the inner clip still in force it would be cut off, and
        // with the inner translation it would fall on (6,4), outside the outer clip.
        p.set_pixel(3, 2, 7); // the inner clip is gone again
    }
    p.set_pixel(0, 0, 8); // and so are the outer translation and clip
    EXPECT_EQ(art(f),
              (Art{"8.......", "..6633..", "..6633..", "..3337..", "........", "........"}));
}

TEST(Painter, DeeplyNestedSaversRestoreEveryLevelInTurn) {
    auto f = small_frame(40, 1);
    Painter p(f);
    constexpr int DEPTH = 30; // beyond the states the painter keeps in place
    for (int level = 0; level < DEPTH; ++level) {
        p.save();
        p.translate(1, 0);
    }
    for (int level = DEPTH; level > 0; --level) {
        // The values run from 1 to 7 and differ between neighbouring levels, so a restore that
        // skips or repeats a level leaves a wrong or empty column. Level 30 writes 30 % 7 + 1 = 3
        // at column 30.
        p.set_pixel(0, 0, static_cast<uint8_t>(level % 7 + 1)); // at column `level`
        p.restore();
    }
    // After as many restores as saves the origin is back at column 0; 9 is a value that no level
    // writes.
    p.set_pixel(0, 0, 9);
    EXPECT_EQ(f.at(0, 0), 9);
    for (int level = 1; level <= DEPTH; ++level) {
        EXPECT_EQ(f.at(level, 0), level % 7 + 1) << "level " << level;
    }
}

TEST(Painter, RestoreAtTheBottomOfTheStackKeepsTheFullClip) {
    auto f = small_frame(3, 2);
    Painter p(f);
    // There is no matching save. The call must leave the painter usable, with the clip still
    // covering the whole frame.
    p.restore();
    p.fill_rect({0, 0, 3, 2}, 1);
    EXPECT_EQ(art(f), (Art{"111", "111"}));
}

struct EdgeCase {
    bool raised;
    int thickness;
    Art expected;
};

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// Light index 15 (F), dark index 8.
TEST_P(EdgeTest, ThreeDimensionalEdgePutsLightAndDarkOnTheirSides) {
    const auto& c = GetParam();
    auto f = small_frame(6, 5);
    Painter p(f);
    // Both calls take light before dark. The method decides the sides: raised puts light on the
    // top and left, sunken puts dark there. The top and left colour also takes the top right and
    // bottom left corners.
    if (c.raised) {
        p.draw_raised_edge({0, 0, 6, 5}, 15, 8, c.thickness);
    } else {
        p.draw_sunken_edge({0, 0, 6, 5}, 15, 8, c.thickness);
    }
    EXPECT_EQ(art(f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(EdgeCase{true, 1, {"FFFFFF", "F....8", "F....8", "F....8", "F88888"}},
                      EdgeCase{false, 1, {"888888", "8....F", "8....F", "8....F", "8FFFFF"}},
                      EdgeCase{true, 2, {"FFFFFF", "FFFFF8", "FF..88", "FF8888", "F88888"}}));

TEST(Painter, DottedRectMarksEverySecondPixelOfTheOutline) {
    auto f = small_frame(5, 3);
    Painter p(f);
    // The outline has 12 pixels and 6 of them are set. With these odd sides the alternation closes
    // evenly and sets all four corners.
    p.draw_dotted_rect({0, 0, 5, 3}, 1);
    EXPECT_EQ(art(f), (Art{"1.1.1", ".....", "1.1.1"}));
}

// The 12 point styles, each in a 5 by 5 square around its point.
const Art MARKERS[gfx::POINT_STYLE_COUNT] = {
    {"11111", "1...1", "1...1", "1...1", "11111"}, // empty square
    {"11111", "11111", "11111", "11111", "11111"}, // solid square
    {"1...1", ".1.1.", "..1..", ".1.1.", "1...1"}, // cross
    {"..1..", "..1..", "11111", "..1..", "..1.."}, // plus
    {".111.", "1...1", "1...1", "1...1", ".111."}, // empty circle
    {".111.", "11111", "11111", "11111", ".111."}, // solid circle
    {"..1..", ".1.1.", "1...1", ".1.1.", "..1.."}, // empty diamond
    {"..1..", ".111.", "11111", ".111.", "..1.."}, // solid diamond
    {"..1..", ".1.1.", ".1.1.", "1...1", "11111"}, // empty triangle
    {"..1..", ".111.", ".111.", "11111", "11111"}, // solid triangle
    {"1.1.1", ".111.", "11111", ".111.", "1.1.1"}, // asterisk
    {".....", ".....", "..1..", ".....", "....."}, // dot
};

TEST(Markers, EveryPointStyleDrawsItsShapeAroundThePoint) {
    for (int style = 0; style < gfx::POINT_STYLE_COUNT; ++style) {
        auto f = small_frame(7, 7);
        Painter p(f);
        p.translate(1, 1);
        // The point (2,2) is screen (3,3) after the translation, the middle of the frame. That
        // leaves a border one pixel wide around the 5 by 5 shape, where any spill would show.
        gfx::draw_marker(p, 2, 2, style, 1);
        Art expected = {"......."};
        // The row order of MARKERS has to follow the numbering of the point styles, since the
        // style is the index.
        for (const auto& row : MARKERS[style]) {
            expected.push_back("." + row + ".");
        }
        expected.push_back(".......");
        EXPECT_EQ(art(f), expected) << "point style " << style;
    }
}

TEST(Markers, StyleOutsideTheTwelveDrawsTheDot) {
    // One value just below the range, one just above it and one far off; all 25 offsets of the
    // square are compared.
    for (int style : {-1, 12, 99}) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                EXPECT_EQ(gfx::marker_covers(style, dx, dy),
                          gfx::marker_covers(gfx::POINT_DOT, dx, dy));
            }
        }
    }
}

// A font with two glyphs: 'A' 3 pixels wide, 'B' 2 wide with one column.
gfx::Font two_glyph_font() {
    gfx::FontSource s;
    s.height = 3;
    s.baseline = 3;
    // Glyphs are numbered from this character on, so the first one pushed is 'A' and the second
    // 'B'.
    s.first_char = 'A';
    s.default_char = 'A';
    // The leftmost pixel is the highest bit of a row byte: 0b10100000 in a glyph 3 wide reads as
    // set, clear, set.
    s.glyphs.push_back({3, {0b01000000, 0b10100000, 0b11100000}});
    s.glyphs.push_back({2, {0b10000000, 0b10000000, 0b10000000}});
    gfx::Font font;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(gfx::parse_font(gfx::write_font(s), font), gfx::FONT_OK);
    return font;
}

TEST(Text, GlyphPixelsAreDrawnAtTheirAdvanceAndOnlyThem) {
    auto font = two_glyph_font();
    auto f = small_frame(9, 4);
    Painter p(f);
    p.fill_rect({0, 0, 9, 4}, 0);
    // The glyphs start at columns 1, 4 and 6. The result is the sum of the advances, 3 + 2 + 3 =
    // 8, and not the end column 9.
    EXPECT_EQ(p.draw_text(1, 1, "ABA", font, 2), 8);
    EXPECT_EQ(art(f), (Art{".........", "..2.2..2.", ".2.22.2.2", ".2222.222"}));
}

TEST(Text, TextIsClippedAtTheClipRectangle) {
    auto font = two_glyph_font();
    auto f = small_frame(5, 3);
    Painter p(f);
    p.clip_to({1, 1, 4, 3});
    // Unclipped, the text would cover columns 0 to 3 and rows 0 to 2. The clip takes away row 0
    // and column 0.
    p.draw_text(0, 0, "AB", font, 3);
    EXPECT_EQ(art(f), (Art{".....", "..33.", ".333."}));
}

TEST(Text, WidthSumsAdvancesAndUnknownCharactersUseTheDefault) {
    auto font = two_glyph_font();
    EXPECT_EQ(font.text_width(""), 0);
    EXPECT_EQ(font.text_width("AB"), 5);
    EXPECT_EQ(font.text_width("Z"), 3); // not in the font: the default, 'A'
    EXPECT_EQ(font.char_width('B'), 2);
}

TEST(Painter, BlitSkipsTheTransparentIndexAndClips) {
    auto f = small_frame(4, 2);
    Painter p(f);
    const uint8_t img[] = {1, 2, 0, 3, 4, 5};
    // The third image column falls on frame column 4, which is outside. The source still advances
    // by 3 for each row, so the second row starts with the 3.
    p.blit(2, 0, 3, 2, img, 0);
    EXPECT_EQ(art(f), (Art{"..12", "..34"}));
}

} // namespace
