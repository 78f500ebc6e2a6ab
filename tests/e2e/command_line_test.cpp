// The installed tools as a user meets them: their command lines, the
// display settings checked before the window opens, a run without a
// display, one program at a time on a serial port, the port listing and the
// port chooser.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "dravik_version.h"
#include "tests/e2e/run_program.h"

// Runs the built programs as separate processes and judges them from outside, by exit status,
// output streams and the files they write. One-shot command lines go through run(), which starts a
// Child and collects its output with finish(). The serial tests keep several Child objects alive
// at once: a simulator prints its pseudo-terminal's path as its first line, and that path must be
// read before a program can be pointed at it. headless() supplies such a program with a script to
// act out and a transcript path, and the tests search the transcript afterwards. Each serial test
// works in its own temporary directory, so settings, transcripts and captures of different tests
// do not mix.
extern char** environ;

namespace {

// Gives the absolute location of something in the build's output directory. It serves for the
// tools and also for the fonts directory that headless() passes on.
std::string built(const std::string& name) {
    return std::string(DRAVIK_BIN_DIR) + "/" + name;
}

// What finish() brings back from one process: both streams are kept apart, so a test can tell on
// which of them a message came.
struct Captured {
    int status = -1; // exit status; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// This process's environment without display, settings folder and DRAVIK_
// variables.
std::vector<std::string> plain_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        // Each test is for a prefix at position 0. The names ending in '=' drop exactly one
        // variable, while DRAVIK_ without it drops the whole family, so nothing set in the
        // developer's shell or desktop session can change an outcome.
        if (v.rfind("DRAVIK_", 0) != 0 && v.rfind("DISPLAY=", 0) != 0 &&
            v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
            v.rfind("XDG_CONFIG_HOME=", 0) != 0) {
            env.push_back(v);
        }
    }
    return env;
}

// Owns one child process and the read ends of its two output pipes. pid_ is above zero only while
// there is a process to signal and reap; finish() sets it back to -1. Copying is disabled because
// two owners would kill the same process and close the same descriptors twice.
class Child {
  public:
    // Starts `args` in `dir` with `env` added to plain_environment(); stdin
    // is /dev/null, stdout and stderr are kept. The settings file is
    // `dir`/.config/dravik/dravik.conf, never the user's own.
    Child(std::vector<std::string> args, const std::vector<std::string>& env,
          const std::string& dir = "/tmp") {
        std::vector<std::string> environment = plain_environment();
        environment.push_back("XDG_CONFIG_HOME=" + dir + "/.config");
        // The caller's entries can be relied on because plain_environment() has already removed
        // inherited variables of the same families; an inherited DISPLAY, for example, would
        // otherwise stand ahead of the one a test passes.
        environment.insert(environment.end(), env.begin(), env.end());
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        // Close-on-exec keeps the pipe ends out of every other child. A simulator that inherited a
        // write end would hold the pipe open, and finish() on this child would not see the end of
        // its output. On failure pid_ stays -1, which started() reports.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child changes directory before it runs, so relative names in a script, such as "file
        // capture.sig", land in `dir`. The program path must therefore be absolute, as built() is
        // expected to give it.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // The duplicates on descriptors 1 and 2 do not carry the close-on-exec flag, so they
        // survive into the program while the original pipe ends are closed there.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        // argv holds pointers into the strings of `args`, and envp below does the same with
        // `environment`. Neither vector may change until posix_spawn has returned. `args` is taken
        // by value because argv needs writable characters.
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // posix_spawn returns an error number rather than setting errno, and on failure the
        // content of pid_ is unspecified, so it is put back to -1. The path is used as given,
        // without a search through PATH.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copies of the write ends. While one is open, reading never
        // reports the end of the stream, and finish() would run to its time limit every time.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    // Covers a test that leaves early through a failed ASSERT, and simulators that are still
    // running at the end of a test. The waitpid after the kill keeps no zombie behind.
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Asks the process to end but does not wait for it. Call it before finish(), which then
    // collects the rest of the output and reaps the process.
    void stop() const { kill(pid_, SIGTERM); }

    // Reads its output until it ends (bounded: killed after `limit_s`).
    Captured finish(int limit_s = 30) {
        Captured c;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
        bool out_open = true;
        bool err_open = true;
        while ((out_open || err_open) && std::chrono::steady_clock::now() < deadline) {
            // Both streams are watched together, because a child that fills one pipe while the
            // parent waits on the other would block. The 100 ms limit makes the loop look at the
            // deadline again even when nothing is written.
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            poll(fds, 2, 100);
            // The short circuit stops reading a stream once it has ended; the loop goes on until
            // the other one has ended too.
            out_open = out_open && drain(out_, c.out);
            err_open = err_open && drain(err_, c.err);
        }
        int status = 0;
        // A stream still open here means the deadline passed, so the process is killed. It then
        // counts as ended by a signal, WIFEXITED is false, and status keeps its -1, which no
        // expected exit status equals.
        if (out_open || err_open) {
            kill(pid_, SIGKILL);
        }
        if (waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) {
            c.status = WEXITSTATUS(status);
        }
        // The process has been reaped and its number may be given to another one, so the
        // destructor must not signal it.
        pid_ = -1;
        return c;
    }

    // The first line of its output (bounded wait).
    std::string first_line() {
        // Whatever was read beyond the newline is dropped with this local string and does not show
        // up in a later finish(). After a timeout or an early end the result is the text so far,
        // possibly empty, which is why callers check it for "/dev/pts/" before use.
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (text.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd fd = {out_, POLLIN, 0};
            if (poll(&fd, 1, 100) > 0 && !drain(out_, text)) {
                break;
            }
        }
        return text.substr(0, text.find('\n'));
    }

  private:
    // False at the end of the stream.
    static bool drain(int fd, std::string& into) {
        // The zero timeout makes sure that the read below cannot block. Nothing ready counts as
        // still open, so true means "ask again", not "data arrived".
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) {
            return true;
        }
        char buf[4096];
        // One call takes at most 4096 bytes; longer output is gathered over repeated calls. A
        // closed pipe also counts as ready, and read then returns 0, which reports the end. A read
        // error is treated the same way.
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Runs one tool to its end in /tmp, for cases that need no directory of their own. Files in the
// arguments must therefore be given with their full paths.
Captured run(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    Child child(std::move(args), env);
    EXPECT_TRUE(child.started());
    return child.finish();
}

enum class Stream { out, err };

// One row of the command-line table. `fragment` may stand anywhere in the chosen stream, so a row
// can pin down a whole message or just its telling part.
struct LineCase {
    std::vector<std::string> args; // args[0] names a built tool
    std::vector<std::string> env;
    Stream stream;
    int status;
    std::string fragment;
};

// Taken from the version header, so that the expected --version lines follow a version change
// without an edit here.
const std::string VERSION = DRAVIK_VERSION;
const std::string DRAVIK_USAGE =
    "usage: dravik [--port DEVICE] [--list-ports] [--help] [--version]\n";

// Goes through a table of command lines, each with the stream, exit status and text it must
// produce. In these rows usage errors end with 2, while help, version and successful conversions
// end with 0.
TEST(CommandLines, EveryToolAnswersItsOptionsOnTheRightStreamWithItsStatus) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/panel.json", R"({"panels": [{"size": [200, 100], "controls": []}]})");
    const LineCase cases[] = {
        {{"dravik", "--help"}, {}, Stream::out, 0, DRAVIK_USAGE + "\nRemote control"},
        {{"dravik", "-h"}, {}, Stream::out, 0, "--list-ports"},
        {{"dravik", "--version"}, {}, Stream::out, 0, "dravik " + VERSION + "\n"},
        {{"dravik", "--frobnicate"},
         {},
         Stream::err,
         2,
         "dravik: unknown option '--frobnicate' (see --help)\n" + DRAVIK_USAGE},
        {{"dravik", "-x"}, {}, Stream::err, 2, "dravik: unknown option '-x' (see --help)\n"},
        {{"dravik", "--port"},
         {},
         Stream::err,
         2,
         "dravik: option '--port' needs a value\n" + DRAVIK_USAGE},
        {{"dravik", "--port="}, {}, Stream::err, 2, "--port needs a device"},
        {{"dravik", "--version=2"}, {}, Stream::err, 2, "option '--version' takes no value"},
        {{"dravik", "COM2"}, {}, Stream::err, 2, "dravik: unexpected argument 'COM2'\n"},
        {{"dravik"},
         {"DRAVIK_DISPLAY=teletype"},
         Stream::err,
         2,
         "dravik: DRAVIK_DISPLAY=teletype is not a display; use window or headless\n"},
        {{"dravik"},
         {"DRAVIK_DISPLAY=headless", "DRAVIK_VIDEO_MODE=13"},
         Stream::err,
         2,
         "DRAVIK_VIDEO_MODE=13 is not a display mode; use one of 8, 16, 23,"},
        {{"dravik"},
         {"DRAVIK_VIDEO_MODE=72x"},
         Stream::err,
         2,
         "DRAVIK_VIDEO_MODE=72x is not a display mode"},
        {{"dravik"},
         {"DRAVIK_SCALE=0"},
         Stream::err,
         2,
         "DRAVIK_SCALE=0 is not a window scale; use 1 to 16 or fit\n"},
        {{"dravik-sim", "--version"}, {}, Stream::out, 0, "dravik-sim " + VERSION + "\n"},
        {{"dravik-sim", "--help"}, {}, Stream::out, 0, "Usage: dravik-sim"},
        {{"dravik-sim", "--pty", "--bogus"},
         {},
         Stream::err,
         2,
         "unknown option '--bogus' (see --help)\nUsage: dravik-sim"},
        {{"dravik-sim", "--baud"}, {}, Stream::err, 2, "option --baud needs a value"},
        {{"dravik-uirc", "--help"}, {}, Stream::out, 0, "usage: dravik-uirc"},
        {{"dravik-uirc", "--version"}, {}, Stream::out, 0, "dravik-uirc " + VERSION + "\n"},
        {{"dravik-uirc", "--bogus"},
         {},
         Stream::err,
         2,
         "dravik-uirc: unknown option '--bogus' (see --help)\nusage:"},
        {{"dravik-uirc", "-o", dir + "/a.UIR", dir + "/panel.json"}, {}, Stream::err, 0, ""},
        {{"dravik-uirc", "-o" + dir + "/b.UIR", dir + "/panel.json"}, {}, Stream::err, 0, ""},
        {{"dravik-uirc", dir + "/panel.json", "--output=" + dir + "/c.UIR"},
         {},
         Stream::err,
         0,
         ""},
    };
    for (const LineCase& c : cases) {
        std::vector<std::string> args = c.args;
        // Only the copy gets the full path; the failure message below is put together from the
        // row's short names.
        args[0] = built(args[0]);
        const Captured r = run(args, c.env);
        std::string what;
        for (const auto& a : c.args) {
            what += a + " ";
        }
        for (const auto& e : c.env) {
            what += "[" + e + "] ";
        }
        EXPECT_EQ(r.status, c.status) << what << r.err;
        const std::string& text = c.stream == Stream::out ? r.out : r.err;
        // The stream the row does not name is checked as well, so a message printed on both
        // streams or on the wrong one fails the row.
        const std::string& other = c.stream == Stream::out ? r.err : r.out;
        EXPECT_NE(text.find(c.fragment), std::string::npos) << what << "\n" << text;
        EXPECT_EQ(other, "") << what;
    }
    // The three conversions give the output name in different forms: "-o FILE", "-oFILE", and
    // "--output=FILE" after the input. Each wrote its own file, so a form that was not understood
    // shows up by name.
    for (const char* out : {"a.UIR", "b.UIR", "c.UIR"}) {
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + out)) << out;
    }
    std::filesystem::remove_all(dir);
}

// Relies on plain_environment() having removed DISPLAY and WAYLAND_DISPLAY; otherwise the program
// could open a real window on a developer's machine. This refusal ends with 1, unlike the 2 of a
// wrong option.
TEST(CommandLines, WithoutADisplayTheWindowIsRefusedWithWhatToDo) {
    const Captured r = run({built("dravik")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dravik: no display: DISPLAY is not set; for scripted runs set "
                     "DRAVIK_DISPLAY=headless\n");
    EXPECT_EQ(r.out, "");
    // A display that is named but not there is said to be so, never
    // replaced by a window nobody sees.
    const Captured gone = run({built("dravik")}, {"DISPLAY=:4095"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("dravik: no display: cannot open DISPLAY=:4095 ("), std::string::npos)
        << gone.err;
}

// A pseudo-terminal pair whose slave side the test can name.
struct Pty {
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The slave side can be opened only after grantpt and unlockpt. If a step fails, `path`
        // stays empty, which a test can check before using the pair.
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            path = ptsname(master);
        }
    }
    ~Pty() { close(master); }
    // Must stay open as long as the slave is in use, since closing the master hangs the line up.
    int master = -1;
    std::string path;
};

// Writes the script and returns the environment for a run without a window. `name` keeps the files
// of several programs in one directory apart; `dir` must exist and outlive the run.
std::vector<std::string> headless(const std::string& dir, const std::string& name,
                                  const std::string& script) {
    write_file(dir + "/" + name + ".script", script);
    return {"DRAVIK_DISPLAY=headless", "DRAVIK_SCRIPT=" + dir + "/" + name + ".script",
            "DRAVIK_TRANSCRIPT=" + dir + "/" + name + ".transcript",
            "DRAVIK_FONT_DIR=" + built("fonts")};
}

// Three programs meet on one simulated line: the first holds it, the second is refused while the
// first still runs, and the third is admitted once the first has gone.
TEST(SerialPortUse, ASecondProgramIsRefusedWhileTheFirstHoldsThePortAndAdmittedAfter) {
    const std::string dir = make_temp_dir();
    Child sim({built("dravik-sim"), "--pty"}, {});
    const std::string line = sim.first_line();
    ASSERT_EQ(line.rfind("/dev/pts/", 0), 0u) << line;
    // Keeps the line up between the programs' runs (the simulator ends when
    // the last opener closes it); it takes no lock and reads nothing.
    const int keeper = open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(keeper, 0);

    Child first({built("dravik"), "--port", line}, headless(dir, "first", "sleep 60\n"), dir);
    const std::string first_transcript = dir + "/first.transcript";
    // Waits up to 30 s, 300 rounds of 100 ms, for the first program to reach its script. Starting
    // the second one sooner would leave open which of them gets the port.
    for (int i = 0;
         i < 300 && read_file(first_transcript).find("action: sleep") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(read_file(first_transcript).find("action: sleep 60"), std::string::npos)
        << "the first program did not start";

    // The single "cancel" answers the port chooser that follows the refusal. The first program's
    // 60 s sleep is there to outlast this run.
    Child second({built("dravik"), "--port", line}, headless(dir, "second", "cancel\n"), dir);
    const Captured refused = second.finish();
    EXPECT_NE(refused.err.find("cannot open " + line + ": "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("held by another program"), std::string::npos) << refused.err;
    // Our menu bar: one message that names the device and who holds it,
    // then the port chooser; no questions about a line that never opened.
    const std::string told = read_file(dir + "/second.transcript");
    EXPECT_NE(told.find("message: The serial port cannot be opened:\\n" + line +
                        "\\nDevice or resource busy.\\nIt is held by "),
              std::string::npos)
        << told;
    EXPECT_NE(told.find(" (dravik)"), std::string::npos) << told;
    EXPECT_NE(told.find("port: cancel\n"), std::string::npos) << told;
    EXPECT_EQ(told.find("confirm:"), std::string::npos) << told;

    first.stop();
    // Waits until the first program is really gone. The signal alone does not release the port,
    // and the third program could still find it held.
    first.finish();
    // --port wins over the environment's device.
    std::vector<std::string> env = headless(dir, "third", "menu 768\nyes\n");
    // This device does not exist, so if it were preferred over --port the third program could not
    // open its line.
    env.push_back("DRAVIK_COM2=/nonexistent/tty");
    Child third({built("dravik"), "--port", line}, env, dir);
    const Captured admitted = third.finish();
    EXPECT_EQ(admitted.status, 0) << admitted.err;
    EXPECT_EQ(admitted.err.find("cannot open"), std::string::npos) << admitted.err;
    EXPECT_EQ(read_file(dir + "/third.transcript").find("not found"), std::string::npos);

    close(keeper);
    sim.stop();
    sim.finish();
    std::filesystem::remove_all(dir);
}

TEST(SerialPortUse, ListingShowsLinksDevicesPermissionAndHolders) {
    namespace fs = std::filesystem;
    const std::string dev = make_temp_dir();
    Pty free_line;
    Pty held_line;
    ASSERT_FALSE(free_line.path.empty());
    ASSERT_FALSE(held_line.path.empty());
    fs::create_directories(dev + "/serial/by-id");
    fs::create_symlink(free_line.path, dev + "/ttyUSB10");
    // ttyUSB10 and ttyUSB2 lead to the same line and differ only in number. The expected text has
    // 2 before 10, which a plain comparison of the names would turn round.
    fs::create_symlink(free_line.path, dev + "/ttyUSB2");
    fs::create_symlink(held_line.path, dev + "/ttyACM0");
    fs::create_symlink("/nonexistent/tty", dev + "/ttyACM1");
    // The target is relative to the link's own directory: from serial/by-id two steps up lead back
    // to `dev`, then through ttyUSB2 to the free line. The listing has to show that final path.
    fs::create_symlink("../../ttyUSB2", dev + "/serial/by-id/usb-Fake_Serial_A1-if00-port0");
    // Neither this name nor "console" appears in the expected listing; a looser name match would
    // add a line and fail the comparison.
    write_file(dev + "/ttyUSBx", "not a device name");
    write_file(dev + "/console", "not a serial device");
    // Another program holds this one.
    const int holder = open(held_line.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock belongs to this open descriptor and lasts until it is closed. LOCK_NB makes an
    // unexpected conflict fail at once instead of hanging the test.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    const Captured r = run({built("dravik"), "--list-ports"}, {"DRAVIK_DEV_DIR=" + dev});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expected =
        dev + "/serial/by-id/usb-Fake_Serial_A1-if00-port0 -> " + free_line.path +
        ": may open, free\n" + dev + "/ttyACM0: may open, held by another program\n" + dev +
        "/ttyACM1: may not open (No such file or directory), free\n" + dev +
        "/ttyUSB2: may open, free\n" + dev + "/ttyUSB10: may open, free\n";
    EXPECT_EQ(r.out, expected);

    close(holder);
    // Seen from the "serial" folder there is nothing but the by-id directory, so this covers the
    // empty listing.
    const Captured none =
        run({built("dravik"), "--list-ports"}, {"DRAVIK_DEV_DIR=" + dev + "/serial"});
    EXPECT_EQ(none.out, "no serial devices found\n");
    fs::remove_all(dev);
}

// The samples of a saved data file (the lines after its six header lines).
std::vector<int> saved_samples(const std::string& path) {
    std::ifstream in(path);
    std::vector<int> samples;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        // Lines are counted from 0, so index 6 is the first sample and a file of 506 lines gives
        // 500 samples. std::stoi stops at a carriage return at the end of a line. A file that
        // cannot be opened gives an empty result.
        if (n >= 6 && !line.empty()) {
            samples.push_back(std::stoi(line));
        }
    }
    return samples;
}

// One scripted session tries a missing port and a held one, cancels, then switches to a second
// simulator and saves a capture. A later start without --port must find the chosen device again.
TEST(PortChooser, RefusesAMissingAndAHeldPortKeepingTheFirstThenSwitchesMidAcquisition) {
    namespace fs = std::filesystem;
    const std::string dir = make_temp_dir();
    const std::string dev = dir + "/dev";
    fs::create_directories(dev);
    // Two instruments told apart by their timebase and by their signal's
    // level: the first low on the screen, the second high. Both acquire.
    Child first_sim({built("dravik-sim"), "--pty", "--log", dir + "/first.log",
                     "--status=08008F10066402000000000000000000000000000000",
                     "--signal=square,100,0.2,-2,0"},
                    {});
    Child second_sim({built("dravik-sim"), "--pty", "--log", dir + "/second.log",
                      "--status=0C008F10066402000000000000000000000000000000",
                      "--signal=square,100,0.2,2,0"},
                     {});
    const std::string first_line = first_sim.first_line();
    const std::string second_line = second_sim.first_line();
    ASSERT_EQ(first_line.rfind("/dev/pts/", 0), 0u) << first_line;
    ASSERT_EQ(second_line.rfind("/dev/pts/", 0), 0u) << second_line;
    // A line this test holds in exclusive use only: no lock anybody sees.
    Pty held_line;
    const int holder = open(held_line.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // After this call further opens of the line fail with EBUSY for unprivileged processes,
    // although no flock is taken. The chooser must therefore learn of the conflict from the open
    // itself.
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
    fs::create_symlink(first_line, dev + "/ttyUSB0");
    fs::create_symlink(second_line, dev + "/ttyUSB1");
    fs::create_symlink(held_line.path, dev + "/ttyACM0");
    fs::create_symlink("/nonexistent/tty", dev + "/ttyACM1");

    // The two refused ports are answers to the same chooser, which "cancel" then closes. The first
    // "values" shows which instrument is still in use, the second one what the switch brought.
    std::vector<std::string> env = headless(dir, "chooser",
                                            "sleep 0.8\n"
                                            "menu 266\n"
                                            "port " +
                                                dev +
                                                "/ttyACM1\n"
                                                "port " +
                                                dev +
                                                "/ttyACM0\n"
                                                "cancel\n"
                                                "values\n"
                                                "sleep 0.8\n"
                                                "menu 266\n"
                                                "port " +
                                                dev +
                                                "/ttyUSB1\n"
                                                "sleep 1\n"
                                                "values\n"
                                                "menu 1\n"
                                                "file capture.sig\n"
                                                "menu 768\n"
                                                "yes\n");
    env.push_back("DRAVIK_DEV_DIR=" + dev);
    Child program({built("dravik"), "--port", first_line}, env, dir);
    const Captured ran = program.finish(60);
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string told = read_file(dir + "/chooser.transcript");

    // The held line is shown held, by this test.
    EXPECT_NE(told.find("port list: " + dev + "/ttyACM0: may open, held by " +
                        std::to_string(getpid()) + " ("),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("port list: " + dev + "/ttyUSB1: may open, free\n"), std::string::npos)
        << told;
    // Both refusals are said on the popup, and the first instrument stays:
    // its timebase is still shown.
    EXPECT_NE(told.find("port: " + dev +
                        "/ttyACM1 -> failed: The serial port cannot be "
                        "opened:\\n" +
                        dev + "/ttyACM1\\nNo such file or directory."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("port: " + dev +
                        "/ttyACM0 -> failed: The serial port cannot be "
                        "opened:\\n" +
                        dev + "/ttyACM0\\nDevice or resource busy.\\nIt is held by " +
                        std::to_string(getpid())),
              std::string::npos)
        << told;
    // The position of the cancel divides the transcript. Searching from here on keeps values or
    // questions of the earlier part from satisfying the checks below.
    const size_t cancelled = told.find("port: cancel\n");
    ASSERT_NE(cancelled, std::string::npos) << told;
    // The first byte of each simulator's --status tells them apart in setting 1: 08 is shown as 8
    // and 0C as 12, so 8 here means that the first instrument was kept.
    const size_t first_values = told.find("values: 1=8 ", cancelled);
    EXPECT_NE(first_values, std::string::npos) << told;
    // Then the second one: its timebase on the panel, its trace in the file.
    const size_t opened = told.find("port: " + dev + "/ttyUSB1 -> opened\n", cancelled);
    ASSERT_NE(opened, std::string::npos) << told;
    EXPECT_NE(told.find("values: 1=12 ", opened), std::string::npos) << told;
    // Both searches must stop at the same place: the first question after the cancel is the
    // unsaved-data warning, and that warning did not come earlier. Any other question caused by
    // the switch would make the offsets differ.
    EXPECT_EQ(told.find("confirm:", cancelled), told.find("confirm: WARNING :  Data not saved"))
        << told;

    const std::vector<int> second_bytes = received_bytes(read_file(dir + "/second.log"));
    ASSERT_GE(second_bytes.size(), 2u);
    EXPECT_EQ(second_bytes.front(), 240); // the status, as start-up reads it
    EXPECT_NE(std::find(second_bytes.begin(), second_bytes.end(), 244), second_bytes.end());
    const std::vector<int> samples = saved_samples(dir + "/capture.sig");
    // Has to be an ASSERT, because the mean below divides by a fixed 500.
    ASSERT_EQ(samples.size(), 500u);
    // The 0.0 makes the sum a double; an integer start value would make accumulate add in int.
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / 500.0;
    EXPECT_GT(mean, 160.0); // the second instrument's level, well above mid-screen

    // The port that opened and answered through the chooser is the one the
    // settings file keeps, and a start without --port opens it again.
    EXPECT_NE(read_file(dir + "/.config/dravik/dravik.conf").find("port = " + dev + "/ttyUSB1\n"),
              std::string::npos)
        << read_file(dir + "/.config/dravik/dravik.conf");
    // Its status begins with 0E, shown as 14, a value neither of the other two simulators gives,
    // so the last check can be met only by this one.
    Child third_sim(
        {built("dravik-sim"), "--pty", "--status=0E008F10066402000000000000000000000000000000"},
        {});
    const std::string third_line = third_sim.first_line();
    ASSERT_EQ(third_line.rfind("/dev/pts/", 0), 0u) << third_line;
    // The settings file keeps the name ttyUSB1, not the line behind it, so moving the link sends
    // the next start to the third simulator. The old link must go first, as create_symlink fails
    // on an existing name.
    fs::remove(dev + "/ttyUSB1");
    fs::create_symlink(third_line, dev + "/ttyUSB1");
    // Uses the same `dir` as the first session, because Child derives the settings folder from it;
    // with another one the remembered port would not be found.
    Child again({built("dravik")}, headless(dir, "again", "values\nmenu 768\nyes\n"), dir);
    const Captured reran = again.finish(60);
    EXPECT_EQ(reran.status, 0) << reran.err;
    EXPECT_NE(read_file(dir + "/again.transcript").find("values: 1=14 "), std::string::npos)
        << read_file(dir + "/again.transcript");

    close(holder);
    fs::remove_all(dir);
}

} // namespace
