// The serial library on a real pseudo-terminal pair: the program's side is
// the slave, opened by path through DRAVIK_COM<n>; the test plays the peer on
// the master.

#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/port_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Tests the serial library against the kernel's terminal driver. SetUp opens a pseudo-terminal
// master and puts the slave's path into DRAVIK_COM4, whose number has to match PORT; a test then
// opens the port by number and plays the peer through the master descriptor. Bytes cross in their
// own time, so tests wait with eventually or a read time-out before judging what arrived. TearDown
// closes the library's ports before the master.
constexpr int16_t PORT = 4;

// Waits (bounded) until `done` holds, calling it every millisecond.
template <typename F> bool eventually(F done) {
    // This takes at least 3 s of real time before giving up, whatever clock the library uses. The
    // condition runs many times, so it may gather results as it goes, as peer_receive and the
    // overflow test do.
    for (int i = 0; i < 3000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class PtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        // Both calls must come before the slave is opened; until unlockpt has run, the slave
        // refuses to open.
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const char* name = ptsname(master);
        ASSERT_NE(name, nullptr);
        // ptsname returns a pointer to static storage that a later call may overwrite, so the path
        // is copied.
        slave_path = name;
        ::setenv("DRAVIK_COM4", slave_path.c_str(), 1);
    }
    void TearDown() override {
        com_close_all();
        ::unsetenv("DRAVIK_COM4");
        // A test that hangs up sets master to -1; closing the old number again could hit a
        // descriptor opened since.
        if (master >= 0) {
            ::close(master);
        }
    }

    int16_t open(int32_t in_size = 1024) {
        return com_open(PORT, 19200, 0, 8, 1, in_size, 8, 0, 0);
    }

    void peer_send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    std::vector<uint8_t> peer_receive(std::size_t n) {
        std::vector<uint8_t> got;
        eventually([&] {
            uint8_t b[64];
            // The zero time-out keeps the read from blocking; eventually does the waiting. If time
            // runs out, the caller gets fewer than n bytes and its comparison fails.
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                const ssize_t r = ::read(master, b, sizeof b);
                if (r > 0) {
                    got.insert(got.end(), b, b + r);
                }
            }
            return got.size() >= n;
        });
        return got;
    }

    int master = -1;
    std::string slave_path;
};

TEST_F(PtyTest, OpenFailsWithCodeSixForAMissingDeviceOrANonTerminal) {
    const char* paths[] = {"/nonexistent/tty", "/dev/null", "/"};
    for (const char* path : paths) {
        ::setenv("DRAVIK_COM4", path, 1);
        EXPECT_EQ(open(), 6) << path;
        EXPECT_EQ(com_last_error(), 6);
        // Called for its error code: on a closed port it returns 0 and sets error 3, replacing the
        // 6 read just before.
        EXPECT_EQ(com_input_length(PORT), 0);
        EXPECT_EQ(com_last_error(), 3) << "a failed open leaves the port closed";
    }
}

TEST_F(PtyTest, OpensAtEveryRateAndConfiguresHandshakes) {
    for (int32_t baud : {110, 9600, 19200, 38400, 56000}) {
        EXPECT_EQ(open(), 0) << baud;
        EXPECT_EQ(com_open(PORT, baud, 2, 7, 2, 0, 0, 0, 0), 0) << baud;
    }
    EXPECT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    EXPECT_EQ(com_set_xon_xoff(PORT, 0), 0);
    EXPECT_EQ(com_set_timeout(PORT, 5.0), 0);
    EXPECT_EQ(com_status(PORT), 0) << "a pseudo-terminal has no error counters";
}

// The terminal's settings as another descriptor of the same device sees them.
termios settings_of(const std::string& path) {
    termios t{};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    return t;
}

TEST_F(PtyTest, LineSettingsAndHandshakesReachTheTerminal) {
    // A pseudo-terminal keeps speed and stop bits but forces 8 bits without
    // parity, so those two are left to real ports.
    struct Case {
        int32_t baud;
        speed_t speed;
        int16_t stop_bits;
    };
    const Case cases[] = {{9600, B9600, 1}, {38400, B38400, 2}, {110, B110, 1}};
    for (const Case& c : cases) {
        // Each round opens the port again while it is still open, so the settings read back must
        // be those of the latest call.
        ASSERT_EQ(com_open(PORT, c.baud, 0, 8, c.stop_bits, 0, 0, 0, 0), 0);
        const termios t = settings_of(slave_path);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop_bits == 2);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw: no line editing, no echo";
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << "handshakes start off";
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    }
    ASSERT_EQ(com_set_hardware_handshake(PORT, 1), 0);
    ASSERT_EQ(com_set_xon_xoff(PORT, 1), 0);
    termios t = settings_of(slave_path);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t{IXON | IXOFF});
    ASSERT_EQ(com_set_hardware_handshake(PORT, 0), 0);
    ASSERT_EQ(com_set_xon_xoff(PORT, 0), 0);
    t = settings_of(slave_path);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(PtyTest, BytesTravelBothWaysInOrder) {
    ASSERT_EQ(open(), 0);
    for (int16_t b : {240, 0, 17, 19, 255}) {
        ASSERT_EQ(com_write_byte(PORT, b), 1);
    }
    EXPECT_EQ(peer_receive(5), (std::vector<uint8_t>{240, 0, 17, 19, 255}))
        << "raw line: XON/XOFF bytes and zero pass unchanged";

    // A terminal in line mode may treat these specially: 13 can become 10, 3 interrupts, 4 ends
    // the input and 0x7F erases. 0xFF must read as 255, not as the -1 that reports a failure.
    peer_send({10, 13, 3, 4, 0x7F, 0xFF});
    ASSERT_EQ(com_set_timeout(PORT, 2.0), 0);
    std::vector<int16_t> got;
    for (int i = 0; i < 6; ++i) {
        got.push_back(com_read_byte(PORT));
    }
    EXPECT_EQ(got, (std::vector<int16_t>{10, 13, 3, 4, 0x7F, 0xFF}));
}

TEST_F(PtyTest, ReadTimesOutWithCodeNinetyNine) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(com_set_timeout(PORT, 0.02), 0);
    EXPECT_EQ(com_read_byte(PORT), -1);
    EXPECT_EQ(com_last_error(), 99);
}

TEST_F(PtyTest, TimeOutsOnATerminalAreCountedOnTheInstalledClock) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(com_set_timeout(PORT, 30.0), 0);
    // A start other than 0 shows that the limit is counted from the time of the read: 100 + 30 =
    // 130 s.
    VirtualClock clock(std::chrono::seconds(100));
    set_serial_clock(&clock);
    EXPECT_EQ(com_read_byte(PORT), -1);
    EXPECT_EQ(com_last_error(), 99);
    EXPECT_EQ(clock.now(), std::chrono::seconds(130));
    peer_send({42});
    ASSERT_TRUE(eventually([] { return com_input_length(PORT) == 1; }));
    EXPECT_EQ(com_read_byte(PORT), 42);
    EXPECT_EQ(clock.now(), std::chrono::seconds(130)) << "a waiting byte costs no time";
    // The clock is a local object, so it must be taken out before it goes out of scope; TearDown
    // still calls the library.
    set_serial_clock(nullptr);
}

TEST_F(PtyTest, OverflowDropsTheExcessAndSetsBitZero) {
    ASSERT_EQ(open(30), 0);
    std::vector<uint8_t> bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i);
    }
    peer_send(bytes);
    uint16_t events = 0;
    ASSERT_TRUE(eventually([&] {
        // Reading the status clears it, so the bits are gathered over the calls; the overflow may
        // be seen in one round and the full count in a later one.
        events |= com_status(PORT);
        return (events & COM_EVENT_INPUT_OVERFLOW) != 0 && com_input_length(PORT) == 30;
    }));
    // The queue keeps the oldest bytes, 0 to 29; the 70 that found no room are lost.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(com_read_byte(PORT), i);
    }
}

TEST_F(PtyTest, FlushInputDropsWhatTheDeviceHolds) {
    ASSERT_EQ(open(), 0);
    peer_send({1, 2, 3, 4, 5});
    // All five must be in before the flush, or a late one would survive it and be read in place of
    // 6.
    ASSERT_TRUE(eventually([] { return com_input_length(PORT) == 5; }));
    ASSERT_EQ(com_flush_input(PORT), 0);
    EXPECT_EQ(com_input_length(PORT), 0);
    peer_send({6});
    ASSERT_EQ(com_set_timeout(PORT, 2.0), 0);
    EXPECT_EQ(com_read_byte(PORT), 6);
}

TEST_F(PtyTest, PeerHangUpGivesTimeOutsNotHangs) {
    ASSERT_EQ(open(), 0);
    ::close(master);
    master = -1;
    ASSERT_EQ(com_set_timeout(PORT, 0.02), 0);
    EXPECT_EQ(com_read_byte(PORT), -1);
    EXPECT_EQ(com_last_error(), 99);
    // Many writes in a row check that output does not back up when there is no peer to take it.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(com_write_byte(PORT, 65), 1) << "a dead line takes and loses bytes";
    }
    EXPECT_EQ(com_input_length(PORT), 0);
}

TEST_F(PtyTest, PeerHangUpIsReportedAsAGoneLineAndASilentPeerIsNot) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(com_set_timeout(PORT, 0.02), 0);
    EXPECT_EQ(com_read_byte(PORT), -1); // silent, but there
    EXPECT_EQ(com_line_gone(PORT), 0);
    peer_send({1, 2});
    ASSERT_TRUE(eventually([] { return com_input_length(PORT) == 2; }));
    ::close(master);
    master = -1;
    // The line counts as gone while two bytes are still unread, so a caller that stops here would
    // lose them.
    EXPECT_EQ(com_line_gone(PORT), 1);
    // What came before the hang-up can still be read; then reads fail at once.
    EXPECT_EQ(com_input_length(PORT), 2);
    EXPECT_EQ(com_read_byte(PORT), 1);
    EXPECT_EQ(com_read_byte(PORT), 2);
    VirtualClock clock;
    set_serial_clock(&clock);
    // With a 30 s limit on a virtual clock standing at 0, a read that waited would leave the clock
    // at 30 s.
    ASSERT_EQ(com_set_timeout(PORT, 30.0), 0);
    EXPECT_EQ(com_read_byte(PORT), -1);
    EXPECT_EQ(com_last_error(), 99);
    EXPECT_EQ(com_write_byte(PORT, 65), 1);
    set_serial_clock(nullptr);
    EXPECT_EQ(clock.now(), ClockTime{0}) << "a gone line was waited for";
    EXPECT_EQ(com_line_gone(PORT), 1);
    EXPECT_EQ(com_line_gone(PORT + 1), 0); // a port that is not open is not gone
}

TEST_F(PtyTest, AnOpenPortIsHeldExclusivelyUntilItIsClosed) {
    ASSERT_EQ(open(), 0);
    // A second opener through the library is refused and told why.
    com_set_device_path(PORT + 1, slave_path);
    // Code 6 is the same as for a missing device; com_open_failure tells the cases apart.
    EXPECT_EQ(com_open(PORT + 1, 19200, 0, 8, 1, 1024, 8, 0, 0), 6);
    EXPECT_EQ(com_open_failure(), ComOpenFailure::held);
    // Any other program: the terminal is in exclusive use (only root gets
    // past that) and its advisory lock is taken.
    const int other = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // An ordinary user is refused with EBUSY by the exclusive mode; root gets a descriptor and
    // checks the mode and the lock directly.
    if (other < 0) {
        EXPECT_EQ(errno, EBUSY);
    } else {
        int exclusive = 0;
        ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);
        // flock locks belong to an open file description, so this separate open competes with the
        // library's even within one process.
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(errno, EWOULDBLOCK);
        ::close(other);
    }
    ASSERT_EQ(com_close(PORT), 0);
    EXPECT_EQ(com_open(PORT + 1, 19200, 0, 8, 1, 1024, 8, 0, 0), 0);
    EXPECT_EQ(com_open_failure(), ComOpenFailure::none);
    com_set_device_path(PORT + 1, "");
}

TEST_F(PtyTest, AGivenDeviceWinsOverTheEnvironmentAndFailuresKeepTheirReason) {
    // DRAVIK_COM4 still names a working terminal here, so code 6 proves that the given path is the
    // one used.
    com_set_device_path(PORT, "/nonexistent/tty");
    EXPECT_EQ(com_device_path(PORT), "/nonexistent/tty");
    EXPECT_EQ(open(), 6);
    EXPECT_EQ(com_open_failure(), ComOpenFailure::missing);
    com_set_device_path(PORT, "/dev/null");
    EXPECT_EQ(open(), 6);
    EXPECT_EQ(com_open_failure(), ComOpenFailure::not_terminal);
    com_set_device_path(PORT, "");
    EXPECT_EQ(com_device_path(PORT), slave_path) << "back to DRAVIK_COM4";
    EXPECT_EQ(open(), 0);
}

} // namespace
