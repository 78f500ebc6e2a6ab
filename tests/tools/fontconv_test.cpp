/*
 * Builds PSF1 and PSF2 font files byte by byte in memory, parses them and checks the glyphs and
 * the code table, then checks how glyph bitmaps are shaped, shadowed and packed. Glyph g of a
 * built font holds one bar in column g % width, so a bitmap tells which glyph it came from:
 * glyph_rows draws the bar and bar_column finds it again. parse_psf returns an error text, and an
 * empty text means success. The shaping tests bypass the parser and feed bitmaps drawn pixel by
 * pixel.
 */
#include "tools/fontconv_glyphs.h"

#include <gtest/gtest.h>

namespace {

using fontconv::Bitmap;

// Glyph g of a test PSF font: a vertical bar in column g % width.
std::vector<uint8_t> glyph_rows(int g, int width, int height) {
    // Rows are padded to whole bytes: width 10 takes 2 bytes per row, and column 9 falls on bit
    // 0x40 of the second one.
    int bpr = (width + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(bpr * height), 0);
    int col = g % width;
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y * bpr + col / 8)] |= static_cast<uint8_t>(0x80 >> (col % 8));
    }
    return rows;
}

// Gives the column of a bar one pixel wide, or -1 for ink of another width. ink_columns reports
// the end as one past the last inked column.
int bar_column(const Bitmap& b) {
    int first = 0;
    int end = 0;
    fontconv::ink_columns(b, first, end);
    return end == first + 1 ? first : -1;
}

TEST(FontConverter, Psf1UnicodeTableMapsLatin1CodesToGlyphs) {
    std::vector<uint8_t> b = {0x36, 0x04, 0x02, 4}; // 256 glyphs, table, 4 rows
    for (int g = 0; g < 256; ++g) {
        auto rows = glyph_rows(g, 8, 4);
        b.insert(b.end(), rows.begin(), rows.end());
    }
    for (int g = 0; g < 256; ++g) {
        // Glyph g stands for code 255 - g, then a sequence that must be
        // ignored, and glyph 3 also for U+0100 (outside Latin-1).
        auto put = [&](int v) {
            // Table entries are little-endian, low byte first. 0xFFFE opens a sequence and 0xFFFF
            // ends the entry of a glyph.
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
        };
        put(255 - g);
        if (g == 3) {
            put(0x100);
            put(0xFFFE);
            put('A');
        }
        put(0xFFFF);
    }
    fontconv::PsfFont f;
    ASSERT_EQ(fontconv::parse_psf(b, f), "");
    EXPECT_EQ(f.width, 8);
    EXPECT_EQ(f.height, 4);
    ASSERT_EQ(f.glyphs.size(), 256u);
    // 'A' is 65, so glyph 255 - 65 = 190 stands for it, with its bar in column 190 % 8 = 6. The
    // reversed table tells a real lookup from taking the code as the glyph number.
    EXPECT_EQ(f.glyph_of_code.at('A'), 255 - 'A');
    EXPECT_EQ(f.glyph_of_code.at(0), 255);
    EXPECT_EQ(bar_column(f.glyphs[static_cast<size_t>(f.glyph_of_code.at('A'))]), (255 - 'A') % 8);
}

// Writes the 32-byte header and the glyph rows. With table set it raises the flag but adds no
// table bytes: the caller appends them, and a file left without them serves as a broken one.
std::vector<uint8_t> psf2(int width, int height, int count, bool table) {
    std::vector<uint8_t> b(32, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    b[0] = 0x72;
    b[1] = 0xB5;
    b[2] = 0x4A;
    b[3] = 0x86;
    put32(8, 32);
    put32(12, table ? 1 : 0);
    put32(16, static_cast<uint32_t>(count));
    // Bytes per glyph: 10 x 3 pixels take 2 * 3 = 6.
    put32(20, static_cast<uint32_t>((width + 7) / 8 * height));
    put32(24, static_cast<uint32_t>(height));
    put32(28, static_cast<uint32_t>(width));
    for (int g = 0; g < count; ++g) {
        auto rows = glyph_rows(g, width, height);
        b.insert(b.end(), rows.begin(), rows.end());
    }
    return b;
}

TEST(FontConverter, Psf2Utf8TableAndWideGlyphs) {
    auto b = psf2(10, 3, 2, true);
    // Glyph 0: "é" (U+00E9) and 'e'; glyph 1: a sequence only, then 'x'.
    const uint8_t table[] = {0xC3, 0xA9, 'e', 0xFF, 0xFE, 'q', 'x', 0xFF};
    // The table has to follow the last glyph row directly, which is where psf2 stops.
    b.insert(b.end(), std::begin(table), std::end(table));
    fontconv::PsfFont f;
    ASSERT_EQ(fontconv::parse_psf(b, f), "");
    EXPECT_EQ(f.width, 10);
    EXPECT_EQ(f.glyph_of_code.at(0xE9), 0);
    EXPECT_EQ(f.glyph_of_code.at('e'), 0);
    EXPECT_FALSE(f.glyph_of_code.contains('q'));
    EXPECT_FALSE(f.glyph_of_code.contains('x')); // still inside the sequence
    EXPECT_EQ(bar_column(f.glyphs[1]), 1);
}

TEST(FontConverter, BrokenPsfFilesAreRefusedWithAReason) {
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {0x36, 0x04, 0x00},
        {0x36, 0x04, 0x00, 8, 1, 2, 3}, // glyphs missing
        psf2(10, 3, 2, true),           // table missing
        psf2(100, 3, 2, false),         // too wide
    };
    bad[4].resize(32);
    for (size_t i = 0; i < bad.size(); ++i) {
        fontconv::PsfFont f;
        EXPECT_NE(fontconv::parse_psf(bad[i], f), "") << i;
    }
}

Bitmap cell(int width, int height, std::initializer_list<std::pair<int, int>> pixels) {
    Bitmap b(width, height);
    for (auto [x, y] : pixels) {
        b.set(x, y);
    }
    return b;
}

TEST(FontConverter, ProportionalGlyphsAreTrimmedToInkAndDigitsShareOneWidth) {
    std::map<int, Bitmap> cells;
    cells['i'] = cell(8, 2, {{3, 0}, {3, 1}});
    cells['m'] = cell(8, 2, {{1, 1}, {6, 1}});
    cells['1'] = cell(8, 2, {{4, 0}});
    cells['0'] = cell(8, 2, {{2, 0}, {5, 1}});
    cells['?'] = cell(8, 2, {{0, 0}});
    fontconv::ShapeOptions o;
    o.proportional = true;
    auto font = fontconv::shape_font(cells, 2, 2, o);
    ASSERT_EQ(font.glyphs.size(), 224u);
    // The font covers codes 32 to 255, which makes 224 glyphs, so the index is the code less 32.
    auto g = [&](int c) { return font.glyphs[static_cast<size_t>(c - 32)]; };
    EXPECT_EQ(g('i').width, 2); // one ink column and the gap
    // Ink in columns 1..6 is six wide, and the gap makes seven.
    EXPECT_EQ(g('m').width, 7);
    EXPECT_EQ(g('0').width, 5); // columns 2..5 of all digits, and the gap
    EXPECT_EQ(g('1').width, 5);
    EXPECT_EQ(g('1').rows[0], 0b00100000); // column 4 lands in column 2
    EXPECT_EQ(g('z').width, g('?').width); // missing codes take '?'
    // No cell was given for the space, yet it must still take up room.
    EXPECT_GE(g(' ').width, 2);
    o.proportional = false;
    auto fixed = fontconv::shape_font(cells, 2, 2, o);
    EXPECT_EQ(fixed.glyphs[static_cast<size_t>('i' - 32)].width, 8);
}

TEST(FontConverter, ShadowLettersAreHollowWithTheShadowBehind) {
    Bitmap dot = cell(3, 3, {{1, 1}});
    Bitmap s = fontconv::shadow_effect(dot, 2);
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.height, 6);
    EXPECT_FALSE(s.at(1, 1)); // hollow
    EXPECT_TRUE(s.at(0, 0));  // outline
    EXPECT_TRUE(s.at(2, 2));
    // (4, 4) lies 2 right of and 2 below the outline corner (2, 2).
    EXPECT_TRUE(s.at(4, 4)); // shadow, beyond the outline
    EXPECT_FALSE(s.at(5, 0));
}

TEST(FontConverter, GlyphRowsArePackedMostSignificantBitFirst) {
    auto g = fontconv::to_glyph(cell(10, 1, {{0, 0}, {9, 0}}));
    EXPECT_EQ(g.width, 10);
    EXPECT_EQ(g.rows, (std::vector<uint8_t>{0x80, 0x40}));
}

} // namespace
