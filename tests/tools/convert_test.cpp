// The conversions of dravik-convert in-process: the plot against a stored
// image, the CSV table's exact text, and what the session refuses. The
// files themselves are checked with independent readers in
// convert_readers_test.cpp.
//
// The stored image is tests/tools/golden/convert_plot.png (golden_image.h
// says how to make it anew).

#include "tools/convert/convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/png.h"
#include "tests/gfx/golden_image.h"
#include "tests/scratch_path.h"
#include "tests/tools/plot_test_waveform.h"

namespace {

TEST(ConvertPlot, KnownWaveformMatchesTheStoredImage) {
    gfx::Font font;
    std::string error;
    // Must come before the font is loaded, so that the tests' own font folder is used even when
    // the variable is already set.
    setenv("DRAVIK_FONT_DIR", DRAVIK_TEST_FONT_DIR, 1);
    ASSERT_EQ(convert::load_plot_font(font, error), 0) << error;
    const gfx::Framebuffer frame = convert::plot(known_waveform(), "known.sig", font);

    golden::expect_matches_stored(frame, std::string(DRAVIK_SOURCE_DIR) +
                                             "/tests/tools/golden/convert_plot.png");
    // A run that has just written the image has compared nothing, so it reports a skip and not a
    // pass.
    if (golden::updating()) {
        GTEST_SKIP() << "wrote the stored image";
    }
}

TEST(ConvertPlot, EncodedPngIsThePlotFileByteForByte) {
    gfx::Framebuffer frame;
    frame.width = 3;
    frame.height = 2;
    // Six pixels for 3 by 2, with both the lowest and the highest of the 16 colour indices.
    frame.pixels = {0, 1, 2, 3, 4, 15};
    std::string bytes;
    ASSERT_EQ(gfx::encode_png(frame, bytes), 0);
    const std::string path = scratch_path("encode.png");
    ASSERT_EQ(gfx::write_png(frame, path.c_str()), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 16 bytes more than needed: a file longer than the encoded bytes then reads as longer and
    // fails the comparison, where an exact buffer would hide the extra bytes.
    std::string file(bytes.size() + 16, '\0');
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(bytes, file);
    // A PNG file starts with one byte that is not text, then these three letters.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST(ConvertCsv, HeaderRowThenSecondsAndVoltsWithAPointAndNoExponentNoise) {
    WaveformFileData d;
    d.vertical_scale = 0.066667;
    d.sampling_interval = 1e-7;
    // The middle value, three counts above it, and both ends of the range: 3 * 0.066667 is
    // 0.200001, -128 * 0.066667 is -8.533376 and 127 * 0.066667 is 8.466709.
    d.samples = {128, 131, 0, 255};
    EXPECT_EQ(convert::csv_table(d), "time_s,volts\n"
                                     "0,0\n"
                                     "1e-07,0.200001\n"
                                     "2e-07,-8.533376\n"
                                     "3e-07,8.466709\n");
    // No samples still give a table, with the header row alone.
    d.samples.clear();
    EXPECT_EQ(convert::csv_table(d), "time_s,volts\n");
}

TEST(ConvertSession, SampleRateIsWholeHertzAndARateBelowOneHertzIsRefused) {
    EXPECT_EQ(convert::session_sample_rate_hz(1e-7), 10'000'000U);
    EXPECT_EQ(convert::session_sample_rate_hz(2.5e-7), 4'000'000U);
    EXPECT_EQ(convert::session_sample_rate_hz(0.25), 4U);
    WaveformFileData d = known_waveform();
    // 2.5 s between samples is 0.4 Hz, which no whole number of hertz from 1 up can stand for.
    d.sampling_interval = 2.5;
    // Any text will do; it shows that a refusal leaves the caller's output alone.
    std::string out = "untouched";
    std::string error;
    EXPECT_FALSE(convert::sigrok_session(d, out, error));
    EXPECT_EQ(out, "untouched");
    EXPECT_NE(error.find("1 Hz"), std::string::npos) << error;
}

TEST(ConvertFormats, ExtensionsAndNamesPickTheFormat) {
    using convert::OutputFormat;
    EXPECT_EQ(convert::format_of_file_name("a/b.CSV"), OutputFormat::csv);
    EXPECT_EQ(convert::format_of_file_name("x.sr"), OutputFormat::sigrok_session);
    EXPECT_EQ(convert::format_of_file_name("x.png"), OutputFormat::png);
    EXPECT_EQ(convert::format_of_file_name("x.sig"), std::nullopt);
    // The dot belongs to the folder, not to the file name, so it picks no format.
    EXPECT_EQ(convert::format_of_file_name("dir.png/x"), std::nullopt);
    EXPECT_EQ(convert::format_of_name("sr"), OutputFormat::sigrok_session);
    // --to takes a name in any case, as the extension does.
    EXPECT_EQ(convert::format_of_name("SR"), OutputFormat::sigrok_session);
    EXPECT_EQ(convert::format_of_name("Csv"), OutputFormat::csv);
    // A name must match as a whole; a known one at its start is not enough.
    EXPECT_EQ(convert::format_of_name("pngx"), std::nullopt);
}

} // namespace
