/*
 * Tests the waveform reader on byte strings given to parse_waveform_file and on real files given
 * to read_waveform_file. Well-formed input is checked with several line endings, with the stored
 * fixture and with files made by the program's own writer, whose rounding sets the tolerance.
 * Malformed input runs through a parameterised table that fixes the result code, the line number
 * and a piece of the message, and expects the output's samples to stay untouched.
 */
#include "diag/waveform_reader.h"

#include "diag/shared_state.h"
#include "diag/waveform_file.h"
#include "tests/doubles/ui_double.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lines joined with CR LF, the last one ended too.
std::string lines(const std::vector<std::string>& text) {
    std::string out;
    for (const auto& l : text) {
        out += l + "\r\n";
    }
    return out;
}

const std::string GOOD = lines({"5258", "1", "128", "0.066667", "1.0e-007", "2", "128", "-5"});

// The same lines ended by a line feed alone.
std::string with_line_feeds(std::string text) {
    // Removes each carriage return, so it suits only text in which they occur as part of a line
    // end.
    std::erase(text, '\r');
    return text;
}

// Line ends other than the writer's own: a file that went through a Unix
// tool comes back with LF alone, an editor may drop the last line's end.
TEST(WaveformReader, ReadsLinesEndedByLineFeedsAloneAndALastLineWithoutItsEnd) {
    const std::string lf = with_line_feeds(GOOD);
    // The first element fixes the type as a pair of const char* and std::string; the braced ones
    // convert to it. Cutting two characters drops a CR LF, cutting one drops an LF.
    for (const auto& [what, bytes] : {std::pair{"CR LF", GOOD},
                                      {"LF", lf},
                                      {"CR LF, last line open", GOOD.substr(0, GOOD.size() - 2)},
                                      {"LF, last line open", lf.substr(0, lf.size() - 1)}}) {
        WaveformFileData data;
        WaveformReadError error;
        ASSERT_EQ(parse_waveform_file(bytes, data, error), WAVEFORM_READ_OK)
            << what << ": " << error.line << ": " << error.text;
        EXPECT_EQ(data.samples, (std::vector<int16_t>{128, -5})) << what;
        EXPECT_EQ(data.second_header, 128) << what;
        EXPECT_DOUBLE_EQ(data.vertical_scale, 0.066667) << what;
        EXPECT_DOUBLE_EQ(data.sampling_interval, 1e-7) << what;
    }
}

TEST(WaveformReader, FixtureReadsBackToItsSamplesAndScales) {
    WaveformFileData data;
    WaveformReadError error;
    ASSERT_EQ(read_waveform_file(DIAG_TEST_DATA_DIR "/waveform_12_samples.sig", data, error),
              WAVEFORM_READ_OK)
        << error.line << ": " << error.text;
    EXPECT_EQ(data.first_header, 1);
    EXPECT_EQ(data.second_header, 128);
    // The expected value is the rounded decimal in the file, not 1.0 / 15, so nearly exact
    // equality can be asked for.
    EXPECT_DOUBLE_EQ(data.vertical_scale, 0.066667);
    EXPECT_DOUBLE_EQ(data.sampling_interval, 1e-7);
    EXPECT_EQ(data.samples,
              (std::vector<int16_t>{128, 131, 0, 255, -5, -32768, 32767, 1, 10, 100, 1000, 127}));
}

// Reals are written with six decimals, below 1e-4 with six decimals of the
// exponent form's mantissa.
double written_precision(double v) {
    // Six decimals round by at most half a unit of the sixth, 5e-7. In exponent form that error is
    // scaled by the power of ten, and as the mantissa is at least 1, v * 5e-7 is never below it.
    // For 0.001 / 15, about 6.67e-5, this allows about 3.3e-11; 0.005 / 15 is above 1e-4 and gets
    // 5e-7.
    return v < 1e-4 ? v * 5e-7 : 5e-7;
}

TEST(WaveformReader, FileOfTheWriterReadsBackToTheSameSamplesAndScales) {
    // The writer works with the shared state and the UI double, so a failure armed or a value left
    // by another test must be cleared first.
    reset_shared_state();
    ui_double::reset();
    const fs::path dir = fs::path(scratch_path("reader-roundtrip"));
    fs::create_directories(dir);
    const std::string path = (dir / "w.sig").string();
    std::vector<int16_t> samples(500);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // 37 and 256 have no common factor, so the first 256 samples take each value from 0 to 255
        // once, in a scattered order: 0, 37, 74 and so on, with sample 7 wrapping from 259 to 3.
        samples[i] = static_cast<int16_t>((i * 37) % 256);
    }
    // Scales the program's settings give: both reals in exponent form, and fixed.
    for (const auto& [vertical, interval] : {std::pair{0.005 / 15, 0.05},
                                             {1.0 / 15, 1e-7},
                                             {2.0 / 15, 2.5e-7},
                                             {0.001 / 15, 0.00025}}) {
        // The path stays the same in each round, so from the second round on the writer replaces
        // an existing file.
        ASSERT_EQ(write_waveform_file_to(path, samples.data(), 1, vertical, interval, 128, 500, 0),
                  0);
        WaveformFileData data;
        WaveformReadError error;
        ASSERT_EQ(read_waveform_file(path, data, error), WAVEFORM_READ_OK)
            << error.line << ": " << error.text;
        // Samples are whole numbers and must match exactly; only the two reals lose digits on the
        // way through the file.
        EXPECT_EQ(data.samples, samples);
        EXPECT_EQ(data.first_header, 1);
        EXPECT_EQ(data.second_header, 128);
        EXPECT_NEAR(data.vertical_scale, vertical, written_precision(vertical));
        EXPECT_NEAR(data.sampling_interval, interval, written_precision(interval));
    }
    fs::remove_all(dir);
}

struct BadFile {
    const char* what;
    std::string bytes;
    int16_t result;
    // Lines count from 1. A missing line is reported under the number it would have had: with a
    // count of 3 and two samples given, that is 6 + 3 = 9.
    int line;
    const char* says; // part of the error text
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of a dump
// of the struct's bytes.
void PrintTo(const BadFile& f, std::ostream* os) {
    *os << f.what;
}

class WaveformReaderFault : public ::testing::TestWithParam<BadFile> {};

TEST_P(WaveformReaderFault, IsRefusedWithItsLineNumberAndLeavesTheOutputAlone) {
    WaveformFileData data;
    // A marker value: if the parser stored samples before finding the fault, or cleared the vector
    // on failure, the last check would fail.
    data.samples = {7};
    WaveformReadError error;
    EXPECT_EQ(parse_waveform_file(GetParam().bytes, data, error), GetParam().result);
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.text.find(GetParam().says), std::string::npos) << error.text;
    EXPECT_EQ(data.samples, std::vector<int16_t>{7});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveformReaderFault,
    ::testing::Values(
        BadFile{"Empty", "", WAVEFORM_READ_TRUNCATED, 1, "identification"},
        BadFile{"WrongIdentification", lines({"5259"}), WAVEFORM_READ_VALUE, 1, "not 5258"},
        BadFile{"TextForIdentification", "PK\x03\x04\r\n", WAVEFORM_READ_SYNTAX, 1,
                "\"PK\\x03\\x04\""},
        BadFile{"LineFeedWithoutCarriageReturn", "5258\r\n1\n128\r\n", WAVEFORM_READ_SYNTAX, 2,
                "carriage return"},
        BadFile{"FirstHeaderOutOfRange", lines({"5258", "40000"}), WAVEFORM_READ_VALUE, 2,
                "40000 is outside"},
        BadFile{"BlankBeforeSecondHeader", lines({"5258", "1", " 128"}), WAVEFORM_READ_SYNTAX, 3,
                "\" 128\""},
        BadFile{"ZeroVerticalScale", lines({"5258", "1", "128", "0.0"}), WAVEFORM_READ_VALUE, 4,
                "above 0"},
        BadFile{"NotANumberVerticalScale", lines({"5258", "1", "128", "nan"}), WAVEFORM_READ_SYNTAX,
                4, "vertical scale (a real number)"},
        BadFile{"NegativeInterval", lines({"5258", "1", "128", "0.066667", "-1.0e-007"}),
                WAVEFORM_READ_VALUE, 5, "sampling interval"},
        BadFile{"IntervalExponentTooLong", lines({"5258", "1", "128", "0.066667", "1.0e-0071"}),
                WAVEFORM_READ_SYNTAX, 5, "sampling interval"},
        BadFile{"IntervalOverflows", lines({"5258", "1", "128", "0.066667", "1.0e+999"}),
                WAVEFORM_READ_VALUE, 5, "finite"},
        BadFile{"NegativeCount", lines({"5258", "1", "128", "0.066667", "1.0e-007", "-1"}),
                WAVEFORM_READ_VALUE, 6, "negative"},
        BadFile{"SampleWithTrailingText",
                lines({"5258", "1", "128", "0.066667", "1.0e-007", "2", "128", "12x"}),
                WAVEFORM_READ_SYNTAX, 8, "sample 2 of 2"},
        BadFile{"EmptySampleLine", lines({"5258", "1", "128", "0.066667", "1.0e-007", "1", ""}),
                WAVEFORM_READ_SYNTAX, 7, "sample 1 of 1"},
        BadFile{"SampleOutOfRange",
                lines({"5258", "1", "128", "0.066667", "1.0e-007", "1", "-32769"}),
                WAVEFORM_READ_VALUE, 7, "-32769 is outside"},
        BadFile{"CarriageReturnInsideALine",
                lines({"5258", "1", "128", "0.066667", "1.0e-007", "1", "1\r2"}),
                WAVEFORM_READ_SYNTAX, 7, "\\x0d"},
        BadFile{"FewerSamplesThanAnnounced",
                lines({"5258", "1", "128", "0.066667", "1.0e-007", "3", "1", "2"}),
                WAVEFORM_READ_TRUNCATED, 9, "sample 3 of 3"},
        BadFile{"MoreLinesThanAnnounced", GOOD + "\r\n", WAVEFORM_READ_TRAILING, 9,
                "2 samples the header announces"},
        BadFile{"LineFeedFileTurnsToCarriageReturns", "5258\n1\n128\r\n", WAVEFORM_READ_SYNTAX, 3,
                "line feed only"},
        BadFile{"LastLineEndsInACarriageReturnAlone", GOOD.substr(0, GOOD.size() - 1),
                WAVEFORM_READ_SYNTAX, 8, "without its line feed"},
        BadFile{"LineFeedFileWithAnEmptyLastLine", with_line_feeds(GOOD) + "\n",
                WAVEFORM_READ_TRAILING, 9, "2 samples the header announces"},
        BadFile{"LineFeedFileCutShort", with_line_feeds(GOOD).substr(0, 35),
                WAVEFORM_READ_TRUNCATED, 8, "sample 2 of 2"},
        BadFile{"OverlongLine", lines({"5258", std::string(65, '1')}), WAVEFORM_READ_SYNTAX, 2,
                "longer than 64"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(WaveformReader, MissingFileIsAnErrorWithoutALine) {
    WaveformFileData data;
    WaveformReadError error;
    EXPECT_EQ(read_waveform_file("/nonexistent-dravik/w.sig", data, error), WAVEFORM_READ_IO);
    EXPECT_EQ(error.line, 0);
    EXPECT_FALSE(error.text.empty());
}

} // namespace
