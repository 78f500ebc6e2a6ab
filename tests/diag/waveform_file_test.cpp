/*
 * Tests the waveform writer's output against a stored file and its behaviour when a step of the
 * save fails. The fixture points the shared save_path at a file in a fresh scratch directory and
 * resets the UI double, which records opens and writes and can make an open, write, close or
 * rename fail. A save is expected to write a partial file first, then open an existing target
 * without cutting it, and only then rename over it. The parameterised suite runs its failures both
 * with and without an old file in place.
 */
#include "diag/waveform_file.h"

#include "diag/shared_state.h"
#include "tests/doubles/ui_double.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The waveform of tests/data/waveform_12_samples.sig.
const int16_t KNOWN_SAMPLES[] = {128, 131, 0, 255, -5, -32768, 32767, 1, 10, 100, 1000, 127};
constexpr int16_t KNOWN_COUNT = 12;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy the raw bytes, white space and CR LF included, so comparisons
    // are exact.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class WaveformFile : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        ui_double::reset();
        dir_ = make_scratch_dir("dravik-waveform-");
        ASSERT_FALSE(dir_.empty());
        target_ = dir_ / "trace.sig";
        // The writer takes its target from the shared save_path, so this must be set before
        // write_known(). snprintf keeps the text within the buffer and ends it with a null.
        std::snprintf(save_path, sizeof save_path, "%s", target_.string().c_str());
    }
    void TearDown() override {
        ui_double::reset();
        fs::remove_all(dir_);
    }

    int16_t write_known() {
        // 1.0 / 15 has no short decimal form; the file keeps it rounded to 0.066667, which is what
        // the reader tests get back from the fixture.
        return write_waveform_file(KNOWN_SAMPLES, 1, 1.0 / 15, 0.0000001, 128, KNOWN_COUNT, 0);
    }

    // The names of the files now in the directory.
    std::vector<std::string> files() const {
        // Directory order is unspecified, which does not matter here because the tests expect one
        // name or none.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path dir_;
    fs::path target_;
};

TEST_F(WaveformFile, KnownWaveformGivesTheFixtureByteForByte) {
    ASSERT_EQ(write_known(), 0);
    EXPECT_EQ(read_file(target_), read_file(DIAG_TEST_DATA_DIR "/waveform_12_samples.sig"));
    EXPECT_EQ(files(), std::vector<std::string>{"trace.sig"});
    // The last sample is 127, so the shared buffer is expected to hold that line with a bare LF,
    // while the file's lines end in CR LF.
    EXPECT_STREQ(message_buffer, "127\n");
    EXPECT_EQ(ui_double::open_files(), 0);
    // Only the partial file is opened: a missing target has nothing to protect.
    ASSERT_EQ(ui_double::open_calls().size(), 1U);
    EXPECT_EQ(ui_double::open_calls()[0].access_mode, 2);
    EXPECT_EQ(ui_double::open_calls()[0].type, 1);
}

// Recording builds each file in memory: the same bytes as the file written.
TEST_F(WaveformFile, BytesInMemoryAreTheWrittenFileByteForByte) {
    EXPECT_EQ(waveform_file_bytes(KNOWN_SAMPLES, 1, 1.0 / 15, 0.0000001, 128, KNOWN_COUNT),
              read_file(DIAG_TEST_DATA_DIR "/waveform_12_samples.sig"));
    EXPECT_EQ(waveform_file_bytes(KNOWN_SAMPLES, 1, 0.00025, 2.0, 128, 0),
              "5258\r\n1\r\n128\r\n0.00025\r\n2.0\r\n0\r\n");
    // A null sample pointer with a count above 0 gives an empty string, not a header without its
    // samples.
    EXPECT_EQ(waveform_file_bytes(nullptr, 1, 0.00025, 2.0, 128, 3), "");
}

TEST_F(WaveformFile, NoSamplesGiveTheSixHeaderLinesOnly) {
    ASSERT_EQ(write_waveform_file(KNOWN_SAMPLES, 1, 0.00025, 2.0, 128, 0, 0), 0);
    EXPECT_EQ(read_file(target_), "5258\r\n1\r\n128\r\n0.00025\r\n2.0\r\n0\r\n");
}

TEST_F(WaveformFile, LongerOldFileIsReplacedByExactlyTheNewContent) {
    // The old content is far longer than the new one, so writing over it in place without cutting
    // would leave a tail of x behind.
    write_file(target_, std::string(100000, 'x'));
    ASSERT_EQ(write_known(), 0);
    EXPECT_EQ(read_file(target_), read_file(DIAG_TEST_DATA_DIR "/waveform_12_samples.sig"));
    EXPECT_EQ(files(), std::vector<std::string>{"trace.sig"});
    ASSERT_EQ(ui_double::open_calls().size(), 2U);
    EXPECT_EQ(ui_double::open_calls()[1].path, target_.string());
    EXPECT_EQ(ui_double::open_calls()[1].write_action, 1) << "the target is never cut";
}

// A save interrupted earlier (power cut) may have left its partial file.
TEST_F(WaveformFile, LeftoverOfAnInterruptedSaveIsCutAndNeverReachesTheTarget) {
    // Unlike the target, the partial file must be cut on opening, or the rest of these 5000 bytes
    // would follow the 18 new lines and be renamed into place.
    write_file(target_.string() + WAVEFORM_PARTIAL_SUFFIX, std::string(5000, 'x'));
    ASSERT_EQ(write_known(), 0);
    EXPECT_EQ(read_file(target_), read_file(DIAG_TEST_DATA_DIR "/waveform_12_samples.sig"));
    EXPECT_EQ(files(), std::vector<std::string>{"trace.sig"});
    ASSERT_FALSE(ui_double::open_calls().empty());
    EXPECT_EQ(ui_double::open_calls()[0].write_action, 0);
}

TEST_F(WaveformFile, EmptyPathCannotBeOpened) {
    save_path[0] = '\0';
    // The code is the same as for a failed open, but it comes before any open is tried.
    EXPECT_EQ(write_known(), -19);
    EXPECT_TRUE(ui_double::open_calls().empty());
}

struct FailureCase {
    const char* what;
    // Arms the UI double. It must run after SetUp(), whose reset would clear the failure again.
    std::function<void()> arrange;
    // The cases expect -19 for a refused open, -21 for a failed or short write and -22 for a
    // failed close or rename.
    int16_t result;
    int writes; // file_write calls made before the writer stopped
};

class WaveformFileFailure : public WaveformFile,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WaveformFileFailure, OldFileSurvivesIntactAndNoPartialFileIsLeft) {
    const std::string old = "old\r\ncontent\r\n";
    // The old file is written through std::ofstream, so it does not count among the double's
    // opens, and fail_open_at(1) still hits the partial file.
    write_file(target_, old);
    GetParam().arrange();
    EXPECT_EQ(write_known(), GetParam().result);
    EXPECT_EQ(read_file(target_), old);
    EXPECT_EQ(files(), std::vector<std::string>{"trace.sig"});
    // The failing call counts too: a failure at write 12, after 6 header lines and 5 samples,
    // gives 12, while close, second open and rename fail after all 18.
    EXPECT_EQ(ui_double::write_calls(), GetParam().writes);
    EXPECT_EQ(ui_double::open_files(), 0);
}

TEST_P(WaveformFileFailure, WithoutAnOldFileNoFileIsLeft) {
    GetParam().arrange();
    if (std::string(GetParam().what) == "TargetWriteProtected") {
        // A missing target is not opened, so the refusal cannot come.
        EXPECT_EQ(write_known(), 0);
        EXPECT_EQ(files(), std::vector<std::string>{"trace.sig"});
        return;
    }
    EXPECT_EQ(write_known(), GetParam().result);
    EXPECT_TRUE(files().empty());
}

// 18 lines in all: 6 header lines and 12 samples.
INSTANTIATE_TEST_SUITE_P(
    Seam, WaveformFileFailure,
    ::testing::Values(
        FailureCase{"OpenFails", [] { ui_double::fail_open_at(1); }, -19, 0},
        FailureCase{"FirstLineFails", [] { ui_double::fail_write_at(1); }, -21, 1},
        FailureCase{"FirstLineWritesZero", [] { ui_double::fail_write_at(1, 0); }, -21, 1},
        FailureCase{"RealHeaderLineShort", [] { ui_double::short_write_at(4, 1); }, -21, 4},
        FailureCase{"MiddleSampleFails", [] { ui_double::fail_write_at(12); }, -21, 12},
        FailureCase{"LastLineShort", [] { ui_double::short_write_at(18, 2); }, -21, 18},
        FailureCase{"CloseFails", [] { ui_double::fail_close_at(1); }, -22, 18},
        // The second open is the target's: a write-protected file refuses it.
        FailureCase{"TargetWriteProtected", [] { ui_double::fail_open_at(2); }, -19, 18},
        FailureCase{"ReplaceFails", [] { ui_double::fail_rename_at(1); }, -22, 18}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
