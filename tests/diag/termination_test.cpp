// Signals that ask the program to end: the first is only recorded, the
// second removes the file a safe writer has registered and ends the process
// at once with 128 + the signal; the writers register their temporary file
// while it exists, and finish under a pending signal.

#include "platform/termination.h"

#include "diag/file_replace.h"
#include "diag/shared_state.h"
#include "diag/waveform_file.h"
#include "tests/doubles/ui_double.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder and starts with no signal recorded. That record is
// process-wide: one left over would turn the next test's first signal into a second one, which
// ends the process.
class Termination : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        ui_double::reset();
        reset_termination();
        dir_ = make_scratch_dir("dravik-termination-");
        // With an empty path, dir_ / name would be a plain relative name and the files would land
        // in the current directory. A fatal failure here keeps the test body from running.
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(install_termination_handlers(), 0);
    }
    void TearDown() override {
        reset_termination();
        fs::remove_all(dir_);
    }

    // The order of a directory listing is unspecified. The callers expect one name or none, so it
    // is not sorted, and a leftover temporary file shows up as an extra name.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
    // The stream is a temporary that is closed at the end of its statement, so the contents are on
    // file before the path is returned.
    fs::path make_file(const std::string& name) const {
        std::ofstream(dir_ / name) << "partial";
        return dir_ / name;
    }

    fs::path dir_;
};

TEST_F(Termination, TheFirstSignalIsOnlyRecorded) {
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        // Clears the recorded signal but leaves the handlers working. Without it the second
        // round's signal would count as a second one and end the test program.
        reset_termination();
        ASSERT_EQ(termination_signal(), 0);
        raise(s);
        EXPECT_EQ(termination_signal(), s); // and this process goes on
        // For example, SIGTERM is 15 and gives 143, the value shells use for a process ended by
        // that signal.
        EXPECT_EQ(termination_status(s), 128 + s);
    }
    EXPECT_STREQ(termination_signal_name(SIGTERM), "SIGTERM");
    EXPECT_STREQ(termination_signal_name(SIGINT), "SIGINT");
    EXPECT_STREQ(termination_signal_name(SIGHUP), "SIGHUP");
}

struct SecondSignalCase {
    const char* name;
    int first;
    int second;
    bool forget; // the writer was done with its file before the signals
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// its raw bytes.
void PrintTo(const SecondSignalCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondSignal : public Termination, public ::testing::WithParamInterface<SecondSignalCase> {};

TEST_P(SecondSignal, EndsAtOnceWithItsStatusRemovingOnlyARegisteredFile) {
    const SecondSignalCase& c = GetParam();
    // The file is made in the parent, so it can still be looked for after the child has ended.
    const fs::path partial = make_file("trace.sig.part");
    // The status must come from the second signal: SIGINT then SIGHUP gives 129, not 130. The
    // pattern "^$" demands an empty stderr, so surviving both signals fails on the printed text as
    // well as on the status.
    EXPECT_EXIT(
        {
            note_temporary_file(partial.c_str());
            if (c.forget) {
                forget_temporary_file();
            }
            raise(c.first);
            raise(c.second);
            std::fputs("still running", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + c.second), "^$");
    // A file that was still registered must be gone, and a forgotten one must remain, so existence
    // equals the forget field.
    EXPECT_EQ(fs::exists(partial), c.forget);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondSignal,
    ::testing::Values(SecondSignalCase{"TermTwiceRemovesTheFile", SIGTERM, SIGTERM, false},
                      SecondSignalCase{"IntThenHupRemovesTheFile", SIGINT, SIGHUP, false},
                      SecondSignalCase{"AForgottenFileIsKept", SIGHUP, SIGINT, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The two ways the program replaces a file: the data file writer (a save)
// and the whole-contents replacement (recording, the log's header).
struct WriterCase {
    const char* name;
    std::function<int16_t(const std::string& target)> write;
};

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

const int16_t SAMPLES[] = {128, 131, 0, 255};

class Writer : public Termination, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(Writer, FinishesUnderAPendingSignalAndForgetsItsFile) {
    const std::string target = (dir_ / "trace.sig").string();
    // Raised before the save starts, so the whole write runs with a signal already recorded and
    // must still complete.
    raise(SIGTERM);
    ASSERT_EQ(GetParam().write(target), 0);
    EXPECT_EQ(files(), std::vector<std::string>{"trace.sig"});
    EXPECT_GT(fs::file_size(target), 0u);
    // With nothing registered, a second signal arriving after the save has no path to remove.
    EXPECT_EQ(noted_temporary_file(), nullptr);
}

TEST_P(Writer, AFailedOpenOrWriteLeavesNoFileAndForgetsIt) {
    const std::string target = (dir_ / "trace.sig").string();
    // The two failures strike at different points: when the file is opened, and after it has been
    // opened but before its contents are complete.
    for (const auto& fail : std::vector<std::function<void()>>{
             [] { ui_double::fail_open_at(1); }, [] { ui_double::fail_write_at(1); }}) {
        // Drops the failure planted by the previous round, so that only this round's is in force.
        ui_double::reset();
        fail();
        EXPECT_NE(GetParam().write(target), 0);
        // The target did not exist before, so an empty folder rules out both a partial target and
        // a leftover temporary file.
        EXPECT_TRUE(files().empty());
        EXPECT_EQ(noted_temporary_file(), nullptr);
    }
}

// The lambdas bring two writers with different parameters to the one call the tests make, with 0
// as success. Another writer can be covered by adding a case here.
INSTANTIATE_TEST_SUITE_P(Writers, Writer,
                         ::testing::Values(WriterCase{"DataFile",
                                                      [](const std::string& target) {
                                                          return write_waveform_file_to(
                                                              target, SAMPLES, 1, 1.0 / 15, 1e-7,
                                                              128, 4, 0);
                                                      }},
                                           WriterCase{"WholeContents",
                                                      [](const std::string& target) {
                                                          return replace_file_contents(target,
                                                                                       "5258\r\n");
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
