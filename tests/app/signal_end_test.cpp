// The program's end after a signal: the unsaved waveform is written as a
// save would write it to a recovery file in the state folder, a recording
// stops, the line is closed; a pending signal ends the event loop without a
// question or another exchange.

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/signal_end.h"
#include "diag/waveform_reader.h"
#include "platform/termination.h"
#include "tests/app/app_fixture.h"
#include "tests/env_var.h"

namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    // nullopt leaves the variable unset, while an empty string sets it to nothing; both must lead
    // on to HOME.
    std::optional<std::string> state_home;
    std::optional<std::string> home;
    // Empty when neither variable gives an absolute path.
    std::string folder;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class RecoveryFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RecoveryFolder, IsTheStateFolderThatCanBeUsed) {
    // Named objects, so that both are still alive when recovery_folder reads the environment.
    const EnvironmentValue state("XDG_STATE_HOME", GetParam().state_home);
    const EnvironmentValue home("HOME", GetParam().home);
    EXPECT_EQ(recovery_folder(), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RecoveryFolder,
    ::testing::Values(
        FolderCase{"StateHome", "/var/st", "/home/u", "/var/st/dravik"},
        FolderCase{"RelativeStateHome", "st", "/home/u", "/home/u/.local/state/dravik"},
        FolderCase{"EmptyStateHome", "", "/home/u", "/home/u/.local/state/dravik"},
        FolderCase{"OnlyHome", std::nullopt, "/home/u", "/home/u/.local/state/dravik"},
        FolderCase{"RelativeHome", std::nullopt, "u", ""},
        FolderCase{"Neither", std::nullopt, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every test here starts with one acquired waveform that is not saved, which is the state in which
// a signal has something to rescue.
class SignalEnd : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        char pattern[] = "/tmp/dravik-signal-end-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern is a writable array
        // and is read only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The folder named here does not exist yet; a test that finds it later knows that the
        // program made it.
        state_home_.emplace("XDG_STATE_HOME", (dir_ / "state").string());
        instrument(running_status());
        start();
        run_acquisition_cycle(state);
        // With a saved waveform nothing would be written, and the tests below would fail for the
        // wrong reason.
        ASSERT_FALSE(state.data_saved);
    }
    void TearDown() override {
        // A signal left pending would end the next test's event loop at once.
        reset_termination();
        state_home_.reset();
        fs::remove_all(dir_);
        AppTest::TearDown();
    }

    fs::path folder() const { return dir_ / "state" / "dravik"; }
    // The folder is checked first because directory_iterator throws on a missing one; no folder
    // gives an empty list. The order of the entries is not defined.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        if (fs::exists(folder())) {
            for (const auto& e : fs::directory_iterator(folder())) {
                out.push_back(e.path());
            }
        }
        return out;
    }

    fs::path dir_;
    std::optional<EnvironmentValue> state_home_;
};

TEST_F(SignalEnd, WritesTheUnsavedWaveformAsASaveWouldStopsTheRecordingAndClosesTheLine) {
    // As the recording entry leaves it.
    state.recording.active = true;
    state.recording.base = (dir_ / "rec").string();
    // The check mark is set by hand so that its removal can be seen at the end.
    ui_set_menu_item_checked(state.menu_bar, MENU_RECORD_WAVEFORMS, 1);
    testing::internal::CaptureStderr();
    // 128 plus the signal number is the shell's way to report a death by signal: SIGTERM is 15, so
    // 143.
    EXPECT_EQ(end_after_signal(state, SIGTERM), 128 + SIGTERM);
    const std::string told = testing::internal::GetCapturedStderr();

    const auto written = files();
    ASSERT_EQ(written.size(), 1u);
    const std::string path = written[0].string();
    EXPECT_EQ(told, "dravik: SIGTERM: unsaved waveform written to " + path + "\n");
    // rfind with position 0 looks only at the start, so this asks for the prefix.
    EXPECT_EQ(written[0].filename().string().rfind("recovery-", 0), 0u) << path;
    EXPECT_EQ(written[0].extension(), ".sig");
    struct stat st = {};
    ASSERT_EQ(stat(folder().c_str(), &st), 0);
    // The mask drops the file type bits; what is left must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    WaveformFileData data;
    WaveformReadError error;
    ASSERT_EQ(read_waveform_file(path, data, error), WAVEFORM_READ_OK) << error.text;
    const RecordScales scales = panel_scales(state.panel);
    EXPECT_EQ(data.first_header, FILE_HEADER_FIRST);
    EXPECT_EQ(data.second_header, FILE_HEADER_SECOND);
    // The file holds decimal text, so the scales come back rounded: 1/15 written as 0.066667 is
    // off by about 3e-7.
    EXPECT_NEAR(data.vertical_scale, scales.volts_per_count, 1e-6);
    EXPECT_NEAR(data.sampling_interval, scales.delta_t_s, 1e-9);
    // Only the first SAVED_SAMPLES of the record go into a file.
    EXPECT_EQ(data.samples,
              std::vector<int16_t>(state.samples.begin(), state.samples.begin() + SAVED_SAMPLES));

    EXPECT_FALSE(state.recording.active);
    EXPECT_FALSE(ui_double::menu_item_checked(MENU_RECORD_WAVEFORMS));
    EXPECT_FALSE(line.is_open());
}

TEST_F(SignalEnd, WritesNothingWhenTheWaveformWasSaved) {
    state.data_saved = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(end_after_signal(state, SIGHUP), 128 + SIGHUP);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Not even the folder is made when there is nothing to write.
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_FALSE(line.is_open());
}

TEST_F(SignalEnd, RecoveryFilesWrittenInOneSecondDoNotReplaceEachOther) {
    // A set drops equal paths, so three entries prove three names, although the calls usually fall
    // in the same second.
    std::set<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.insert(write_recovery_file(state));
    }
    // An empty path is how a failed write shows.
    EXPECT_EQ(paths.count(""), 0u);
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(SignalEnd, APendingSignalEndsTheLoopWithoutAQuestionOrAnExchange) {
    ASSERT_EQ(install_termination_handlers(), 0);
    // raise returns only after the handler has run, so the signal is already noted on the next
    // line.
    raise(SIGINT);
    ASSERT_EQ(termination_signal(), SIGINT);
    // Called for its effect: it moves the mark past the bytes of start-up, so the later call sees
    // only new ones.
    sent_since_mark();
    const std::size_t shown = ui_double::popups().size();
    // With no request to quit, the signal alone can end the loop.
    state.quit_requested = false;
    run_event_loop(state); // returns: the signal ends it
    // Unsaved data and a request to quit would normally bring up the question; the pending signal
    // must keep it away.
    state.quit_requested = true;
    run_event_pass(state); // no "Data not saved" question
    EXPECT_TRUE(sent_since_mark().empty());
    EXPECT_EQ(ui_double::popups().size(), shown);
    // The waveform still counts as unsaved, so end_after_signal can still write it.
    EXPECT_FALSE(state.data_saved);
}

} // namespace
