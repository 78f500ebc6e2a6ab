/*
 * Exercises the bitmap font format in memory and the font files made by the build. The format
 * tests turn a small FontSource into bytes with write_font and read them back with parse_font, or
 * spoil the source or the bytes first and expect a refusal. The file tests load built fonts
 * through read_font_file before parsing, and compare the messages of read_usable_font for good and
 * bad files in a scratch folder. Byte positions such as 20, 24, 28 and 126 are written out here,
 * so a change of layout must be followed in these tests. DRAVIK_FONT_DIR is process-wide state, so
 * the tests that set it unset it again.
 */
#include "platform/gfx/font.h"

#include "common/display_modes.h"
#include "tests/env_var.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A proportional font of three glyphs '0'..'2' of widths 3, 0 and 9.
gfx::FontSource sample_source() {
    gfx::FontSource s;
    s.name = "sample";
    s.height = 2;
    // Equal to the height, which is still accepted; the refusal test uses 3 as the first value too
    // large.
    s.baseline = 2;
    s.first_char = '0';
    s.default_char = '0';
    s.display_mode = 72;
    // Rows are packed with the leftmost pixel in the top bit, so width 3 takes one byte a row: 101
    // above 010.
    s.glyphs.push_back({3, {0b10100000, 0b01000000}});
    // Width 0 needs no row bytes, which makes this the edge case of a character that exists but
    // draws nothing.
    s.glyphs.push_back({0, {}});
    // Nine pixels need two bytes a row. FF 80 sets all nine in the first row, and 80 00 sets just
    // the leftmost in the second.
    s.glyphs.push_back({9, {0xFF, 0x80, 0x80, 0x00}});
    return s;
}

TEST(FontFormat, WrittenFontParsesBackWithEveryGlyphPixel) {
    auto s = sample_source();
    auto data = gfx::write_font(s);
    gfx::Font f;
    ASSERT_EQ(gfx::parse_font(data, f), gfx::FONT_OK);
    EXPECT_EQ(f.name(), "sample");
    EXPECT_EQ(f.height(), 2);
    EXPECT_EQ(f.first_char(), '0');
    // The last character follows from the glyph count: '0' + 3 - 1 = '2'.
    EXPECT_EQ(f.last_char(), '2');
    EXPECT_TRUE(f.proportional());
    EXPECT_EQ(f.max_width(), 9);
    EXPECT_EQ(f.display_mode(), 72);
    for (size_t g = 0; g < s.glyphs.size(); ++g) {
        const auto& src = s.glyphs[g];
        auto c = static_cast<uint8_t>('0' + g);
        EXPECT_EQ(f.char_width(c), src.width);
        // Bytes per row, rounded up: width 3 gives 1, width 9 gives 2, and width 0 gives 0, in
        // which case the pixel loop below never runs.
        int bpr = (src.width + 7) / 8;
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < src.width; ++x) {
                // Works out the expected bit from the source independently of the reader. For x =
                // 8, y = 0 in the 9-wide glyph this is byte 0 * 2 + 1 = 1 with mask 0x80, which is
                // set.
                bool bit =
                    (src.rows[static_cast<size_t>(y * bpr + x / 8)] & (0x80 >> (x % 8))) != 0;
                EXPECT_EQ(f.glyph_pixel(c, x, y), bit) << g << " " << x << "," << y;
            }
        }
    }
    EXPECT_FALSE(f.glyph_pixel('0', 3, 0)); // beyond the glyph
}

TEST(FontFormat, DisplayModeIsFoundThroughTheOffsetAtByte126) {
    auto data = gfx::write_font(sample_source());
    // The field is a little-endian u16 holding the position of the mode, not the mode itself.
    size_t at = data[126] | (data[127] << 8);
    ASSERT_LT(at + 1, data.size());
    EXPECT_EQ(data[at] | (data[at + 1] << 8), 72);
    EXPECT_EQ(gfx::font_display_mode(data), 72);
    // Pointing the field elsewhere moves what the reader sees.
    data[126] = 4; // the format version's u16, 1
    data[127] = 0;
    EXPECT_EQ(gfx::font_display_mode(data), gfx::FONT_FORMAT_VERSION);
    data[126] = 0xFF;
    data[127] = 0xFF;
    // Offset 65535 lies far past the end of this small font, so there is no mode to read.
    EXPECT_EQ(gfx::font_display_mode(data), -1);
    // 127 bytes end between the two halves of the field, so even the offset cannot be read.
    EXPECT_EQ(gfx::font_display_mode(std::span<const uint8_t>(data).first(127)), -1);
}

TEST(FontFormat, InconsistentSourcesAreNotWritten) {
    struct Case {
        const char* what;
        void (*spoil)(gfx::FontSource&);
    };
    // Each entry breaks one rule of a source that is otherwise good. With three glyphs, a first
    // character of 254 would make the last one 256, which does not fit in a byte.
    const Case cases[] = {
        {"no rows", [](gfx::FontSource& s) { s.height = 0; }},
        {"baseline below", [](gfx::FontSource& s) { s.baseline = 3; }},
        {"no glyphs", [](gfx::FontSource& s) { s.glyphs.clear(); }},
        {"past 255", [](gfx::FontSource& s) { s.first_char = 254; }},
        {"short rows", [](gfx::FontSource& s) { s.glyphs[0].rows.pop_back(); }},
        {"wide glyph", [](gfx::FontSource& s) { s.glyphs[1].width = 256; }},
    };
    for (const auto& c : cases) {
        auto s = sample_source();
        c.spoil(s);
        // write_font has no error code; an empty result is its refusal.
        EXPECT_TRUE(gfx::write_font(s).empty()) << c.what;
    }
}

// Stores v with the low byte first, as the font header does. The caller must leave four bytes from
// `at` inside the vector.
void put_u32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

TEST(FontFormat, CorruptFontDataIsRefusedWithItsReason) {
    const auto good = gfx::write_font(sample_source());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and find
        // their positions in the bytes they are given.
        void (*spoil)(std::vector<uint8_t>&);
        int expected;
    };
    // The last character is a u16 at byte 12: '/' is one below '0', and a 1 in byte 13 makes it
    // 0x0132 = 306. The table offsets near 2^32 also catch wrapping sums: 0xFFFFFFFF plus 12 bytes
    // of glyph offsets would be 11 in 32 bits.
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& d) { d[0] = 'X'; }, gfx::FONT_ERR_MAGIC},
        {"version", [](std::vector<uint8_t>& d) { d[4] = 9; }, gfx::FONT_ERR_VERSION},
        {"height 0", [](std::vector<uint8_t>& d) { d[6] = d[7] = 0; }, gfx::FONT_ERR_LAYOUT},
        {"last before first", [](std::vector<uint8_t>& d) { d[12] = '/'; }, gfx::FONT_ERR_LAYOUT},
        {"last past 255", [](std::vector<uint8_t>& d) { d[13] = 1; }, gfx::FONT_ERR_LAYOUT},
        {"width table outside", [](std::vector<uint8_t>& d) { put_u32(d, 20, 0xFFFFFFF0u); },
         gfx::FONT_ERR_TRUNCATED},
        {"offset table outside", [](std::vector<uint8_t>& d) { put_u32(d, 24, 0xFFFFFFFFu); },
         gfx::FONT_ERR_TRUNCATED},
        {"total above data", [](std::vector<uint8_t>& d) { put_u32(d, 28, 1u << 30); },
         gfx::FONT_ERR_TRUNCATED},
        {"mode offset outside", [](std::vector<uint8_t>& d) { d[126] = d[127] = 0xFF; },
         gfx::FONT_ERR_TRUNCATED},
        {"glyph rows outside",
         [](std::vector<uint8_t>& d) {
             size_t offsets = d[24] | (d[25] << 8);
             // Glyph offsets take four bytes each, so + 8 is the third glyph. It needs four row
             // bytes, but from size - 1 just one is left.
             put_u32(d, offsets + 8, static_cast<uint32_t>(d.size() - 1));
         },
         gfx::FONT_ERR_TRUNCATED},
        {"glyph wider than its rows",
         [](std::vector<uint8_t>& d) {
             size_t widths = d[20] | (d[21] << 8);
             // Widths take one byte each. Width 255 asks for 32 bytes a row, 64 for both rows,
             // where four are stored.
             d[widths + 2] = 255; // the last glyph's rows end the data
         },
         gfx::FONT_ERR_TRUNCATED},
    };
    for (const auto& c : cases) {
        auto d = good;
        c.spoil(d);
        gfx::Font f;
        EXPECT_EQ(gfx::parse_font(d, f), c.expected) << c.what;
        // A new Font has height 0, so any other value would show that a refused parse had already
        // written to it.
        EXPECT_EQ(f.height(), 0) << c.what << ": the font is left untouched";
    }
}

TEST(FontFormat, EveryTruncationIsRefusedAndPaddingIsIgnored) {
    const auto good = gfx::write_font(sample_source());
    for (size_t n = 0; n < good.size(); ++n) {
        gfx::Font f;
        // Error codes are negative. Which one comes back depends on where the cut falls, so just
        // the sign is checked.
        EXPECT_LT(gfx::parse_font(std::span<const uint8_t>(good).first(n), f), 0) << n;
    }
    auto padded = good;
    // The size stored in the header may be smaller than the data but not larger, so bytes after
    // the font do no harm.
    padded.resize(good.size() + 7, 0xEE);
    gfx::Font f;
    EXPECT_EQ(gfx::parse_font(padded, f), gfx::FONT_OK);
}

// The font files the build makes: every slot's file and the system fonts
// of the display modes the toolkit runs in.
struct FontFile {
    const char* file;
    int nominal_height; // the size in the name (height of the line)
};

const FontFile FONT_FILES[] = {
    {"8x8.fnt", 8},       {"6x10.fnt", 10},     {"armonk30.fnt", 30}, {"boston12.fnt", 12},
    {"boston15.fnt", 15}, {"boston24.fnt", 24}, {"boston30.fnt", 30}, {"chicag12.fnt", 12},
    {"chicag15.fnt", 15}, {"chicag24.fnt", 24}, {"chicag30.fnt", 30}, {"led20.fnt", 20},
    {"modern22.fnt", 22}, {"7seg30.fnt", 30},   {"shado48.fnt", 48},
};

std::string built_font(const std::string& name) {
    return std::string(DRAVIK_BUILT_FONT_DIR) + "/" + name;
}

TEST(FontFiles, EverySlotFontIsBuiltAndNearTheSizeInItsName) {
    for (const auto& ff : FONT_FILES) {
        std::vector<uint8_t> data;
        ASSERT_EQ(gfx::read_font_file(built_font(ff.file), data), 0) << ff.file;
        gfx::Font f;
        ASSERT_EQ(gfx::parse_font(data, f), gfx::FONT_OK) << ff.file;
        // The name is nominal: a font named 30 may be 28 to 32 rows high.
        EXPECT_LE(std::abs(f.height() - ff.nominal_height), 2) << ff.file;
        EXPECT_GT(f.text_width("0"), 0) << ff.file;
    }
}

TEST(FontFiles, SystemFontOfEachModeNamesItsModeAndFitsItsTextLine) {
    for (int id : {72, 79, 99, 8, 16, 24, 47, 64, 56}) {
        const common::DisplayMode* mode = common::find_display_mode(id);
        ASSERT_NE(mode, nullptr);
        std::vector<uint8_t> data;
        std::string name = gfx::system_font_file_name(id);
        ASSERT_EQ(gfx::read_font_file(built_font(name), data), 0) << name;
        gfx::Font f;
        ASSERT_EQ(gfx::parse_font(data, f), gfx::FONT_OK) << name;
        // The mode stored in the file must match the id that its name was made from, or a file has
        // been built under the wrong name.
        EXPECT_EQ(gfx::font_display_mode(data), id) << name;
        EXPECT_LE(f.height(), mode->text_height) << name;
        // Keeps the font from being far too small for its line. The division rounds down: a text
        // height of 16 allows 10 to 16 rows.
        EXPECT_GE(f.height(), mode->text_height * 2 / 3) << name;
        // Every printable character has a glyph of its own.
        for (int c = 33; c < 127; ++c) {
            EXPECT_GT(f.char_width(static_cast<uint8_t>(c)), 0) << name << " " << c;
        }
    }
}

// The readouts write the micro prefix as Latin-1 0xB5 in the system font.
TEST(FontFiles, SystemFontsDrawTheMicroSignWithAGlyphOfItsOwn) {
    for (const common::DisplayMode& mode : common::DISPLAY_MODES) {
        const std::string name = gfx::system_font_file_name(mode.id);
        std::vector<uint8_t> data;
        ASSERT_EQ(gfx::read_font_file(built_font(name), data), 0) << name;
        gfx::Font f;
        ASSERT_EQ(gfx::parse_font(data, f), gfx::FONT_OK) << name;
        int bpr = 0, width = 0, q_bpr = 0, q_width = 0;
        const auto micro = f.glyph_rows(0xB5, bpr, width);
        const auto question = f.glyph_rows('?', q_bpr, q_width);
        // A blank glyph has a width and rows too, so at least one set pixel is required.
        EXPECT_TRUE(std::any_of(micro.begin(), micro.end(), [](uint8_t b) { return b != 0; }))
            << name;
        // Rules out a micro sign that is drawn as a question mark. The four-iterator form also
        // copes with glyphs of different byte counts.
        EXPECT_FALSE(std::equal(micro.begin(), micro.end(), question.begin(), question.end()))
            << name;
    }
}

TEST(FontFiles, SystemFontFileNamesHaveTwoDigits) {
    EXPECT_EQ(gfx::system_font_file_name(72), "SYSTEM72.FNT");
    EXPECT_EQ(gfx::system_font_file_name(8), "SYSTEM08.FNT");
}

TEST(FontFiles, FontDirectoryComesFromTheEnvironmentFirst) {
    set_env("DRAVIK_FONT_DIR", "/some/where//");
    // Trailing slashes are dropped, so a file name can be joined with a single one.
    EXPECT_EQ(gfx::font_directory(), "/some/where");
    unset_env("DRAVIK_FONT_DIR");
    std::string beside = gfx::font_directory();
    // Must stop the test on a shorter path, as size() - 6 would wrap and substr would throw.
    ASSERT_GE(beside.size(), 6u);
    EXPECT_EQ(beside.substr(beside.size() - 6), "/fonts");
}

TEST(FontFiles, MissingFileIsAnError) {
    // Starts with one byte so that the size check below can show that a failed read leaves the
    // buffer alone.
    std::vector<uint8_t> data = {1};
    EXPECT_EQ(gfx::read_font_file(built_font("no-such.fnt"), data), -1);
    EXPECT_EQ(data.size(), 1u);
}

// What the one line about a font that cannot be used says: the folder once
// when it cannot be read, else the file and why; nothing for a good font.
TEST(FontFiles, AFontThatCannotBeUsedIsNamedWithItsReasonAndItsStandIn) {
    const std::string dir = make_scratch_dir("dravik-font-");
    ASSERT_FALSE(dir.empty());
    // Returns void because ASSERT_NE expands to a plain return on failure.
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    const auto good = gfx::write_font(sample_source());
    put("good.fnt", good);
    // Longer than the header, so it is refused for its first bytes and not for being short.
    put("junk.fnt", std::vector<uint8_t>(200, 'x'));
    // Keeps a good start but ends well before the mode field at byte 126, so it gets the "shorter"
    // reason.
    put("cut.fnt", std::vector<uint8_t>(good.begin(), good.begin() + 40));
    put("empty.fnt", {});
    // The expected lines name the folder alone, without the variable.
    unset_env("DRAVIK_FONT_DIR");
    const std::string instead = "; its text is drawn in the system font instead";
    struct Case {
        std::string dir;
        const char* name;
        // What the message says the text is drawn in; when empty, the message ends after the
        // reason.
        const char* stand_in;
        // The path at fault: the file, or the folder when that cannot be read, and empty for a
        // good font.
        std::string about;
        std::string line;
    };
    const Case cases[] = {
        {dir, "good.fnt", "the system font", "", ""},
        {dir, "none.fnt", "the system font", dir + "/none.fnt",
         "dravik: font " + dir + "/none.fnt: No such file or directory" + instead},
        {dir, "junk.fnt", "the system font", dir + "/junk.fnt",
         "dravik: font " + dir + "/junk.fnt: damaged: not a font file" + instead},
        {dir, "cut.fnt", "the system font", dir + "/cut.fnt",
         "dravik: font " + dir + "/cut.fnt: damaged: shorter than its tables say" + instead},
        {dir, "empty.fnt", "", dir + "/empty.fnt",
         "dravik: font " + dir + "/empty.fnt: empty or larger than a font"},
        {dir + "/gone", "good.fnt", "the system font", dir + "/gone",
         "dravik: font folder " + dir +
             "/gone: No such file or directory; text in its fonts is drawn in the system "
             "font instead"},
        {dir + "/good.fnt", "x.fnt", "", dir + "/good.fnt",
         "dravik: font folder " + dir + "/good.fnt: not a folder"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data;
        const gfx::FontProblem p = gfx::read_usable_font(c.dir, c.name, data, c.stand_in);
        EXPECT_EQ(p.about, c.about) << c.name;
        EXPECT_EQ(p.line, c.line) << c.name;
        // Bytes are handed over exactly when there is no complaint, so a caller can go by either
        // one.
        EXPECT_EQ(data.empty(), !c.line.empty()) << c.name;
    }
    // Set by the user: the variable is named with the folder.
    set_env("DRAVIK_FONT_DIR", "/nonexistent-dravik-fonts");
    std::vector<uint8_t> data;
    EXPECT_EQ(gfx::read_usable_font("/nonexistent-dravik-fonts", "a.fnt", data, "").line,
              "dravik: font folder /nonexistent-dravik-fonts (DRAVIK_FONT_DIR): No such file or "
              "directory");
    unset_env("DRAVIK_FONT_DIR");
    // rmdir removes only an empty folder, so the four files written above go first.
    for (const char* name : {"good.fnt", "junk.fnt", "cut.fnt", "empty.fnt"}) {
        std::remove((dir + "/" + name).c_str());
    }
    rmdir(dir.c_str());
}

} // namespace
