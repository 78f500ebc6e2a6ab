// The scope link through the real serial library against dravik-sim on a
// pseudo-terminal: the operations the program uses, and the failure each
// simulator fault produces. Real time; every wait is bounded by the link's
// own poll limits.

#include "app/link_user.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/serial_link.h"
#include "scope/stepping.h"
#include "scope/waveform.h"
#include "tests/doubles/ui_double.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Timebase 5, flags1 0x80, level A 100, flags3 0x20, vertical 7 (1 V),
// level B 60, flags6 0 (Auto, running); bytes 7..21 count 7..21.
const char* START_STATUS = "0580642007"
                           "3c00"
                           "0708090a0b0c0d0e0f101112131415";
constexpr uint8_t START_BYTES[22] = {5,  0x80, 100, 0x20, 7,  60, 0,  7,  8,  9,  10,
                                     11, 12,   13,  14,   15, 16, 17, 18, 19, 20, 21};

class Simulator {
  public:
    // Starts dravik-sim --pty with the extra arguments and reads its device path.
    explicit Simulator(std::vector<std::string> extra) {
        std::vector<std::string> args = {std::string(DRAVIK_BIN_DIR) + "/dravik-sim", "--pty",
                                         "--status", START_STATUS};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        pollfd p = {out[0], POLLIN, 0};
        char ch = 0;
        while (poll(&p, 1, 5000) > 0 && read(out[0], &ch, 1) == 1 && ch != '\n') {
            path_ += ch;
        }
        close(out[0]);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;
    ~Simulator() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            wait_exit();
        }
    }
    const std::string& path() const { return path_; }
    void kill_now() const { kill(pid_, SIGKILL); }
    void send(int sig) const { kill(pid_, sig); }
    // The simulator's exit status; -1 when it did not end within 5 s.
    int wait_exit() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        exited_ = true;
        return -1;
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string path_;
};

std::vector<uint8_t> status_bytes(const ScopeLink& link) {
    std::vector<uint8_t> v(SCOPE_STATUS_SIZE);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = status_byte(link.scope_status, i);
    }
    return v;
}

// Real time running `factor` times faster: a no-echo wait of 20 polls takes
// a fifth of its 2.2 s at factor 5. The simulator's line rate is raised by
// the same factor, so line times keep their relation to the polls.
class ScaledClock final : public Clock {
  public:
    explicit ScaledClock(int factor) : factor_(factor), origin_(base_.now()) {}
    ClockTime now() override { return (base_.now() - origin_) * factor_; }
    void sleep_until(ClockTime t) override { base_.sleep_until(real(t)); }
    bool wait_fd(int fd, short events, ClockTime deadline) override {
        return base_.wait_fd(fd, events, real(deadline));
    }

  private:
    ClockTime real(ClockTime t) const { return origin_ + t / factor_; }
    MonotonicClock base_;
    int factor_;
    ClockTime origin_;
};

constexpr int FAST = 5;

// The program's start-up on a simulator started with `sim_args`; at speed
// FAST the link's clock and the simulator's baud run five times faster.
class ScopeAgainstSim : public ::testing::Test {
  protected:
    void start(std::vector<std::string> sim_args, int speed = FAST, long baud = 19200) {
        if (speed > 1) {
            clock_ = std::make_unique<ScaledClock>(speed);
            set_serial_clock(clock_.get());
        }
        sim_args.push_back("--baud");
        sim_args.push_back(std::to_string(baud * speed));
        sim_ = std::make_unique<Simulator>(std::move(sim_args));
        ASSERT_EQ(sim_->path().rfind("/dev/pts/", 0), 0u) << "no device path from the simulator";
        ::setenv("DRAVIK_COM2", sim_->path().c_str(), 1);
        ASSERT_EQ(setup_serial_link(link, SCOPE_BAUD, SCOPE_INPUT_QUEUE_SIZE), 0);
        ASSERT_TRUE(ui_double::popups().empty());
    }
    void SetUp() override {
        ui_double::reset();
        link.user = toolkit_link_user(comm_break_flag);
    }
    void TearDown() override {
        com_close_all();
        ::unsetenv("DRAVIK_COM2");
        sim_.reset();
        set_serial_clock(nullptr);
    }
    std::vector<std::string> popups() const { return ui_double::popup_texts(); }

    ScopeLink link; // on port 2
    int16_t comm_break_flag = 0;
    std::unique_ptr<ScaledClock> clock_;
    std::unique_ptr<Simulator> sim_;
};

TEST_F(ScopeAgainstSim, StatusBlockArrivesWholeAtTheRealLineRate) {
    start({}, 1);
    EXPECT_EQ(read_status(link), 22);
    EXPECT_EQ(status_bytes(link), std::vector<uint8_t>(START_BYTES, START_BYTES + 22));
    EXPECT_EQ(com_input_length(link.serial_port), 0);
    EXPECT_TRUE(popups().empty());
}

TEST_F(ScopeAgainstSim, CommandsChangeTheReportedSettings) {
    start({});
    for (int16_t cmd :
         {CMD_TOGGLE_HOLD, CMD_NEXT_PRETRIG, CMD_NEXT_TRIGGER_MODE, CMD_NEXT_THREE_WAY,
          CMD_TOGGLE_SLOPE, CMD_TOGGLE_PROBE, CMD_TOGGLE_CHANNEL}) {
        EXPECT_EQ(send_command(link, cmd), 1) << cmd;
    }
    ASSERT_EQ(read_status(link), 22);
    EXPECT_EQ(status_hold(link.scope_status), 1);
    EXPECT_EQ(status_pretrig(link.scope_status), 1);
    EXPECT_EQ(status_trigger_mode(link.scope_status), 32);
    EXPECT_EQ(status_three_way(link.scope_status), 0); // 2 -> 0
    EXPECT_EQ(status_slope(link.scope_status), 0);
    EXPECT_EQ(status_probe(link.scope_status), 1);
    EXPECT_EQ(status_channel(link.scope_status), 1);
    EXPECT_TRUE(popups().empty());
}

TEST_F(ScopeAgainstSim, SteppedAdjustmentsReachTheirTargets) {
    start({});
    struct Adjustment {
        int16_t select;
        int byte;   // status byte that reports the setting
        int target; // wanted value as the program counts it
    };
    // Timebase 5 -> 9 (q a), level B 195 -> 170 (q Q Q), as the program counts it.
    const Adjustment adjustments[] = {{CMD_SELECT_TIMEBASE, 0, 9}, {CMD_SELECT_LEVEL_B, 5, 170}};
    for (const auto& a : adjustments) {
        const bool level = a.select == CMD_SELECT_LEVEL_B;
        // Level B is counted as 255 minus its byte.
        auto current = [&] {
            const int b = status_byte(link.scope_status, static_cast<std::size_t>(a.byte));
            return level ? 255 - b : b;
        };
        ASSERT_EQ(read_status(link), 22);
        ASSERT_EQ(send_command(link, a.select), 1);
        const auto delta = static_cast<int16_t>(a.target - current());
        EXPECT_EQ(level ? step_level(link, delta) : step_index(link, delta), 1);
        ASSERT_EQ(read_status(link), 22);
        if (level) {
            EXPECT_LE(std::abs(current() - a.target), 2) << "select " << a.select;
        } else {
            EXPECT_EQ(current(), a.target) << "select " << a.select;
        }
    }
    EXPECT_TRUE(popups().empty());
}

TEST_F(ScopeAgainstSim, WaveformIsScaledToTheVerticalSetting) {
    // 2 Vpp square at 1 V per division: plateaus at 128 +- 15.
    start({"--signal", "square,1000,2,0,0"}, 1);
    WaveformBuffer samples;
    samples.fill(-7);
    EXPECT_EQ(read_waveform(link, samples), 512);
    EXPECT_EQ(status_bytes(link), std::vector<uint8_t>(START_BYTES, START_BYTES + 22));
    for (int16_t s : samples) {
        ASSERT_TRUE(s == 143 || s == 113) << s;
    }
    EXPECT_NE(std::count(samples.begin(), samples.end(), 143), 0);
    EXPECT_NE(std::count(samples.begin(), samples.end(), 113), 0);
    EXPECT_EQ(com_input_length(link.serial_port), 0);
    EXPECT_TRUE(popups().empty());
}

TEST_F(ScopeAgainstSim, HighSamplesStayPositive) {
    // +1.7 V at 0.1 V per division reads 128 + 255 -> clamped 255, never negative.
    start({"--signal", "square,1000,0.2,1.7,0", "--status",
           "0580642004"
           "3c00"
           "0708090a0b0c0d0e0f101112131415"});
    WaveformBuffer samples;
    samples.fill(0);
    EXPECT_EQ(read_waveform(link, samples), 512);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), 255);
}

// One fault of the simulator and the result and popups of one operation.
struct FaultCase {
    const char* name;
    std::vector<std::string> sim_args;
    int16_t (*operation)(ScopeLink&);
    std::vector<int16_t> confirms; // answers to the questions asked
    int16_t result;
    std::vector<std::string> popups; // a text ending in '*' matches as a prefix
    // The instrument goes on sending its reply after the program gave up on
    // it, so bytes may still arrive after the program's flush.
    bool reply_follows = false;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

int16_t toggle_hold(ScopeLink& link) {
    return send_command(link, CMD_TOGGLE_HOLD);
}
int16_t status_request(ScopeLink& link) {
    return read_status(link);
}
int16_t waveform_request(ScopeLink& link) {
    WaveformBuffer samples;
    samples.fill(-7);
    const int16_t n = read_waveform(link, samples);
    // Slots beyond the count are left untouched.
    const auto untouched = static_cast<std::size_t>(std::max<int16_t>(n, 0));
    for (std::size_t i = untouched; i < samples.size(); ++i) {
        if (samples[i] != -7) {
            return 9999;
        }
    }
    return n;
}
int16_t hold_then_status(ScopeLink& link) {
    const int16_t first = send_command(link, CMD_TOGGLE_HOLD);
    return first == 1 ? read_status(link) : static_cast<int16_t>(1000 + first);
}

const FaultCase FAULT_CASES[] = {
    {"NoEchoOfACommand", {"--fault", "no-echo@1"}, toggle_hold, {}, 0, {"Command 17: no Echo!"}},
    {"NoEchoOfTheStatusRequest",
     {"--fault", "no-echo@1"},
     status_request,
     {},
     0,
     {"Command 240: no Echo!"}},
    {"NoEchoOfTheWaveformRequestShowsTwoPopups",
     {"--fault", "no-echo@1"},
     waveform_request,
     {},
     -1,
     {"Command 244: no Echo!", "WARNING: No Echo from Scope!"}},
    {"WrongEchoAnsweredNo",
     {"--fault", "wrong-echo@1"},
     toggle_hold,
     {0},
     -1,
     {"Echo error: 17 returns 18. Continue?"}},
    {"WrongEchoAnsweredYesGivesMinusTheByte",
     {"--fault", "wrong-echo@1=99"},
     toggle_hold,
     {1},
     -99,
     {"Echo error: 17 returns 99. Continue?"}},
    {"WrongEchoOfZeroAnsweredYesCountsAsNoEcho",
     {"--fault", "wrong-echo@1=0"},
     waveform_request,
     {1},
     -1,
     {"Echo error: 244 returned *", "WARNING: No Echo from Scope!"},
     true},
    {"WrongEchoOfAStatusRequestStillReadsTheBlock",
     {"--fault", "wrong-echo@1=7"},
     status_request,
     {1},
     22,
     {"Echo error: 240 returned 23 bytes! Continue?"}},
    {"ShortStatusReply",
     {"--fault", "short-status=10"},
     status_request,
     {},
     10,
     {"Status request returned 10 bytes."}},
    {"EmptyStatusReply",
     {"--fault", "short-status=0"},
     status_request,
     {},
     0,
     {"Status request returned 0 bytes."}},
    {"OverlongStatusReplyStoresTwentyTwo",
     {"--fault", "short-status=30"},
     status_request,
     {},
     22,
     {}},
    {"ShortWaveformReply", {"--fault", "short-waveform=300"}, waveform_request, {}, -300, {}},
    {"WaveformReplyOfOneByte", {"--fault", "short-waveform=1"}, waveform_request, {}, -1, {}},
    {"EchoButNoWaveform", {"--fault", "short-waveform=0"}, waveform_request, {}, 0, {}},
    {"OverlongWaveformReply", {"--fault", "short-waveform=600"}, waveform_request, {}, 512, {}},
    {"SilentAfterTheFirstCommand",
     {"--fault", "silent-after=1"},
     hold_then_status,
     {},
     0,
     {"Command 240: no Echo!"}},
    {"StrayBytesAfterRepliesAreFlushed", {"--fault", "noise=1"}, hold_then_status, {}, 22, {}},
};

// Returns once no byte has come for 50 ms, or after 3 s.
void wait_for_quiet_line(const ScopeLink& link) {
    int32_t before = -1;
    for (int i = 0; i < 60; ++i) {
        const int32_t now = com_input_length(link.serial_port);
        if (now == before) {
            return;
        }
        before = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class ScopeFault : public ScopeAgainstSim, public ::testing::WithParamInterface<FaultCase> {};

bool matches(const std::string& text, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        return text.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    }
    return text == pattern;
}

TEST_P(ScopeFault, GivesTheLinksFailure) {
    const FaultCase& c = GetParam();
    start(c.sim_args);
    for (int16_t answer : c.confirms) {
        ui_double::push_confirm(answer);
    }
    link.scope_status = {};
    EXPECT_EQ(c.operation(link), c.result);
    const auto shown = popups();
    ASSERT_EQ(shown.size(), c.popups.size()) << testing::PrintToString(shown);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(matches(shown[i], c.popups[i])) << shown[i];
    }
    // A failed or short exchange leaves the record as it was; whatever came is flushed.
    if (c.result != 22 && c.result != 512) {
        EXPECT_EQ(status_bytes(link), std::vector<uint8_t>(22, 0));
    }
    if (!c.reply_follows) {
        EXPECT_EQ(com_input_length(link.serial_port), 0);
        return;
    }
    // The rest of the abandoned reply never reaches the next exchange.
    wait_for_quiet_line(link);
    link.scope_status = {};
    EXPECT_EQ(read_status(link), 22);
    EXPECT_EQ(status_bytes(link), std::vector<uint8_t>(START_BYTES, START_BYTES + 22));
    EXPECT_EQ(popups().size(), shown.size()) << testing::PrintToString(popups());
}

INSTANTIATE_TEST_SUITE_P(Faults, ScopeFault, ::testing::ValuesIn(FAULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScopeAgainstSim, HangupEndsTheLinkWithoutACrash) {
    start({"--fault", "hangup-after=1"});
    EXPECT_EQ(send_command(link, CMD_TOGGLE_HOLD), 1);
    EXPECT_EQ(sim_->wait_exit(), 0); // the simulator closed the line and ended
    WaveformBuffer samples;
    EXPECT_EQ(read_waveform(link, samples), -1);
    EXPECT_EQ(popups(), (std::vector<std::string>{"Command 244: no Echo!"}))
        << "the loss is shown once";
}

TEST_F(ScopeAgainstSim, SimulatorKilledMidTransferGivesAPartialOrEmptyResult) {
    start({}, FAST, 1200); // 534 bytes take 4.45 s at 1200 baud
    std::thread killer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300 / FAST));
        sim_->kill_now();
    });
    WaveformBuffer samples;
    samples.fill(-7);
    const int16_t n = read_waveform(link, samples);
    killer.join();
    EXPECT_LE(n, 0);
    EXPECT_GE(n, -533);
    EXPECT_EQ(samples[0], -7);
    EXPECT_EQ(com_input_length(link.serial_port), 0);
}

// The instrument stops for ten seconds (of the link's clock) and goes on:
// whatever it still had to send, and its answers to the requests that
// reached it meanwhile, come in a burst. At most one exchange that ends
// after it is bad; the records after it are whole again.
TEST_F(ScopeAgainstSim, AStoppedAndContinuedInstrumentCostsAtMostOneBadExchange) {
    start({});
    for (int i = 0; i < 200; ++i) {
        ui_double::push_confirm(1); // "Continue?" is answered yes throughout
    }
    WaveformBuffer samples;
    ASSERT_EQ(read_waveform(link, samples), 512);
    const std::vector<uint8_t> settings = status_bytes(link);

    std::atomic<int64_t> resumed_at{INT64_MAX};
    std::thread staller([this, &resumed_at] {
        std::this_thread::sleep_for(std::chrono::milliseconds(350 / FAST));
        sim_->send(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(10'000 / FAST));
        resumed_at = serial_clock().now().count();
        sim_->send(SIGCONT);
    });
    int bad_after = 0;
    int good_after = 0;
    bool last_good = false;
    for (int exchange = 0; exchange < 60 && good_after < 12; ++exchange) {
        samples.fill(-1);
        const int16_t r = read_waveform(link, samples);
        last_good = r == 512 && status_bytes(link) == settings;
        if (serial_clock().now().count() > resumed_at) {
            (last_good ? good_after : bad_after) += 1;
        }
    }
    staller.join();
    EXPECT_LE(bad_after, 1);
    EXPECT_EQ(good_after, 12);
    EXPECT_TRUE(last_good);
}

} // namespace
