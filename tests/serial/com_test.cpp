// The serial library over the scripted peer and the virtual clock.

#include "platform/process_exit.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives the serial library through its public calls, with a scripted line as the device and a
// virtual clock, so waits of seconds take no real time and can be compared exactly. Bytes are put
// on the line with an arrival time, the library is called, and the tests look at its return value,
// the last error code, what the line received and how far the clock moved. The groups cover port
// numbers, opening, both queues, the event word, the hook called during waits, and the tick
// arithmetic behind the delays. Clock, device opener and hook are global settings, so each test
// has to put them back.
constexpr int16_t PORT = 2;

// SetUp installs the virtual clock before attaching the line. TearDown closes the ports first,
// while line and clock still exist, and then drops the global references to them.
class ComTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_serial_clock(&clock);
        line.attach(PORT);
    }
    void TearDown() override {
        com_close_all();
        com_set_device_opener({});
        set_serial_clock(nullptr);
    }

    // The default output size of 8 is below the minimum and becomes 30, which the tests that fill
    // the output queue rely on.
    int16_t open(int32_t in_size = 1024, int32_t out_size = 8) {
        return com_open(PORT, 19200, 0, 8, 1, in_size, out_size, 0, 0);
    }

    VirtualClock clock;
    // Must stay declared after clock, which it takes in its constructor.
    ScriptedLine line{clock};
};

std::vector<uint8_t> bytes_counting(std::size_t n) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Values wrap after 255, so readers of longer runs compare with i % 256.
        v[i] = static_cast<uint8_t>(i);
    }
    return v;
}

// ---- Port numbers ----------------------------------------------------------

struct PortOp {
    const char* name;
    std::function<void(int16_t)> call;
};

// The last four entries check the return value of a failed call themselves, so they suit only
// ports that are out of range or closed. The others leave the checking to com_last_error.
const std::vector<PortOp>& port_ops() {
    static const std::vector<PortOp> ops = {
        {"com_set_timeout", [](int16_t p) { com_set_timeout(p, 1.0); }},
        {"com_set_hardware_handshake", [](int16_t p) { com_set_hardware_handshake(p, 1); }},
        {"com_set_xon_xoff", [](int16_t p) { com_set_xon_xoff(p, 0); }},
        {"com_flush_input", [](int16_t p) { com_flush_input(p); }},
        {"com_flush_output", [](int16_t p) { com_flush_output(p); }},
        {"com_input_length", [](int16_t p) { EXPECT_EQ(com_input_length(p), 0); }},
        {"com_read_byte", [](int16_t p) { EXPECT_EQ(com_read_byte(p), -1); }},
        {"com_write_byte", [](int16_t p) { EXPECT_EQ(com_write_byte(p, 65), 0); }},
        {"com_status", [](int16_t p) { EXPECT_EQ(com_status(p), 0); }},
    };
    return ops;
}

TEST_F(ComTest, PortNumberOutsideOneToThirtyTwoIsCodeTwoAndNotOpenIsCodeThree) {
    ASSERT_EQ(open(), 0);
    struct Case {
        int16_t port;
        int16_t code;
    };
    // 1 and 32 are the ends of the valid range and give code 3 because nothing is open there; 0,
    // 33 and -1 are turned away as numbers with code 2.
    const Case cases[] = {{0, 2}, {33, 2}, {-1, 2}, {1, 3}, {32, 3}};
    for (const Case& c : cases) {
        for (const PortOp& op : port_ops()) {
            op.call(c.port);
            EXPECT_EQ(com_last_error(), c.code) << op.name << " on port " << c.port;
        }
    }
    // The open port is untouched by all of it, and its operations succeed.
    for (const PortOp& op : port_ops()) {
        // On an open port these would break their own built-in expectations or the code 0 below:
        // com_write_byte returns 1 there, and com_read_byte would time out with code 99.
        if (std::string(op.name) == "com_read_byte" || std::string(op.name) == "com_write_byte" ||
            std::string(op.name) == "com_input_length" || std::string(op.name) == "com_status") {
            continue;
        }
        op.call(PORT);
        EXPECT_EQ(com_last_error(), 0) << op.name;
    }
    EXPECT_EQ(com_open(33, 19200, 0, 8, 1, 0, 0, 0, 0), 2);
    EXPECT_TRUE(line.is_open());
}

// ---- Opening ---------------------------------------------------------------

struct OpenCase {
    int32_t baud;
    int16_t parity, data_bits, stop_bits;
    int32_t in_size, out_size;
    int16_t irq;
    int16_t code;
};

// The rows sit on the edges of what is accepted: parity 0 to 4, 5 to 8 data bits, 1 or 2 stop
// bits, irq 0 to 7. For the queues, 65000 + 528 = 65528 passes and one byte more gives code 11;
// 65528 with an output size of 0 is refused although the plain sum is the same.
TEST_F(ComTest, OpenRefusesBadLineSettingsWithTheirCodes) {
    const OpenCase cases[] = {
        {19200, 0, 8, 1, 1024, 8, 0, 0},     {110, 1, 5, 2, 0, 0, 0, 0},
        {56000, 4, 7, 1, 30, 30, 7, 0},      {38400, 3, 6, 2, 29, 1, 1, 0},
        {19201, 0, 8, 1, 1024, 8, 0, 14},    {0, 0, 8, 1, 1024, 8, 0, 14},
        {57600, 0, 8, 1, 1024, 8, 0, 14},    {19200, 5, 8, 1, 1024, 8, 0, 24},
        {19200, -1, 8, 1, 1024, 8, 0, 24},   {19200, 0, 4, 1, 1024, 8, 0, 34},
        {19200, 0, 9, 1, 1024, 8, 0, 34},    {19200, 0, 8, 0, 1024, 8, 0, 44},
        {19200, 0, 8, 3, 1024, 8, 0, 44},    {19200, 0, 8, 1, 65000, 528, 0, 0},
        {19200, 0, 8, 1, 65000, 529, 0, 11}, {19200, 0, 8, 1, 65528, 0, 0, 11},
        {19200, 0, 8, 1, -5, 8, 0, 11},      {19200, 0, 8, 1, 1024, 8, 8, 97},
        {19200, 0, 8, 1, 1024, 8, -1, 97},
    };
    for (const OpenCase& c : cases) {
        const int16_t r = com_open(PORT, c.baud, c.parity, c.data_bits, c.stop_bits, c.in_size,
                                   c.out_size, 0, c.irq);
        EXPECT_EQ(r, c.code) << c.baud << " " << c.parity << " " << c.data_bits << " "
                             << c.stop_bits << " " << c.in_size << "/" << c.out_size << " irq "
                             << c.irq;
        EXPECT_EQ(com_last_error(), c.code);
        // The row with baud 19201 follows one that left the port open, so this also shows that a
        // refused open leaves the line closed.
        EXPECT_EQ(line.is_open(), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(line.settings().baud, c.baud);
            EXPECT_EQ(line.settings().parity, c.parity);
            EXPECT_EQ(line.settings().data_bits, c.data_bits);
            EXPECT_EQ(line.settings().stop_bits, c.stop_bits);
        }
    }
}

TEST_F(ComTest, OpenOnAnOpenPortClosesItFirst) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(open(), 0);
    // The second open closed the first one itself, which gives two opens but a single close.
    EXPECT_EQ(line.opens(), 2);
    EXPECT_EQ(line.closes(), 1);
    EXPECT_TRUE(line.is_open());
    // A refused re-open still closed the old one.
    EXPECT_EQ(com_open(PORT, 12345, 0, 8, 1, 0, 0, 0, 0), 14);
    EXPECT_FALSE(line.is_open());
    EXPECT_EQ(com_input_length(PORT), 0);
    EXPECT_EQ(com_last_error(), 3);
}

TEST_F(ComTest, DeviceThatIsMissingGivesCodeSix) {
    // Only port 2 has a line attached, so port 5 is a valid number without a device. The failed
    // open leaves it closed, and the next call on it gives code 3.
    EXPECT_EQ(com_open(5, 19200, 0, 8, 1, 0, 0, 0, 0), 6);
    EXPECT_EQ(com_last_error(), 6);
    EXPECT_EQ(com_status(5), 0);
    EXPECT_EQ(com_last_error(), 3);
}

TEST_F(ComTest, EveryOpenPortIsClosedByTheExitHooks) {
    ASSERT_EQ(open(), 0);
    // The test registers no hook, so the library must have put its own close among the exit hooks.
    platform_run_exit_hooks(0);
    EXPECT_FALSE(line.is_open());
    EXPECT_EQ(line.closes(), 1);
    // Running the close again (the std::atexit path) is harmless.
    com_close_all();
    EXPECT_EQ(line.closes(), 1);
}

#ifndef _WIN32 // the Linux device names
TEST(ComDevicePath, EnvironmentNamesTheDeviceElseTtySOfPortMinusOne) {
    ::setenv("DRAVIK_COM7", "/dev/pts/42", 1);
    ::setenv("DRAVIK_COM8", "", 1);
    ::unsetenv("DRAVIK_COM9");
    EXPECT_EQ(com_device_path(7), "/dev/pts/42");
    EXPECT_EQ(com_device_path(8), "/dev/ttyS7");
    EXPECT_EQ(com_device_path(9), "/dev/ttyS8");
    // This variable is not changed by the test, so a value set by whoever runs it has to be
    // expected too.
    EXPECT_EQ(com_device_path(1),
              std::getenv("DRAVIK_COM1") ? std::getenv("DRAVIK_COM1") : std::string("/dev/ttyS0"));
    ::unsetenv("DRAVIK_COM7");
    ::unsetenv("DRAVIK_COM8");
}
#endif

// ---- Input queue -----------------------------------------------------------

TEST_F(ComTest, QueueSizesZeroAndBelowThirtyAreRaisedAndOverflowSetsBitZero) {
    struct Case {
        int32_t requested;
        int32_t holds;
    };
    const Case cases[] = {{0, 512}, {1, 30}, {29, 30}, {30, 30}, {100, 100}};
    for (const Case& c : cases) {
        // Opening again closes the port of the previous round, so each size starts with an empty
        // queue.
        ASSERT_EQ(open(c.requested), 0);
        // Ten bytes more than the queue holds, so that exactly the last ten are lost.
        line.arrive(clock.now(), bytes_counting(static_cast<std::size_t>(c.holds) + 10));
        EXPECT_EQ(com_input_length(PORT), c.holds) << c.requested;
        EXPECT_EQ(com_status(PORT), COM_EVENT_INPUT_OVERFLOW) << c.requested;
        EXPECT_EQ(com_status(PORT), 0) << "the word is cleared by reading it";
        // The first bytes are kept in order, the excess is gone.
        for (int32_t i = 0; i < c.holds; ++i) {
            ASSERT_EQ(com_read_byte(PORT), i % 256);
        }
        EXPECT_EQ(com_input_length(PORT), 0);
        // Without handshake the excess is taken from the device and dropped, not left waiting
        // there.
        EXPECT_EQ(line.pending(), 0u);
    }
}

// The event bit stands for a lost byte, not for a full queue: 100 bytes in 100 places leave it
// clear.
TEST_F(ComTest, QueueFilledExactlyIsNoOverflow) {
    ASSERT_EQ(open(100), 0);
    line.arrive(clock.now(), bytes_counting(100));
    EXPECT_EQ(com_input_length(PORT), 100);
    EXPECT_EQ(com_status(PORT), 0);
}

TEST_F(ComTest, HardwareHandshakeStopsTakingBytesAtNinetyPercentUntilTheQueueIsEmptied) {
    ASSERT_EQ(open(100), 0);
    ASSERT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    EXPECT_TRUE(line.hardware_handshake());
    line.arrive(clock.now(), bytes_counting(250));
    // 90 is nine tenths of the 100 places; the other 160 of the 250 bytes stay in the device.
    EXPECT_EQ(com_input_length(PORT), 90);
    EXPECT_EQ(line.pending(), 160u) << "the rest waits in the device";
    EXPECT_EQ(com_read_byte(PORT), 0);
    EXPECT_EQ(com_input_length(PORT), 89) << "held until emptied, not refilled at once";
    for (int i = 1; i < 90; ++i) {
        ASSERT_EQ(com_read_byte(PORT), i);
    }
    // The 160 waiting bytes fill the queue to 90 once more and leave 70 in the device. The next
    // byte read is 90, so the pause neither lost nor reordered anything.
    EXPECT_EQ(com_input_length(PORT), 90) << "emptied: taking bytes again";
    EXPECT_EQ(com_read_byte(PORT), 90);
    com_flush_input(PORT); // drops the queue and what the device holds
    EXPECT_EQ(com_input_length(PORT), 0);
    EXPECT_EQ(com_status(PORT), 0) << "no byte was lost to an overflow";
}

TEST_F(ComTest, HardwareHandshakeSwitchedOnAboveNinetyPercentTakesNothingMore) {
    ASSERT_EQ(open(100), 0);
    line.arrive(clock.now(), bytes_counting(95));
    ASSERT_EQ(com_input_length(PORT), 95);
    ASSERT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    // Taking these would make 105 bytes for 100 places. The queue is already past the 90 mark when
    // the handshake comes on, so the hold must apply at once and not just when the mark is
    // crossed.
    line.arrive(clock.now(), bytes_counting(10));
    EXPECT_EQ(com_input_length(PORT), 95) << "held: the new bytes wait in the device";
    EXPECT_EQ(line.pending(), 10u);
    EXPECT_EQ(com_status(PORT), 0) << "nothing lost to an overflow";
}

TEST_F(ComTest, FlushInputDropsReceivedBytesButNotLaterOnes) {
    ASSERT_EQ(open(), 0);
    line.arrive(clock.now(), {1, 2, 3});
    // Not due for another 10 ms, so the flush has nothing of it to drop.
    line.arrive(clock.now() + milliseconds(10), uint8_t{4});
    EXPECT_EQ(com_input_length(PORT), 3);
    com_flush_input(PORT);
    EXPECT_EQ(com_last_error(), 0);
    EXPECT_EQ(com_input_length(PORT), 0);
    clock.advance_to(clock.now() + milliseconds(10));
    EXPECT_EQ(com_read_byte(PORT), 4);
}

TEST_F(ComTest, ReadByteWaitsForTheNextByteUpToTheTimeOut) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(com_set_timeout(PORT, 2.0), 0);
    const ClockTime start = clock.now();
    line.arrive(start + milliseconds(700), uint8_t{0xC8});
    EXPECT_EQ(com_read_byte(PORT), 200) << "a byte reads as 0..255";
    EXPECT_EQ(com_last_error(), 0);
    EXPECT_EQ(clock.now() - start, milliseconds(700));
    EXPECT_EQ(com_read_byte(PORT), -1);
    EXPECT_EQ(com_last_error(), 99);
    // The time-out starts anew with each read: 700 ms for the first byte, then the full 2000 ms.
    // The -1 lies outside 0..255 and cannot be confused with data.
    EXPECT_EQ(clock.now() - start, milliseconds(2700));
}

TEST_F(ComTest, TimeOutSettingMustBeANonNegativeNumber) {
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(com_set_timeout(PORT, -1.0), 104);
    // Every ordered comparison with NaN is false, so a plain test for less than zero would let it
    // through.
    EXPECT_EQ(com_set_timeout(PORT, std::nan("")), 104);
    EXPECT_EQ(com_set_timeout(PORT, 0.0), 0);
    const ClockTime start = clock.now();
    EXPECT_EQ(com_read_byte(PORT), -1);
    // A time-out of 0 turns the read into a poll that returns without moving the clock.
    EXPECT_EQ(clock.now(), start);
}

// ---- Output queue ----------------------------------------------------------

TEST_F(ComTest, WriteSendsAtOnceWhileTheLineTakesBytes) {
    ASSERT_EQ(open(), 0);
    // Only the low eight bits are sent: 0x1F4 goes out as 0xF4.
    for (int16_t b : {240, 17, 0x1F4}) {
        EXPECT_EQ(com_write_byte(PORT, b), 1);
        EXPECT_EQ(com_last_error(), 0);
    }
    EXPECT_EQ(line.written_bytes(), (std::vector<uint8_t>{240, 17, 0xF4}));
}

TEST_F(ComTest, CtsHeldOffKeepsBytesQueuedAndAFullQueueWaitsTheTimeOut) {
    ASSERT_EQ(open(1024, 8), 0); // 8 is raised to 30
    ASSERT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    ASSERT_EQ(com_set_timeout(PORT, 5.0), 0);
    // CTS stays off for good, so nothing leaves the queue until the test sets a new time.
    line.hold_cts_until(ClockTime::max());
    const ClockTime start = clock.now();
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(com_write_byte(PORT, i), 1);
    }
    EXPECT_EQ(clock.now(), start) << "no wait while the queue has room";
    EXPECT_TRUE(line.writes().empty());
    // The 31st byte finds all 30 places taken, waits the full 5 s and is given up. It must not
    // show up in the output later.
    EXPECT_EQ(com_write_byte(PORT, 99), 0);
    EXPECT_EQ(com_last_error(), 99);
    EXPECT_EQ(clock.now() - start, seconds(5));

    // CTS comes on: the queued bytes go out with the next call, in order.
    line.hold_cts_until(clock.now() + seconds(1));
    // The queue is still full, so this write waits 1 s for CTS and then has room: 5 + 1 = 6 s
    // since the start. The line gets 0 to 30 in order, without the refused 99.
    EXPECT_EQ(com_write_byte(PORT, 30), 1);
    EXPECT_EQ(clock.now() - start, seconds(6)) << "waited for CTS, within the time-out";
    EXPECT_EQ(line.written_bytes(), bytes_counting(31));
}

TEST_F(ComTest, FlushOutputDropsBytesNotYetSent) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    line.hold_cts_until(clock.now() + seconds(1));
    ASSERT_EQ(com_write_byte(PORT, 1), 1);
    ASSERT_EQ(com_write_byte(PORT, 2), 1);
    com_flush_output(PORT);
    // Well past the moment CTS comes on, so bytes 1 and 2 would be sent ahead of 3 if the flush
    // had left them queued.
    clock.advance_to(clock.now() + seconds(2));
    ASSERT_EQ(com_write_byte(PORT, 3), 1);
    EXPECT_EQ(line.written_bytes(), std::vector<uint8_t>{3});
}

// The port is opened without switching the handshake on, so CTS being off must not hold back the
// byte.
TEST_F(ComTest, CtsIsIgnoredWithoutHardwareHandshake) {
    ASSERT_EQ(open(), 0);
    line.hold_cts_until(ClockTime::max());
    ASSERT_EQ(com_write_byte(PORT, 7), 1);
    EXPECT_EQ(line.written_bytes(), std::vector<uint8_t>{7});
}

// ---- Line event word -------------------------------------------------------

TEST_F(ComTest, StatusJoinsDeviceEventsWithTheLibrarysOwnAndClears) {
    ASSERT_EQ(open(30), 0);
    line.raise_line_events(COM_EVENT_PARITY | COM_EVENT_BREAK);
    line.arrive(clock.now(), bytes_counting(31));
    // No other call touches the port after the 31 bytes arrive, so com_status itself has to
    // account for the one that does not fit in 30 places.
    EXPECT_EQ(com_status(PORT), COM_EVENT_INPUT_OVERFLOW | COM_EVENT_PARITY | COM_EVENT_BREAK);
    EXPECT_EQ(com_status(PORT), 0);
}

// ---- Waiting hook ----------------------------------------------------------

// A wait hook on the virtual clock: records the deadline it is handed and
// the time of each call, and lets `step` pass per call (at most up to the
// deadline; zero lets no time pass). `serves` false: it has nothing to do.
struct RecordingHook {
    // The hook is installed as a plain function without an object, so whatever it needs is static
    // and outlives a single test.
    static inline VirtualClock* clock = nullptr;
    static inline ClockTime step{};
    static inline bool serves = true;
    static inline std::vector<ClockTime> untils;
    static inline std::vector<ClockTime> called_at;

    // Clears what an earlier run left in the statics. waits_inside is reset as well, so a test
    // that wants it must set it after this call. The clock has to live as long as the hook is
    // installed.
    static void install(VirtualClock& c, ClockTime per_call, bool serving = true) {
        clock = &c;
        step = per_call;
        serves = serving;
        waits_inside = false;
        deepest = 0;
        untils.clear();
        called_at.clear();
        com_set_wait_hook(&RecordingHook::call);
    }
    static inline bool waits_inside = false; // calls delay_seconds itself
    static inline int depth = 0;
    static inline int deepest = 0;

    static bool call(ClockTime until) {
        untils.push_back(until);
        called_at.push_back(clock->now());
        ++depth;
        deepest = std::max(deepest, depth);
        if (waits_inside) {
            // If the library called the hook again from this wait, the two would call each other
            // without end, as no time passes before this point.
            delay_seconds(0.0);
        }
        --depth;
        const ClockTime to = clock->now() + step;
        // Stops at the deadline, so even a step of 500 ms cannot carry the clock beyond the end of
        // the wait.
        clock->advance_to(to < until ? to : until);
        return serves;
    }
};

// The hook is removed before the base class closes the ports, so it is not called during the
// clean-up.
class WaitHookTest : public ComTest {
  protected:
    void TearDown() override {
        com_set_wait_hook(nullptr);
        ComTest::TearDown();
    }
};

TEST_F(WaitHookTest, DelayEndsAtTheSameTickBoundaryWithAHookCalledThroughoutTheWait) {
    struct Case {
        double seconds;
        ClockTime start;
        ClockTime per_call;
    };
    // 20 ms into tick 7, since a tick lasts about 54.9 ms; waits from here start with a partial
    // tick.
    const ClockTime mid_tick = tick_boundary_time(7) + milliseconds(20);
    const Case cases[] = {
        {0.056, ClockTime{0}, milliseconds(3)}, {0.056, mid_tick, milliseconds(3)},
        {1.0, mid_tick, milliseconds(3)},       {0.25, ClockTime{0}, ClockTime{0}},
        {0.1, mid_tick, milliseconds(500)},     {0.0, mid_tick, milliseconds(1)},
    };
    for (const Case& c : cases) {
        // The same delay without a hook gives the end time that the hooked run must reproduce.
        VirtualClock plain(c.start);
        set_serial_clock(&plain);
        delay_seconds(c.seconds);

        VirtualClock hooked(c.start);
        set_serial_clock(&hooked);
        RecordingHook::install(hooked, c.per_call);
        delay_seconds(c.seconds);
        com_set_wait_hook(nullptr);

        EXPECT_EQ(hooked.now(), plain.now()) << c.seconds;
        const ClockTime length = plain.now() - c.start;
        // Called again and again, never after the deadline, always with it.
        ASSERT_FALSE(RecordingHook::untils.empty()) << c.seconds;
        // A hook that lets no time pass must still be called about once per millisecond, with the
        // library moving time on by itself. For 0.25 s that is 5 ticks or 274.6 ms, so at least
        // 273 calls. With the 500 ms step the minimum works out as 0, and the check for an empty
        // list above covers that case.
        const ClockTime per_call = c.per_call > ClockTime{0} ? c.per_call : milliseconds(1);
        EXPECT_GE(static_cast<int64_t>(RecordingHook::called_at.size()),
                  (length - milliseconds(1)) / per_call)
            << c.seconds;
        for (std::size_t i = 0; i < RecordingHook::untils.size(); ++i) {
            EXPECT_EQ(RecordingHook::untils[i], plain.now());
            EXPECT_LT(RecordingHook::called_at[i], plain.now());
        }
    }
    // plain and hooked are gone by now, so the clock of the fixture must be back before TearDown
    // uses the port library.
    set_serial_clock(&clock);
}

TEST_F(WaitHookTest, AHookWithNothingToDoIsCalledOnceAndTheRestIsSlept) {
    const ClockTime start = clock.now();
    RecordingHook::install(clock, milliseconds(2), false);
    delay_seconds(0.5);
    EXPECT_EQ(RecordingHook::called_at.size(), 1u);
    // 0.5 s is trunc(9.1) + 1 = 10 tick boundaries, although the hook itself used just 2 ms of it.
    EXPECT_EQ(clock.now(), tick_boundary_time(tick_index_at(start) + 10));
}

TEST_F(WaitHookTest, AWaitInsideTheHookOnlySleeps) {
    const ClockTime start = clock.now();
    RecordingHook::install(clock, milliseconds(2));
    RecordingHook::waits_inside = true;
    delay_seconds(0.5);
    // A depth of 2 would mean that the inner delay had called the hook again.
    EXPECT_EQ(RecordingHook::deepest, 1);
    // The inner delay of 0 s runs to the next tick boundary, which is no later than the one the
    // outer wait ends on, so the end does not move.
    EXPECT_EQ(clock.now(), tick_boundary_time(tick_index_at(start) + 10));
}

TEST_F(WaitHookTest, TimeOutsEndOnTimeAndAByteThatComesIsTakenAtOnce) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(com_set_timeout(PORT, 2.0), 0);
    ASSERT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    RecordingHook::install(clock, milliseconds(3));
    const ClockTime start = clock.now();
    line.arrive(start + milliseconds(700), uint8_t{0xC8});
    EXPECT_EQ(com_read_byte(PORT), 200);
    // 233 steps of 3 ms reach 699, and a further full step would run past the arrival. The exact
    // 700 shows that the wait stops when the byte comes.
    EXPECT_EQ(clock.now() - start, milliseconds(700));
    EXPECT_GE(RecordingHook::called_at.size(), 200u);

    EXPECT_EQ(com_read_byte(PORT), -1);
    EXPECT_EQ(com_last_error(), 99);
    EXPECT_EQ(clock.now() - start, milliseconds(2700));

    // A full output queue behind CTS held off waits out its time-out too.
    line.hold_cts_until(ClockTime::max());
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(com_write_byte(PORT, i), 1);
    }
    const std::size_t calls = RecordingHook::called_at.size();
    EXPECT_EQ(com_write_byte(PORT, 99), 0);
    EXPECT_EQ(com_last_error(), 99);
    // 2700 ms so far plus the 2 s time-out. In steps of 3 ms that is over 660 hook calls, well
    // above the 200 asked for below.
    EXPECT_EQ(clock.now() - start, milliseconds(4700));
    EXPECT_GT(RecordingHook::called_at.size(), calls + 200);
}

// ---- Tick clock ------------------------------------------------------------

TEST(DelaySeconds, WaitsTruncOfSecondsTimesTickRatePlusOneTickBoundaries) {
    struct Case {
        // How many tick boundaries pass, counted from the tick the wait starts in. 0.056 s gives
        // trunc(1.02) + 1 = 2, while -0.06 s gives -1 + 1 = 0, which is no wait.
        double seconds;
        int64_t boundaries;
    };
    // trunc(s * 18.2065) + 1, worked out by hand.
    const Case cases[] = {{0.0, 1},   {0.05, 1},  {0.056, 2}, {0.1, 2},
                          {0.25, 5},  {0.5, 10},  {1.0, 19},  {5.0, 92},
                          {-0.01, 1}, {-0.06, 0}, {-5.0, 0},  {std::nan(""), 0}};
    // From the middle of a tick the first boundary is nearer: a delay of 0 s starting 20 ms into
    // tick 7 lasts about 34.9 ms instead of a whole tick.
    for (ClockTime start : {ClockTime{0}, tick_boundary_time(7) + milliseconds(20)}) {
        for (const Case& c : cases) {
            VirtualClock clock(start);
            set_serial_clock(&clock);
            delay_seconds(c.seconds);
            set_serial_clock(nullptr);
            const int64_t start_tick = tick_index_at(start);
            EXPECT_EQ(clock.now(),
                      c.boundaries == 0 ? start : tick_boundary_time(start_tick + c.boundaries))
                << c.seconds << " from " << start.count();
        }
    }
}

TEST(TickClock, BoundariesAreTenThousandOver182065SecondsApart) {
    // 182065 ticks are exactly 10000 s. From 1'000'003 on, k times 10^13 no longer fits in 64 bits
    // although the resulting time does, so a plain multiply-then-divide would overflow.
    for (int64_t k : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{182065}, int64_t{1'000'003},
                      int64_t{40'000'000'000}}) {
        const ClockTime t = tick_boundary_time(k);
        EXPECT_EQ(tick_index_at(t), k);
        // The boundary is the first instant of its tick. For k = 0 the instant before is negative
        // and must give -1, so the index has to round down and not towards zero.
        EXPECT_EQ(tick_index_at(t - ClockTime{1}), k - 1);
        // A tick is 10000 / 182065 s, which in nanoseconds makes 10^13 / 182065; the rounded
        // boundary may be off by less than one nanosecond, however large k is.
        const long double exact = static_cast<long double>(k) * 1e13L / 182065.0L;
        EXPECT_LT(std::fabs(static_cast<long double>(t.count()) - exact), 1.0L) << k;
    }
}

} // namespace
