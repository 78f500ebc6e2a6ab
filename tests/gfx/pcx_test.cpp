/*
 * Builds PCX pictures in memory and checks how they are decoded, read from a file and drawn.
 * sample() fills a PcxSpec with pixels and colours, make_pcx() turns it into header, run-length
 * encoded lines and palette, and the tests compare what the decoder returns with the spec. The
 * PcxFile fixture puts such bytes on disk for read_pcx and PcxPicture, whose decodes() count shows
 * when a picture was decoded again.
 */
#include "platform/gfx/pcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/gfx/palette.h"
#include "tests/gfx/art.h"
#include "tests/scratch_path.h"

namespace {

// Plain description of a picture, from which make_pcx builds the file and with which the tests
// compare the decoded result. bpp counts the bits in one plane, so a pixel has bpp * planes bits.
// indices must hold width * height values, row by row, each small enough for that depth.
struct PcxSpec {
    int width = 0;
    int height = 0;
    int bpp = 8;
    int planes = 1;
    std::vector<uint8_t> indices; // width * height
    std::vector<gfx::Rgb> palette;
    bool vga_palette = true; // 8-bit: the 256-colour palette at the end
};

// Run-length encodes one scan line the way PCX writers do.
void encode_line(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < line.size()) {
        size_t run = 1;
        // The count has six bits, so a run stops at 63 and a longer one continues as a new run.
        // Each call gets one scan line with its planes joined, so a run may cross from plane to
        // plane but not from line to line.
        while (i + run < line.size() && line[i + run] == line[i] && run < 63) {
            ++run;
        }
        // A byte with both top bits set would be read as a count, so even a single one needs a
        // count before it: 0xC3 becomes 0xC1 0xC3. Five bytes of 7 become 0xC5 0x07, and a lone 7
        // stays 0x07.
        if (run > 1 || (line[i] & 0xC0) == 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        }
        out.push_back(line[i]);
        i += run;
    }
}

// Lays out a whole file: a 128-byte header, the encoded lines and, for 8-bit pictures that ask for
// it, the palette at the end. Sizes go into the low header bytes alone, so width and height may be
// at most 256 and the bytes per line at most 255. The minimum coordinates stay 0, which is why the
// maximum ones are size - 1.
std::vector<uint8_t> make_pcx(const PcxSpec& s) {
    std::vector<uint8_t> b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<uint8_t>(s.bpp);
    b[8] = static_cast<uint8_t>(s.width - 1);
    b[10] = static_cast<uint8_t>(s.height - 1);
    b[65] = static_cast<uint8_t>(s.planes);
    // Rounds up to whole 16-bit words: 37 pixels of 8 bits are 296 bits, (296 + 15) / 16 gives 19
    // words, so 38 bytes. 13 pixels of 4 bits give 4 words, so 8 bytes.
    int bpl = ((s.width * s.bpp + 15) / 16) * 2; // even, as the format asks
    b[66] = static_cast<uint8_t>(bpl);
    // Both sixteen-colour layouts, four planes of one bit and one plane of four, carry their
    // palette in the header from byte 16 on, three bytes a colour. A shorter palette leaves the
    // remaining entries zero.
    if (s.bpp * s.planes == 4) {
        for (size_t i = 0; i < 16 && i < s.palette.size(); ++i) {
            b[16 + 3 * i] = s.palette[i].r;
            b[17 + 3 * i] = s.palette[i].g;
            b[18 + 3 * i] = s.palette[i].b;
        }
    }
    for (int y = 0; y < s.height; ++y) {
        // The planes of a line follow one another, bpl bytes each. Starting from zero matters,
        // because the packed depths only set bits with |= and the padding at the end is never
        // written.
        std::vector<uint8_t> line(static_cast<size_t>(bpl * s.planes), 0);
        for (int x = 0; x < s.width; ++x) {
            uint8_t v = s.indices[static_cast<size_t>(y * s.width + x)];
            if (s.bpp == 8) {
                line[static_cast<size_t>(x)] = v;
            } else if (s.bpp == 4) {
                // Two pixels share a byte, the left one in the high half: 3 followed by 5 gives
                // 0x35.
                line[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
            } else {
                for (int p = 0; p < s.planes; ++p) {
                    // Bit p of the index goes to plane p, with the leftmost pixel in the top bit.
                    // For x = 10 and p = 2 that is bit 0x20 of byte 2 * bpl + 1. With one plane
                    // this is the plain 1-bit layout.
                    if (v & (1 << p)) {
                        line[static_cast<size_t>(p * bpl + x / 8)] |=
                            static_cast<uint8_t>(0x80 >> (x % 8));
                    }
                }
            }
        }
        encode_line(line, b);
    }
    if (s.bpp == 8 && s.vga_palette) {
        // The byte 12 announces the palette. All 256 entries are written even if the spec has
        // fewer, so this block is 1 + 768 bytes long.
        b.push_back(12);
        for (size_t i = 0; i < 256; ++i) {
            gfx::Rgb c = i < s.palette.size() ? s.palette[i] : gfx::Rgb{};
            b.push_back(c.r);
            b.push_back(c.g);
            b.push_back(c.b);
        }
    }
    return b;
}

// A picture with repeated runs (so RLE is exercised), stray high values and
// rows that differ.
PcxSpec sample(int bpp, int planes, int width, int height, int colours) {
    PcxSpec s;
    s.width = width;
    s.height = height;
    s.bpp = bpp;
    s.planes = planes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The left half of a row is constant and gives runs; in the right half neighbours
            // differ by 7, which gives single bytes. In a 37-wide picture of 256 colours row 0 has
            // 196 (0xC4) at x = 28, a value that needs a count of its own, and row 4 has 252 + 12
            // = 264 at x = 36, which wraps to 8.
            int v = x < width / 2 ? y : (x * 7 + y * 3);
            s.indices.push_back(static_cast<uint8_t>(v % colours));
        }
    }
    for (int i = 0; i < colours; ++i) {
        s.palette.push_back({static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i),
                             static_cast<uint8_t>(i * 17)});
    }
    return s;
}

// One pixel layout to decode. what names the test, and bits is the depth the decoder must report,
// which is bpp * planes in each case listed below.
struct DecodeCase {
    const char* what;
    int bpp, planes, width, height, colours, bits;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what;
}

class PcxDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PcxDecode, DecodesEveryPixelAndThePalette) {
    const auto& c = GetParam();
    PcxSpec s = sample(c.bpp, c.planes, c.width, c.height, c.colours);
    gfx::PcxImage img;
    ASSERT_EQ(gfx::decode_pcx(make_pcx(s), img), gfx::PCX_OK);
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    EXPECT_EQ(img.bits, c.bits);
    // Equal vectors also show that the padding was dropped: the 37-pixel rows are stored in 38
    // bytes each.
    EXPECT_EQ(img.indices, s.indices);
    // make_pcx writes no palette for a 1-bit picture, so there is nothing to compare and the loop
    // runs zero times.
    for (int i = 0; i < (c.bits == 1 ? 0 : c.colours); ++i) {
        EXPECT_EQ(img.palette[static_cast<size_t>(i)].g, s.palette[static_cast<size_t>(i)].g) << i;
        EXPECT_EQ(img.palette[static_cast<size_t>(i)].b, s.palette[static_cast<size_t>(i)].b) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PcxDecode,
                         ::testing::Values(DecodeCase{"8-bit", 8, 1, 37, 5, 256, 8},
                                           DecodeCase{"4 planes", 1, 4, 21, 4, 16, 4},
                                           DecodeCase{"4-bit packed", 4, 1, 13, 3, 16, 4},
                                           DecodeCase{"1-bit", 1, 1, 19, 3, 2, 1}),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in the name of a
                             // parameterised test, so "8-bit" becomes "8_bit". The names must
                             // still differ after this.
                             std::string n = info.param.what;
                             for (char& ch : n) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return n;
                         });

TEST(Pcx, HeaderWithoutManufacturer10AndEncoding1IsCorrupt) {
    const auto good = make_pcx(sample(8, 1, 4, 2, 256));
    // Pairs of header offset and the value put there. Each one spoils a fresh copy, so a refusal
    // can be traced to that single byte.
    const std::pair<size_t, uint8_t> spoils[] = {{0, 0}, {0, 11}, {2, 0}, {2, 2}};
    for (auto [at, value] : spoils) {
        auto b = good;
        b[at] = value;
        gfx::PcxImage img;
        EXPECT_EQ(gfx::decode_pcx(b, img), gfx::PCX_ERR_CORRUPT) << at << "=" << int{value};
        EXPECT_TRUE(img.indices.empty());
    }
}

TEST(Pcx, BadGeometryAndShortDataAreCorruptWithoutOverrun) {
    const auto good = make_pcx(sample(1, 4, 20, 6, 16));
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    };
    // The good picture is 20 x 6 with 4 bytes per line in each of 4 planes. Against that, an x min
    // of 200 lies beyond the x max of 19, a high byte of 0xFF makes the x max 0xFF13, and a line
    // of 1 byte has room for 8 of the 20 pixels. The last case is one byte short of the 128-byte
    // header.
    const Case cases[] = {
        {"x max before x min", [](std::vector<uint8_t>& b) { b[4] = 200; }},
        {"huge", [](std::vector<uint8_t>& b) { b[9] = b[11] = 0xFF; }},
        {"line too short", [](std::vector<uint8_t>& b) { b[66] = 1; }},
        {"lines longer than the data", [](std::vector<uint8_t>& b) { b[66] = b[67] = 0xFF; }},
        {"2 planes", [](std::vector<uint8_t>& b) { b[65] = 2; }},
        {"24-bit",
         [](std::vector<uint8_t>& b) {
             b[3] = 8;
             b[65] = 3;
         }},
        {"ends early", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
        {"ends in a run",
         [](std::vector<uint8_t>& b) {
             // Leaves a count of 5 as the last byte, with no value after it; the decoder has to
             // notice this before it fetches the value.
             b.resize(129);
             b[128] = 0xC5;
         }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(127); }},
    };
    for (const auto& c : cases) {
        auto b = good;
        c.spoil(b);
        gfx::PcxImage img;
        EXPECT_EQ(gfx::decode_pcx(b, img), gfx::PCX_ERR_CORRUPT) << c.what;
    }
}

// The shortest encodings: a single byte below 0xC0 stands for itself, a
// run covers up to 63 bytes in two.
TEST(Pcx, TightestEncodingsDecode) {
    // 0xFF counts 63 and 0xC2 counts 2, so the second case yields 63 + 1 = 64 bytes from three and
    // the third 63 + 2 = 65 from four. No shorter data could fill these lines, so a check of the
    // data's length against the picture's size must still let them through.
    const struct {
        const char* what;
        int bytes_per_line;
        std::vector<uint8_t> data;
    } cases[] = {
        {"one byte as itself", 1, {0x80}},
        {"a run of 63 and one byte as itself", 64, {0xFF, 0x80, 0x80}},
        {"a run of 63 and a run of 2", 65, {0xFF, 0x80, 0xC2, 0x80}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b(128, 0);
        b[0] = 10;
        b[1] = 5;
        b[2] = 1;
        b[3] = 1; // one bit, one plane
        // The width fills the line without padding. 65 bytes are 520 pixels, so x max is 519 or
        // 0x207, stored as 0x07 in byte 8 and 0x02 in byte 9. y max stays 0, which means one line.
        const int x_max = c.bytes_per_line * 8 - 1;
        b[8] = static_cast<uint8_t>(x_max & 0xFF);
        b[9] = static_cast<uint8_t>(x_max >> 8);
        b[65] = 1;
        b[66] = static_cast<uint8_t>(c.bytes_per_line);
        b.insert(b.end(), c.data.begin(), c.data.end());
        gfx::PcxImage img;
        ASSERT_EQ(gfx::decode_pcx(b, img), gfx::PCX_OK) << c.what;
        ASSERT_EQ(img.width, c.bytes_per_line * 8) << c.what;
        // 0x80: the first pixel of every byte set, the other seven clear.
        for (int x = 0; x < img.width; ++x) {
            EXPECT_EQ(img.indices[static_cast<size_t>(x)], x % 8 == 0 ? 1 : 0)
                << c.what << " " << x;
        }
        // Without its last byte the line cannot be completed: the second case stops at 63 of 64
        // bytes, and the third ends in a count without a value. Missing pixels must be an error
        // and not be filled in.
        b.pop_back();
        EXPECT_EQ(gfx::decode_pcx(b, img), gfx::PCX_ERR_CORRUPT) << c.what << ", one byte short";
    }
}

TEST(Pcx, EightBitPictureWithoutItsPaletteUsesTheStandardColours) {
    PcxSpec s = sample(8, 1, 5, 2, 256);
    // With this off, make_pcx ends after the last scan line and nothing of s.palette gets into the
    // bytes, so entry 9 can come only from the decoder's fallback.
    s.vga_palette = false;
    gfx::PcxImage img;
    ASSERT_EQ(gfx::decode_pcx(make_pcx(s), img), gfx::PCX_OK);
    EXPECT_EQ(img.indices, s.indices);
    EXPECT_EQ(img.palette[9].b, gfx::standard_palette_16()[9].b);
}

// Gives each test a scratch file with five filler bytes followed by a 6 x 3 picture of four
// planes, and removes it afterwards. picture_ holds the picture's bytes without the filler, so its
// size is the length to ask for at offset 5. After write_picture the filler is gone and the
// picture starts at 0.
class PcxFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = scratch_path("pcx_file_test.bin");
        picture_ = make_pcx(sample(1, 4, 6, 3, 16));
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const uint8_t lead[5] = {'x', 'x', 'x', 'x', 'x'};
        std::fwrite(lead, 1, sizeof lead, f);
        std::fwrite(picture_.data(), 1, picture_.size(), f);
        std::fclose(f);
    }
    void TearDown() override { std::remove(path_.c_str()); }
    // Replaces the file with `bytes` alone.
    void write_picture(const std::vector<uint8_t>& bytes) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        // A failed open ends this helper alone; the test that called it goes on.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string path_;
    std::vector<uint8_t> picture_;
};

TEST_F(PcxFile, PictureIsReadAtItsOffsetAndLength) {
    gfx::PcxImage img;
    auto len = static_cast<uint32_t>(picture_.size());
    EXPECT_EQ(gfx::read_pcx(path_.c_str(), 5, len, img), gfx::PCX_OK);
    EXPECT_EQ(img.width, 6);
    // At offset 0 there are enough bytes, but the first is a filler 'x' where the header needs 10,
    // so this is a corrupt picture and not a read error.
    EXPECT_EQ(gfx::read_pcx(path_.c_str(), 0, len, img), gfx::PCX_ERR_CORRUPT);
    // One byte further on, the file ends one byte before the length asked for.
    EXPECT_EQ(gfx::read_pcx(path_.c_str(), 6, len, img), gfx::PCX_ERR_READ);
    // In 32 bits 5 + 0xFFFFFFFF would wrap to 4 and seem to fit in the file; the answer must still
    // be a read error.
    EXPECT_EQ(gfx::read_pcx(path_.c_str(), 5, 0xFFFFFFFFu, img), gfx::PCX_ERR_READ);
    EXPECT_EQ(gfx::read_pcx((path_ + ".none").c_str(), 5, len, img), gfx::PCX_ERR_OPEN);
}

TEST_F(PcxFile, DrawingMapsPictureColoursToTheNearestOfTheFrame) {
    // A 4-bit picture whose palette is the standard one, reordered: its
    // index i shows standard colour 15 - i.
    PcxSpec s = sample(1, 4, 4, 2, 16);
    for (int i = 0; i < 16; ++i) {
        s.palette[static_cast<size_t>(i)] = gfx::standard_palette_16()[static_cast<size_t>(15 - i)];
    }
    picture_ = make_pcx(s);
    write_picture(picture_);

    auto frame = gfx_test::small_frame(6, 3);
    frame.colours = 16;
    gfx::Painter p(frame);
    gfx::PcxPicture picture;
    ASSERT_EQ(picture.draw(p, 1, 1, path_.c_str(), 0, static_cast<uint32_t>(picture_.size())),
              gfx::PCX_OK);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Index 3 shows standard colour 12, so the frame must hold 12: the colour is kept, not
            // the number.
            EXPECT_EQ(frame.at(x + 1, y + 1), 15 - s.indices[static_cast<size_t>(y * 4 + x)]);
        }
    }
    // The picture was drawn at (1,1), so this corner lies outside it and must be untouched.
    EXPECT_EQ(frame.at(0, 0), 0);
    // A picture that does not decode draws nothing.
    auto before = frame.pixels;
    // Offset 1 puts the header's 5 where the 10 belongs, and 100 bytes are less than a header. The
    // object still has its earlier picture, which must not be drawn in place of the broken one.
    EXPECT_EQ(picture.draw(p, 0, 0, path_.c_str(), 1, 100), gfx::PCX_ERR_CORRUPT);
    EXPECT_EQ(frame.pixels, before);
}

TEST_F(PcxFile, RedrawingAfterTheFileChangedShowsTheNewPicture) {
    // Two pictures in the standard colours, so that each index shows as
    // itself; the second, in the same file, has every index one higher.
    PcxSpec s = sample(1, 4, 6, 3, 16);
    const auto& standard = gfx::standard_palette_16();
    s.palette.assign(standard.begin(), standard.end());
    auto frame = gfx_test::small_frame(6, 3);
    frame.colours = 16;
    gfx::Painter p(frame);
    gfx::PcxPicture picture;
    for (int round = 0; round < 2; ++round) {
        const auto bytes = make_pcx(s);
        write_picture(bytes);
        // The same object gets the same path and offset in both rounds, so a kept picture
        // recognised by these alone would show the old pixels in round 1.
        ASSERT_EQ(picture.draw(p, 0, 0, path_.c_str(), 0, static_cast<uint32_t>(bytes.size())),
                  gfx::PCX_OK);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(frame.at(x, y), s.indices[static_cast<size_t>(y * 6 + x)])
                    << "round " << round << " at " << x << "," << y;
            }
        }
        for (auto& i : s.indices) {
            // Wraps 15 to 0, so the indices stay within the sixteen colours.
            i = static_cast<uint8_t>((i + 1) % 16);
        }
    }
}

// Two pictures drawn in turn, as two picture controls of one panel are
// redrawn with every trace: each keeps its decoded pixels, so neither is
// decoded again while its bytes and the frame's colours stay the same.
TEST_F(PcxFile, EachPictureKeepsItsOwnDecodedPixels) {
    PcxSpec s = sample(1, 4, 6, 3, 16);
    const auto& standard = gfx::standard_palette_16();
    s.palette.assign(standard.begin(), standard.end());
    const auto second = make_pcx(s);
    // The file holds the fixture's picture at 5 and this one after it.
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(second.data(), 1, second.size(), f);
    std::fclose(f);
    const auto first_length = static_cast<uint32_t>(picture_.size());
    const auto second_at = 5 + first_length;
    const auto second_length = static_cast<uint32_t>(second.size());

    auto frame = gfx_test::small_frame(6, 3);
    frame.colours = 16;
    gfx::Painter p(frame);
    gfx::PcxPicture one;
    gfx::PcxPicture two;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(one.draw(p, 0, 0, path_.c_str(), 5, first_length), gfx::PCX_OK);
        // Both pictures have the same indices but different palettes. This one is drawn last over
        // the same spot, so the frame must show its colours, where each index appears as itself.
        ASSERT_EQ(two.draw(p, 0, 0, path_.c_str(), second_at, second_length), gfx::PCX_OK);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                ASSERT_EQ(frame.at(x, y), s.indices[static_cast<size_t>(y * 6 + x)])
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
    // Three rounds of drawing, yet one decode each.
    EXPECT_EQ(one.decodes(), 1);
    EXPECT_EQ(two.decodes(), 1);
    // Other colours in the frame: decoded and mapped again, once.
    frame.palette[3] = {1, 2, 3};
    ASSERT_EQ(one.draw(p, 0, 0, path_.c_str(), 5, first_length), gfx::PCX_OK);
    ASSERT_EQ(one.draw(p, 0, 0, path_.c_str(), 5, first_length), gfx::PCX_OK);
    // The first draw after the palette change decodes again and the second finds nothing changed,
    // so the count goes from 1 to 2 and not to 3.
    EXPECT_EQ(one.decodes(), 2);
}

} // namespace
