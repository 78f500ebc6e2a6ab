// The simulator stopped by a signal while it runs a program: it pulls the
// line like an unplugged adapter, the program ends by itself (offering to
// save what it acquired) and its exit status is passed on; a program that
// does not end is ended hard after a grace, or at once on a second signal.

#include "tests/e2e/run_program.h"
#include "tests/e2e/spawn_headless.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

} // namespace
