// The simulator stopped by a signal while it runs a program: it pulls the
// line like an unplugged adapter, the program ends by itself (offering to
// save what it acquired) and its exit status is passed on; a program that
// does not end is ended hard after a grace, or at once on a second signal.
//
// The program itself stopped by a signal: it ends with 128 + the signal,
// its unsaved waveform in a recovery file that it names, no partial file
// left and a recording's log of whole lines, whenever the signal comes; a
// second signal ends it at once.

#include "diag/waveform_reader.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/spawn_headless.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string SIM = std::string(DRAVIK_BIN_DIR) + "/dravik-sim";
const std::string PROGRAM = std::string(DRAVIK_BIN_DIR) + "/dravik";

// Waits (bounded, so that a hang fails instead of blocking) until `done`.
template <typename F> bool within(std::chrono::seconds limit, F done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The exit status as a shell reports it, or -1 when it did not end in time.
int wait_exit(pid_t pid, std::chrono::seconds limit) {
    int status = 0;
    if (!within(limit, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

TEST(SimSignal, PullsTheLineAndTheProgramEndsByItselfWithItsOwnStatus) {
    const std::string dir = make_temp_dir();
    const std::string log = dir + "/sim.log";
    const std::string transcript = dir + "/transcript.txt";
    write_file(dir + "/script.txt", "set 9 0\nsleep 120\nyes\nfile captured.sig\n");
    const pid_t sim = spawn_headless({SIM, "--log", log, "--launch", "--", PROGRAM}, dir,
                                     dir + "/script.txt", transcript);
    ASSERT_GT(sim, 0);
    // Acquiring: a few waveform requests have reached the instrument.
    const bool acquiring = within(std::chrono::seconds(60), [&] {
        const auto bytes = received_bytes(read_file(log));
        return std::count(bytes.begin(), bytes.end(), 244) >= 3;
    });
    kill(sim, SIGTERM);
    ASSERT_TRUE(acquiring);
    EXPECT_EQ(wait_exit(sim, std::chrono::seconds(60)), 0);

    const auto shown = lines_of(read_file(transcript));
    const auto link = std::find(shown.begin(), shown.end(),
                                "message: Serial communication problem! Exiting program!");
    ASSERT_NE(link, shown.end()) << read_file(transcript);
    // At most two popups of the failed exchange before the link message.
    const auto action = std::find(shown.begin(), shown.end(), "action: sleep 120");
    ASSERT_LT(action, link);
    EXPECT_LE(link - action - 1, 2) << read_file(transcript);
    ASSERT_GE(shown.end() - link, 4);
    EXPECT_EQ(link[1],
              "confirm: Connection to the instrument lost!  Save the last waveform ? -> yes");
    EXPECT_EQ(link[2].rfind("file: Select the file name : -> ", 0), 0u) << link[2];
    EXPECT_EQ(shown.back(), "exit: 0");
    const std::string saved = read_file(dir + "/captured.sig");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 506);
    std::filesystem::remove_all(dir);
}

struct HardEnd {
    const char* name;
    int signals;
};

class SimSignalHardEnd : public ::testing::TestWithParam<HardEnd> {};

TEST_P(SimSignalHardEnd, AProgramThatDoesNotEndIsKilledAndItsStatusPassedOn) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/script.txt", "");
    const pid_t sim = spawn_headless({SIM, "--launch", "--", "sleep", "300"}, dir,
                                     dir + "/script.txt", dir + "/transcript.txt");
    ASSERT_GT(sim, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < GetParam().signals; ++i) {
        kill(sim, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(wait_exit(sim, std::chrono::seconds(60)), 128 + SIGKILL);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, SimSignalHardEnd,
                         ::testing::Values(HardEnd{"AfterTheGrace", 1},
                                           HardEnd{"AtASecondSignal", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program on the simulator's line, headless with a script, its
// standard error and state folder kept in its own directory, so that the
// test can signal the program itself.
class SignalledProgram : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const pid_t p : {program_, sim_}) {
            if (p > 0) {
                kill(p, SIGCONT);
                kill(p, SIGKILL);
                waitpid(p, nullptr, 0);
            }
        }
        std::filesystem::remove_all(dir_);
        std::filesystem::remove_all(run_config_home(dir_));
    }

    void start(const std::string& script) {
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
        write_file(dir_ + "/script.txt", script);
        const std::vector<std::string> plain = environment_without({"DRAVIK_"});
        sim_ = spawn_in({"/bin/sh", "-c", "exec \"$0\" --pty --log \"$1\" >\"$2\"", SIM, log(),
                         dir_ + "/pty.txt"},
                        dir_, plain, false);
        ASSERT_GT(sim_, 0);
        std::string pty;
        ASSERT_TRUE(within(std::chrono::seconds(20), [&] {
            pty = read_file(dir_ + "/pty.txt");
            return pty.find('\n') != std::string::npos;
        }));
        pty.resize(pty.find('\n'));
        std::vector<std::string> env =
            environment_without({"DRAVIK_", "XDG_STATE_HOME=", "XDG_CONFIG_HOME="});
        env.push_back("DRAVIK_DISPLAY=headless");
        env.push_back("DRAVIK_SCRIPT=" + dir_ + "/script.txt");
        env.push_back("DRAVIK_TRANSCRIPT=" + dir_ + "/transcript.txt");
        env.push_back("XDG_STATE_HOME=" + dir_ + "/state");
        env.push_back("XDG_CONFIG_HOME=" + run_config_home(dir_));
        program_ = spawn_in({"/bin/sh", "-c", "exec \"$0\" --port \"$1\" 2>\"$2\"", PROGRAM, pty,
                             dir_ + "/err.txt"},
                            dir_, env, false);
        ASSERT_GT(program_, 0);
    }

    std::string log() const { return dir_ + "/sim.log"; }
    bool acquiring() const {
        return within(std::chrono::seconds(60), [&] {
            const auto bytes = received_bytes(read_file(log()));
            return std::count(bytes.begin(), bytes.end(), 244) >= 3;
        });
    }
    int program_exit() {
        const int status = wait_exit(program_, std::chrono::seconds(60));
        program_ = -1;
        return status;
    }
    std::string told() const { return read_file(dir_ + "/err.txt"); }
    std::vector<std::string> shown() const { return lines_of(read_file(dir_ + "/transcript.txt")); }
    std::string folder() const { return dir_ + "/state/dravik"; }
    std::vector<std::string> names_in(const std::string& d) const {
        std::vector<std::string> out;
        if (std::filesystem::exists(d)) {
            for (const auto& e : std::filesystem::directory_iterator(d)) {
                out.push_back(e.path().filename().string());
            }
        }
        return out;
    }

    std::string dir_;
    pid_t sim_ = -1;
    pid_t program_ = -1;
};

// The path the program named on standard error; empty when it named none.
std::string named_recovery_file(const std::string& told, const char* signal_name) {
    const std::string head =
        "dravik: " + std::string(signal_name) + ": unsaved waveform written to ";
    const std::size_t at = told.find(head);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t from = at + head.size();
    return told.substr(from, told.find('\n', from) - from);
}

struct EndingSignal {
    const char* name;
    int signo;
};

void PrintTo(const EndingSignal& s, std::ostream* os) {
    *os << s.name;
}

class ProgramSignal : public SignalledProgram,
                      public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(ProgramSignal, EndsWithItsStatusAndTheUnsavedWaveformInARecoveryFile) {
    start("set 9 0\nsleep 120\n");
    ASSERT_TRUE(acquiring());
    kill(program_, GetParam().signo);
    EXPECT_EQ(program_exit(), 128 + GetParam().signo);

    const std::string path = named_recovery_file(told(), GetParam().name);
    ASSERT_FALSE(path.empty()) << told();
    const auto files = names_in(folder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(folder() + "/" + files[0], path);
    WaveformFileData data;
    WaveformReadError error;
    ASSERT_EQ(read_waveform_file(path, data, error), WAVEFORM_READ_OK) << error.text;
    EXPECT_EQ(data.samples.size(), 500u);
    EXPECT_EQ(shown().back(), "exit: " + std::to_string(128 + GetParam().signo));
    // The line was let go: the simulator ends once its other side is closed.
    EXPECT_EQ(wait_exit(sim_, std::chrono::seconds(30)), 0);
    sim_ = -1;
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignal,
                         ::testing::Values(EndingSignal{"SIGTERM", SIGTERM},
                                           EndingSignal{"SIGINT", SIGINT},
                                           EndingSignal{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

class SignalAtAnyMoment : public SignalledProgram, public ::testing::WithParamInterface<int> {};

TEST_P(SignalAtAnyMoment, LeavesNoPartialFileAndTheLogOfWholeLines) {
    start("set 9 0\nmenu 5\nfile rec.sig\nsleep 120\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
    kill(program_, SIGTERM);
    EXPECT_EQ(program_exit(), 128 + SIGTERM);

    std::set<std::string> recorded;
    for (const std::string& name : names_in(dir_)) {
        const bool known = name == "script.txt" || name == "transcript.txt" || name == "sim.log" ||
                           name == "pty.txt" || name == "err.txt" || name == "state" ||
                           name == "rec-measurements.csv";
        const bool data =
            name.size() == 13 && name.rfind("rec-", 0) == 0 && name.compare(9, 4, ".sig") == 0;
        EXPECT_TRUE(known || data) << "left behind: " << name;
        if (data) {
            recorded.insert(name);
        }
    }
    for (const std::string& name : recorded) {
        WaveformFileData file;
        WaveformReadError error;
        EXPECT_EQ(read_waveform_file(dir_ + "/" + name, file, error), WAVEFORM_READ_OK)
            << name << ": " << error.text;
    }
    const std::string log_text = read_file(dir_ + "/rec-measurements.csv");
    if (!log_text.empty()) {
        EXPECT_EQ(log_text.back(), '\n');
        const auto lines = lines_of(log_text);
        EXPECT_EQ(lines.size(), recorded.size() + 1) << log_text;
        for (const std::string& line : lines) {
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 11) << line;
        }
    }
    for (const std::string& name : names_in(folder())) {
        EXPECT_EQ(name.rfind("recovery-", 0), 0u) << "left behind: " << name;
        EXPECT_EQ(folder() + "/" + name, named_recovery_file(told(), "SIGTERM"));
    }
}

INSTANTIATE_TEST_SUITE_P(DelaysMs, SignalAtAnyMoment,
                         ::testing::Values(200, 500, 1000, 1500, 2000));

TEST_F(SignalledProgram, ASecondSignalEndsAtOnceWithoutTheFirstOnesEnd) {
    start("set 9 0\nsleep 120\n");
    ASSERT_TRUE(acquiring());
    // A stalled instrument holds the program in an exchange for about a
    // second: the first signal's end comes only after it, the second's
    // at once.
    kill(sim_, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(program_, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(program_, SIGTERM);
    EXPECT_EQ(program_exit(), 128 + SIGTERM);
    EXPECT_TRUE(names_in(folder()).empty());
    EXPECT_EQ(told(), "");
    const auto lines = shown();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("exit:", 0), std::string::npos) << lines.back();
}

} // namespace
