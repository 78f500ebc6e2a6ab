#include "sim/pty_server.h"

#include "platform/command_line_words.h"
#include "sim/line_pacer.h"
#include "sim/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace sim {

namespace {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }
    void adopt(int fd) {
        reset();
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

// Signals reach the poll loop through this pipe, so waiting stays in one place.
int g_signal_pipe_write = -1;

void on_signal(int signo) {
    const int saved = errno;
    const auto b = static_cast<unsigned char>(signo);
    if (g_signal_pipe_write >= 0) {
        [[maybe_unused]] const auto n = ::write(g_signal_pipe_write, &b, 1);
    }
    errno = saved;
}

void install_signal_handlers() {
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) {
        sigaction(s, &sa, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

bool open_pty(UniqueFd& master, std::string& path, std::string& error) {
    master.adopt(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.valid()) {
        error = std::string("posix_openpt: ") + std::strerror(errno);
        return false;
    }
    char name[128] = {};
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
        ::ptsname_r(master.get(), name, sizeof name) != 0) {
        error = std::string("pseudo-terminal set-up: ") + std::strerror(errno);
        return false;
    }
    path = name;
    // Raw from the start, so that nothing the program sends before it sets
    // its own line mode is echoed by the terminal layer or altered.
    UniqueFd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (slave.valid()) {
        termios t = {};
        if (::tcgetattr(slave.get(), &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave.get(), TCSANOW, &t);
        }
    }
    ::fcntl(master.get(), F_SETFL, ::fcntl(master.get(), F_GETFL) | O_NONBLOCK);
    return true;
}

pid_t launch(const std::vector<std::string>& program, const std::string& pty_path,
             std::string& error) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DRAVIK_COM2=", 12) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("DRAVIK_COM2=" + pty_path);
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = program;
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own: a terminal's Ctrl-C reaches the simulator only,
    // which pulls the line so that the program can end by itself.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = "cannot start " + program[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

int exit_status_of(int wait_status) {
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    if (WIFSIGNALED(wait_status)) {
        return 128 + WTERMSIG(wait_status);
    }
    return 1;
}

class Server {
  public:
    Server(const SimOptions& o)
        : options_(o), session_(o.status, o.signal, o.faults, o.seed, !o.status_given),
          pacer_(o.baud), start_(std::chrono::steady_clock::now()) {}

    int run();

  private:
    double now_s() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void log(const std::string& text) {
        if (log_) {
            std::fprintf(log_.get(), "%ld %s\n", static_cast<long>(now_s() * 1000.0), text.c_str());
        }
    }
    void receive();
    void send_due();
    void close_line();
    int poll_timeout_ms() const;

    const SimOptions& options_;
    Session session_;
    LinePacer pacer_;
    std::chrono::steady_clock::time_point start_;
    LogFile log_;
    UniqueFd master_;
    UniqueFd signal_read_;
    UniqueFd signal_write_;
    pid_t child_ = -1;
    bool client_seen_ = false; // the program side has had the line open
    bool hang_up_pending_ = false;
    bool write_blocked_ = false; // the terminal buffer was full at the last write
    double hup_since_s_ = -1.0;  // since when the program side has had the line closed
    double kill_at_s_ = -1.0;    // when a signalled child gets SIGKILL
    bool signalled_ = false;     // a signal has hung up the line
    double close_at_s_ = -1.0;   // when a hang-up fault closes the line
};

// Pauses while the program side has the line closed: poll would report the
// hang-up at once, so the loop sleeps in steps instead of spinning.
constexpr int HUP_RECHECK_MS = 20;
// A close and re-open of the port (an open on an open port) is not an end.
constexpr double HUP_GRACE_S = 0.3;
constexpr int IDLE_POLL_MS = 200;
// Closing the master side discards what the program has not read yet; a real
// line drop comes after the last byte has reached the PC, so wait a little.
constexpr double HANGUP_LINGER_S = 0.25;
// How long a program whose line a signal hung up may take to end by itself.
constexpr double SIGNAL_GRACE_S = 5.0;

int Server::poll_timeout_ms() const {
    int timeout = IDLE_POLL_MS;
    if (hup_since_s_ >= 0.0 || write_blocked_ || hang_up_pending_) {
        timeout = HUP_RECHECK_MS;
    }
    if (const auto due = pacer_.next_due_s(); due && master_.valid() && !write_blocked_) {
        const double wait_ms = (*due - now_s()) * 1000.0;
        timeout = std::min(timeout, std::max(0, static_cast<int>(std::ceil(wait_ms))));
    }
    return timeout;
}

void Server::receive() {
    std::uint8_t buf[256];
    const ssize_t n = ::read(master_.get(), buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && errno == EIO && hup_since_s_ < 0.0) {
            hup_since_s_ = now_s();
            pacer_.clear();
        }
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const double t = now_s();
        SessionStep step = session_.on_byte(buf[i], t);
        for (const auto& line : step.log) {
            log(line);
        }
        pacer_.enqueue(step.reply, t + step.delay_s);
        if (step.hang_up) {
            hang_up_pending_ = true;
            break; // a closed line hears nothing more
        }
    }
}

void Server::send_due() {
    write_blocked_ = false;
    const std::size_t n = pacer_.due_count(now_s());
    if (n == 0) {
        return;
    }
    std::vector<std::uint8_t> bytes(n);
    pacer_.peek(n, bytes.data());
    const ssize_t w = ::write(master_.get(), bytes.data(), n);
    if (w > 0) {
        pacer_.pop(static_cast<std::size_t>(w));
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        write_blocked_ = true;
    } else {
        pacer_.pop(n); // the program side is gone: what was due is lost on the line
    }
}

void Server::close_line() {
    log("line closed");
    master_.reset();
}

int Server::run() {
    std::string error;
    if (!options_.log_path.empty()) {
        log_.reset(std::fopen(options_.log_path.c_str(), "we"));
        if (!log_) {
            std::fprintf(stderr, "dravik-sim: cannot write log %s: %s\n", options_.log_path.c_str(),
                         std::strerror(errno));
            return 1;
        }
        std::setvbuf(log_.get(), nullptr, _IOLBF, 0);
    }
    std::string path;
    if (!open_pty(master_, path, error)) {
        std::fprintf(stderr, "dravik-sim: %s\n", error.c_str());
        return 1;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "dravik-sim: pipe: %s\n", std::strerror(errno));
        return 1;
    }
    signal_read_.adopt(fds[0]);
    signal_write_.adopt(fds[1]);
    g_signal_pipe_write = signal_write_.get();
    install_signal_handlers();

    if (options_.mode == RunMode::pty) {
        // Nobody could find the line without its path.
        std::printf("%s\n", path.c_str());
        if (finish_standard_output("dravik-sim", 0) != 0) {
            return 1;
        }
    } else {
        child_ = launch(options_.program, path, error);
        if (child_ < 0) {
            std::fprintf(stderr, "dravik-sim: %s\n", error.c_str());
            return 127;
        }
    }
    if (session_.hang_up_at_start()) {
        close_line();
        if (options_.mode == RunMode::pty) {
            return 0;
        }
    }

    for (;;) {
        if (child_ > 0) {
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                log("program ended " + std::to_string(exit_status_of(status)));
                return exit_status_of(status);
            }
            if (kill_at_s_ >= 0.0 && now_s() >= kill_at_s_) {
                ::kill(child_, SIGKILL);
                kill_at_s_ = -1.0;
            }
        }

        pollfd pfd[2] = {};
        pfd[0] = {signal_read_.get(), POLLIN, 0};
        nfds_t count = 1;
        const bool watch_line = master_.valid() && hup_since_s_ < 0.0;
        if (watch_line) {
            pfd[1] = {master_.get(), static_cast<short>(POLLIN | (write_blocked_ ? POLLOUT : 0)),
                      0};
            count = 2;
        }
        const int ready = ::poll(pfd, count, poll_timeout_ms());
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "dravik-sim: poll: %s\n", std::strerror(errno));
            return 1;
        }

        if ((pfd[0].revents & POLLIN) != 0) {
            unsigned char sig[16];
            const ssize_t n = ::read(signal_read_.get(), sig, sizeof sig);
            for (ssize_t i = 0; i < n; ++i) {
                if (sig[i] == SIGCHLD) {
                    continue;
                }
                if (child_ < 0) {
                    return 0;
                }
                if (signalled_) {
                    ::kill(child_, SIGKILL); // a second signal: end it now
                    continue;
                }
                // Like an adapter pulled out: the program sees the line go
                // and ends by itself, with its own status, within a grace.
                signalled_ = true;
                log("signal " + std::to_string(sig[i]) + ": line hung up");
                pacer_.clear();
                close_line();
                kill_at_s_ = now_s() + SIGNAL_GRACE_S;
            }
        }

        if (master_.valid()) {
            if (watch_line) {
                const short rev = pfd[1].revents;
                if ((rev & POLLIN) != 0) {
                    receive();
                }
                if ((rev & POLLHUP) != 0 && (rev & POLLIN) == 0) {
                    if (hup_since_s_ < 0.0) {
                        hup_since_s_ = now_s();
                    }
                    // Bytes for a closed port are lost, not kept for the next opener.
                    pacer_.clear();
                } else if (ready > 0 && (rev & POLLHUP) == 0) {
                    client_seen_ = true;
                }
            } else {
                // Asleep on a closed line: look again whether it was re-opened.
                pollfd probe = {master_.get(), POLLIN, 0};
                if (::poll(&probe, 1, 0) >= 0 && (probe.revents & POLLHUP) == 0) {
                    hup_since_s_ = -1.0;
                    client_seen_ = true;
                }
            }
            if (hup_since_s_ >= 0.0) {
                if (options_.mode == RunMode::pty && client_seen_ &&
                    now_s() - hup_since_s_ >= HUP_GRACE_S) {
                    log("program side closed the line");
                    return 0;
                }
            } else {
                send_due();
            }
            if (hang_up_pending_ && pacer_.empty() && close_at_s_ < 0.0) {
                close_at_s_ = now_s() + HANGUP_LINGER_S;
            }
            if (close_at_s_ >= 0.0 && now_s() >= close_at_s_) {
                close_line();
                if (options_.mode == RunMode::pty) {
                    return 0;
                }
            }
        }
    }
}

} // namespace

int run_server(const SimOptions& options) {
    Server server(options);
    return server.run();
}

} // namespace sim
