// The zlib PNG writer, read back by a reader that is not ours (SDL_image on
// Linux, the Windows Imaging Component on Windows): it must see exactly the
// pixels and colours that were written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/png.h"
#include "tests/gfx/png_reader.h"
#include "tests/scratch_path.h"

namespace {

// Returns the whole file as raw bytes. Binary mode keeps Windows from translating line ends, which
// would upset the comparison with encode_png. A file that cannot be opened gives an empty string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A frame whose every pixel and palette entry differs from its neighbours,
// so a lost row, a shifted column or a swapped channel shows.
gfx::Framebuffer pattern_frame(int width, int height) {
    gfx::Framebuffer f;
    f.width = width;
    f.height = height;
    f.colours = 256;
    f.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Values wrap at 256: x = 30, y = 10 gives 210 + 130 = 340, stored as 84. Steps of 7
            // across and 13 down keep direct neighbours different after the wrap too.
            f.at(x, y) = static_cast<uint8_t>(x * 7 + y * 13);
        }
    }
    for (size_t i = 0; i < 256; ++i) {
        // The three channels follow different formulas, so entry 100 is (100, 155, 44), where 300
        // has wrapped to 44.
        f.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>(i * 3)};
    }
    return f;
}

TEST(PngZlib, IndexedFramesReadBackWithTheirIndicesAndPalette) {
    // Odd sizes, a single row and column, and a mode-sized frame that
    // takes more than one deflate block.
    const int sizes[][2] = {{1, 1}, {7, 3}, {1, 9}, {640, 480}};
    for (const auto& size : sizes) {
        const gfx::Framebuffer frame = pattern_frame(size[0], size[1]);
        // Each size uses this name again; the file is removed at the end of the round, or stays
        // behind if an assertion ends the test early.
        const std::string path = scratch_path("indexed.png");
        ASSERT_EQ(gfx::write_png(frame, path.c_str()), 0);
        png_reader::Picture read;
        std::string error;
        ASSERT_TRUE(png_reader::read(path, read, error)) << error;
        ASSERT_EQ(read.width, frame.width);
        ASSERT_EQ(read.height, frame.height);
        ASSERT_EQ(read.bits_per_pixel, 8);
        ASSERT_TRUE(read.has_palette);
        // The full palette is expected at every size, even for the 1 x 1 frame, which uses a
        // single entry.
        ASSERT_EQ(read.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            const gfx::Rgb& c = read.palette[static_cast<size_t>(i)];
            const gfx::Rgb& want = frame.palette[static_cast<size_t>(i)];
            ASSERT_EQ(c.r, want.r) << i;
            ASSERT_EQ(c.g, want.g) << i;
            ASSERT_EQ(c.b, want.b) << i;
        }
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* row = read.indices.data() + static_cast<size_t>(y) * read.width;
            for (int x = 0; x < frame.width; ++x) {
                ASSERT_EQ(row[x], frame.at(x, y)) << x << "," << y;
            }
        }
        // The file is the very bytes encode_png gives.
        std::string encoded;
        ASSERT_EQ(gfx::encode_png(frame, encoded), 0);
        EXPECT_EQ(encoded, file_bytes(path));
        std::remove(path.c_str());
    }
}

TEST(PngZlib, RgbaPicturesKeepTheirTransparency) {
    const int w = 5;
    const int h = 4;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) {
        // i goes up to 19, so no channel wraps: the last pixel is (209, 181, 96, 247). Pixel 0 is
        // fully clear yet has green 200 and blue 1, which would be lost if colours were multiplied
        // by alpha on the way.
        rgba.push_back(static_cast<uint8_t>(i * 11));
        rgba.push_back(static_cast<uint8_t>(200 - i));
        rgba.push_back(static_cast<uint8_t>(i * 5 + 1));
        rgba.push_back(static_cast<uint8_t>(i * 13)); // 0 (clear) to opaque-ish
    }
    const std::string path = scratch_path("icon.png");
    ASSERT_EQ(gfx::write_png_rgba(w, h, rgba, path.c_str()), 0);
    png_reader::Picture read;
    std::string error;
    ASSERT_TRUE(png_reader::read(path, read, error)) << error;
    ASSERT_EQ(read.width, w);
    ASSERT_EQ(read.height, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = read.rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int b = 0; b < w * 4; ++b) {
            // b counts bytes, not pixels: b = 6 is the blue of pixel 1. The message gives row and
            // byte.
            ASSERT_EQ(row[b], rgba[static_cast<size_t>(y * w * 4 + b)]) << y << ":" << b;
        }
    }
    std::remove(path.c_str());
}

TEST(PngZlib, NamesInUtf8AreWrittenAsGiven) {
    // The escapes are the UTF-8 bytes of an a with diaeresis and of the euro sign, two and three
    // bytes long. Writer and reader must both take the path as UTF-8 for the file to be found
    // again.
    const std::string path = scratch_path("Bild-\xC3\xA4\xE2\x82\xAC.png");
    ASSERT_EQ(gfx::write_png(pattern_frame(3, 2), path.c_str()), 0);
    png_reader::Picture read;
    std::string error;
    ASSERT_TRUE(png_reader::read(path, read, error)) << error;
    EXPECT_EQ(read.width, 3);
    std::remove(path.c_str());
}

TEST(PngZlib, RefusesWhatItCannotWrite) {
    gfx::Framebuffer short_frame = pattern_frame(4, 4);
    // Leaves 15 pixels for a 4 x 4 frame, one fewer than its size claims.
    short_frame.pixels.pop_back();
    gfx::Framebuffer empty = pattern_frame(4, 4);
    // The pixels stay in place, so the zero width alone has to cause the refusal.
    empty.width = 0;
    std::string kept = "kept";
    EXPECT_EQ(gfx::encode_png(short_frame, kept), -1);
    EXPECT_EQ(gfx::encode_png(empty, kept), -1);
    // A refused encode must leave the caller's string as it was, neither cleared nor half written.
    EXPECT_EQ(kept, "kept");

    const std::string path = scratch_path("refused.png");
    EXPECT_EQ(gfx::write_png(pattern_frame(2, 2), nullptr), -1);
    EXPECT_EQ(gfx::write_png(short_frame, path.c_str()), -1);
    EXPECT_EQ(gfx::write_png(pattern_frame(2, 2), "/nonexistent-dir/x/shot.png"), -1);
    // Twelve bytes are three RGBA pixels: too few for 2 x 2, which needs 16, but exactly right for
    // 3 x 1, so the last call below can be refused only for its null path.
    const std::vector<uint8_t> three_pixels(12, 0);
    EXPECT_EQ(gfx::write_png_rgba(2, 2, three_pixels, path.c_str()), -1);
    EXPECT_EQ(gfx::write_png_rgba(0, 3, {}, path.c_str()), -1);
    EXPECT_EQ(gfx::write_png_rgba(3, 1, three_pixels, nullptr), -1);
    // Three of the refused calls were given this path. Opening it for reading must fail, which
    // shows that the input is checked before a file is created, or that the file is removed again.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(f, nullptr) << "a refused picture left a file";
    if (f != nullptr) {
        std::fclose(f);
    }
}

} // namespace
