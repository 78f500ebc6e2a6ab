// The port device on a terminal file descriptor (serial port, USB adapter or
// pseudo-terminal).

#include "platform/serial/com.h"
#include "platform/serial/port_device.h"
#include "platform/serial/termios_baud_linux.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/serial.h>
#endif

namespace {

bool speed_constant(int32_t baud, speed_t& speed) {
    struct Row {
        int32_t baud;
        speed_t speed;
    };
    static constexpr Row rows[] = {{110, B110},     {150, B150},    {300, B300},   {600, B600},
                                   {1200, B1200},   {2400, B2400},  {4800, B4800}, {9600, B9600},
                                   {19200, B19200}, {38400, B38400}};
    for (const Row& r : rows) {
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    }
    return false;
}

tcflag_t size_flag(int16_t data_bits) {
    switch (data_bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

class TermiosDevice final : public PortDevice {
  public:
    explicit TermiosDevice(int fd) : fd_(fd) {
#if defined(__linux__)
        has_counters_ = ioctl(fd_, TIOCGICOUNT, &counters_) == 0;
#endif
    }

    ~TermiosDevice() override {
        // Unsent bytes are dropped: a close that waits for them could block
        // for as long as the peer holds CTS off.
        tcflush(fd_, TCOFLUSH);
        int lines = TIOCM_RTS | TIOCM_DTR;
        ioctl(fd_, TIOCMBIC, &lines);
        ioctl(fd_, TIOCNXCL);
        ::close(fd_); // also releases the advisory lock
    }

    TermiosDevice(const TermiosDevice&) = delete;
    TermiosDevice& operator=(const TermiosDevice&) = delete;

    int16_t configure(const LineSettings& s) override {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) {
            return COM_ERR_NO_PORT;
        }
        cfmakeraw(&t);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#if defined(CMSPAR)
        t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
        t.c_cflag |= size_flag(s.data_bits) | CREAD | CLOCAL;
        if (s.stop_bits == 2) {
            t.c_cflag |= CSTOPB;
        }
        switch (s.parity) {
        case 1:
            t.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            t.c_cflag |= PARENB;
            break;
#if defined(CMSPAR)
        case 3:
            t.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case 4:
            t.c_cflag |= PARENB | CMSPAR;
            break;
#endif
        default:
            break;
        }
        if (s.parity != 0) {
            t.c_iflag |= INPCK;
        }
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        speed_t speed = B0;
        const bool standard = speed_constant(s.baud, speed);
        if (standard) {
            cfsetispeed(&t, speed);
            cfsetospeed(&t, speed);
        }
        if (tcsetattr(fd_, TCSANOW, &t) != 0) {
            return COM_ERR_NO_PORT;
        }
        if (!standard && !set_custom_baud(fd_, s.baud)) {
            return COM_ERR_BAUD;
        }
        int lines = TIOCM_RTS | TIOCM_DTR;
        ioctl(fd_, TIOCMBIS, &lines); // not offered by pseudo-terminals; harmless
        return COM_OK;
    }

    std::size_t read_some(uint8_t* buffer, std::size_t max) override {
        if (max == 0) {
            return 0;
        }
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, max);
            if (n > 0) {
                return static_cast<std::size_t>(n);
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                gone_ = true; // EIO, ENXIO, ENODEV: the device is no more
            }
            return 0;
        }
    }

    std::size_t write_some(const uint8_t* bytes, std::size_t count) override {
        for (;;) {
            const ssize_t n = ::write(fd_, bytes, count);
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return 0;
            }
            // The line is gone (hang-up): the bytes cannot go anywhere. They
            // count as sent so that writers do not wait for a dead line.
            gone_ = true;
            return count;
        }
    }

    bool wait_readable(Clock& clock, ClockTime deadline) override {
        return clock.wait_fd(fd_, POLLIN, deadline);
    }
    bool wait_writable(Clock& clock, ClockTime deadline) override {
        return clock.wait_fd(fd_, POLLOUT, deadline);
    }

    void set_hardware_handshake(bool on) override {
        set_flag(&termios::c_cflag, CRTSCTS, on);
    }
    void set_xon_xoff(bool on) override {
        set_flag(&termios::c_iflag, IXON | IXOFF, on);
    }

    void flush_input() override {
        tcflush(fd_, TCIFLUSH);
    }
    void flush_output() override {
        tcflush(fd_, TCOFLUSH);
    }

    // A hung-up terminal (a pulled-out adapter, the far end of a
    // pseudo-terminal closed) polls as hung up or failed; a line that is
    // merely silent does not.
    bool line_gone() override {
        if (!gone_) {
            pollfd pfd = {fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                gone_ = true;
            }
        }
        return gone_;
    }

    uint16_t line_events() override {
        uint16_t bits = 0;
#if defined(__linux__)
        if (!has_counters_) {
            return 0;
        }
        serial_icounter_struct now{};
        if (ioctl(fd_, TIOCGICOUNT, &now) != 0) {
            return 0;
        }
        if (now.parity != counters_.parity) {
            bits |= COM_EVENT_PARITY;
        }
        if (now.overrun != counters_.overrun || now.buf_overrun != counters_.buf_overrun) {
            bits |= COM_EVENT_OVERRUN;
        }
        if (now.frame != counters_.frame) {
            bits |= COM_EVENT_FRAMING;
        }
        if (now.brk != counters_.brk) {
            bits |= COM_EVENT_BREAK;
        }
        counters_ = now;
#endif
        return bits;
    }

  private:
    void set_flag(tcflag_t termios::*field, tcflag_t mask, bool on) {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) {
            return;
        }
        if (on) {
            t.*field |= mask;
        } else {
            t.*field &= ~mask;
        }
        tcsetattr(fd_, TCSANOW, &t);
    }

    int fd_ = -1;
    bool gone_ = false;
#if defined(__linux__)
    bool has_counters_ = false;
    serial_icounter_struct counters_ = {};
#endif
};

} // namespace

namespace {

// The one line on stderr for a device that cannot be opened, and the reason
// kept for the program.
int16_t open_failed(const std::string& path, ComOpenFailure why, const char* reason) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", program_invocation_short_name, path.c_str(),
                 reason);
    com_note_open_failure(why);
    return COM_ERR_NO_PORT;
}

ComOpenFailure failure_of(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO: // a serial port without its hardware
        return ComOpenFailure::missing;
    case EACCES:
    case EPERM:
        return ComOpenFailure::permission;
    case EBUSY: // another program put the terminal in exclusive use
        return ComOpenFailure::held;
    default:
        return ComOpenFailure::other;
    }
}

} // namespace

int16_t open_termios_device(int16_t, const std::string& path, std::unique_ptr<PortDevice>& device) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) {
            return open_failed(path, ComOpenFailure::held,
                               "Device or resource busy (held by another program)");
        }
        return open_failed(path, failure_of(error), std::strerror(error));
    }
    if (!isatty(fd)) {
        ::close(fd);
        return open_failed(path, ComOpenFailure::not_terminal, "not a serial device");
    }
    // One program at a time: the advisory lock that serial tools take, then
    // the terminal's exclusive mode, so that neither a polite nor a careless
    // second opener can disturb the running exchange. A device that takes no
    // locks at all is used with the exclusive mode alone.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return open_failed(path, ComOpenFailure::held, "held by another program (locked)");
    }
    ioctl(fd, TIOCEXCL); // root may still open it; the lock covers that
    device = std::make_unique<TermiosDevice>(fd);
    return COM_OK;
}

int16_t open_system_device(int16_t port, const std::string& path,
                           std::unique_ptr<PortDevice>& device) {
    return open_termios_device(port, path, device);
}

std::string system_device_path(int16_t port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}
