// The dravik-sim binary itself: launching a program, passing its exit status
// through, and serving a pseudo-terminal until the program side closes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string SIM = std::string(DRAVIK_BIN_DIR) + "/dravik-sim";

// The caller has to reap pid with wait_exit and close out_fd when stdout was captured.
struct Child {
    pid_t pid = -1;
    int out_fd = -1; // the child's stdout, when captured
};

// Starts args[0] by its path, without a PATH search. args is taken by value because argv needs
// writable strings that stay alive until posix_spawn returns.
Child spawn(std::vector<std::string> args, bool capture_stdout) {
    Child c;
    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture_stdout && pipe(pipefd) == 0) {
        // The pipe's write end becomes the child's stdout, and the read end is closed there
        // because it belongs to the parent.
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    }
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        // A failed spawn leaves pid unspecified, so it is set back to the -1 that callers test
        // for.
        c.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (pipefd[1] >= 0) {
        // The parent must drop its own write end, or reading out_fd would never reach end of file
        // after the child ends.
        close(pipefd[1]);
        c.out_fd = pipefd[0];
    }
    return c;
}

// Exit status as the shell sees it; -1 when the child did not end in time.
int wait_exit(pid_t pid, int timeout_ms = 5000) {
    // Polls every 5 ms, so the default 5000 ms allows 1000 tries. A child ended by SIGTERM (15)
    // gives 128 + 15 = 143.
    for (int waited = 0; waited < timeout_ms; waited += 5) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    // Reaps the killed child so that no zombie is left behind.
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string read_line(int fd, int timeout_ms = 5000) {
    std::string line;
    char ch = 0;
    pollfd p = {fd, POLLIN, 0};
    // Reads one byte at a time so that nothing after the newline is consumed. The timeout applies
    // to each byte, and end of file or a timeout returns what has come so far.
    while (poll(&p, 1, timeout_ms) > 0 && read(fd, &ch, 1) == 1 && ch != '\n') {
        line += ch;
    }
    return line;
}

// Reads until `want` bytes came or the time is up.
std::vector<unsigned char> read_bytes(int fd, std::size_t want, int timeout_ms = 3000) {
    std::vector<unsigned char> got;
    pollfd p = {fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        // Short waits of 50 ms let the loop notice its overall deadline on a silent line. A single
        // read may bring more than want bytes, and the extra ones are returned too.
        if (poll(&p, 1, 50) > 0) {
            unsigned char buf[1024];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            got.insert(got.end(), buf, buf + n);
        }
    }
    return got;
}

TEST(SimLaunch, ExitStatusOfTheProgramIsPassedThrough) {
    struct Case {
        std::string script;
        int status;
    };
    // The shell ends itself with SIGTERM in the fourth case, and the simulator has to report that
    // as 143. The status 42 can't be confused with the 1 that a failed test command gives.
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -TERM $$", 128 + SIGTERM},
        // The program finds the line in DRAVIK_COM2, and it is a terminal.
        {"test -t 0 < \"$DRAVIK_COM2\" && exit 42", 42},
    };
    for (const auto& c : cases) {
        const Child child = spawn({SIM, "--launch", "--", "/bin/sh", "-c", c.script}, false);
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(wait_exit(child.pid), c.status) << c.script;
    }
}

TEST(SimLaunch, ProgramThatCannotStartGives127) {
    const Child child = spawn({SIM, "--launch", "--", "/nonexistent/program"}, false);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(wait_exit(child.pid), 127);
}

TEST(SimCommandLine, BadOptionsExitWith2AndHelpWith0) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{SIM, "--help"}, 0},
        {{SIM}, 2},
        {{SIM, "--pty", "--fault", "bogus"}, 2},
    };
    for (const auto& [args, status] : cases) {
        const Child child = spawn(args, true);
        ASSERT_GT(child.pid, 0);
        // The wanted 1 MiB is never reached, so reading stops at end of file or after 200 ms.
        // Emptying the pipe first keeps a child with much to print from blocking on it while it is
        // waited for.
        read_bytes(child.out_fd, 1 << 20, 200); // drain the help text
        EXPECT_EQ(wait_exit(child.pid), status) << args.back();
        close(child.out_fd);
    }
}

TEST(SimPty, ServesTheLineAndEndsWhenTheProgramSideCloses) {
    const Child sim = spawn({SIM, "--pty"}, true);
    ASSERT_GT(sim.pid, 0);
    const std::string path = read_line(sim.out_fd);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t = {};
    tcgetattr(fd, &t);
    // Raw mode passes bytes on at once and unchanged. Otherwise the terminal could hold them until
    // a newline or echo replies back to the simulator as commands.
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);

    const unsigned char status_request = 240;
    ASSERT_EQ(write(fd, &status_request, 1), 1);
    const auto reply = read_bytes(fd, 23);
    ASSERT_EQ(reply.size(), 23u);
    EXPECT_EQ(reply[0], 240);

    // This close is what ends the simulator, so it has to come before the wait.
    close(fd);
    EXPECT_EQ(wait_exit(sim.pid), 0);
    close(sim.out_fd);
}

TEST(SimPty, HangupFaultClosesTheLine) {
    const Child sim = spawn({SIM, "--pty", "--fault", "hangup-after=1"}, true);
    ASSERT_GT(sim.pid, 0);
    const std::string path = read_line(sim.out_fd);
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const unsigned char hold = 17;
    ASSERT_EQ(write(fd, &hold, 1), 1);
    EXPECT_EQ(read_bytes(fd, 1), std::vector<unsigned char>{17});
    // fd is still open here, so it is the fault that ends the simulator and not the program side
    // closing.
    EXPECT_EQ(wait_exit(sim.pid), 0);
    // The line is gone: reading gives end of file or an error, never data.
    unsigned char b = 0;
    EXPECT_LE(read(fd, &b, 1), 0);
    close(fd);
    close(sim.out_fd);
}

} // namespace
