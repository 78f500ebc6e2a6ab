#pragma once
// The device under a port of the serial library: a terminal file descriptor
// (TermiosDevice) or, in tests, a scripted in-memory peer (ScriptedPort).
//
// The library moves bytes between the device and its own queues; the device
// only needs non-blocking transfers and a bounded wait for readiness.

#include "platform/serial/clock.h"
#include "platform/serial/com.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct LineSettings {
    int32_t baud = 19200;
    int16_t parity = 0; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int16_t data_bits = 8;
    int16_t stop_bits = 1;
};

class PortDevice {
  public:
    virtual ~PortDevice() = default;

    // Applies the line settings. 0, or a com_last_error code.
    virtual int16_t configure(const LineSettings& settings) = 0;

    // Takes up to `max` received bytes without waiting; returns their number.
    virtual std::size_t read_some(uint8_t* buffer, std::size_t max) = 0;
    // Hands up to `count` bytes to the line without waiting; returns how many
    // were taken (0 while the line cannot take any, e.g. CTS off).
    virtual std::size_t write_some(const uint8_t* bytes, std::size_t count) = 0;

    // Waits on `clock` until bytes can be read (or written), at most until
    // `deadline`. True when ready.
    virtual bool wait_readable(Clock& clock, ClockTime deadline) = 0;
    virtual bool wait_writable(Clock& clock, ClockTime deadline) = 0;

    virtual void set_hardware_handshake(bool on) = 0;
    virtual void set_xon_xoff(bool on) = 0;

    // Drop what the device itself holds, received or not yet sent.
    virtual void flush_input() = 0;
    virtual void flush_output() = 0;

    // Parity, overrun, framing and break events (line event word bits 4..7)
    // seen by the device since the previous call; 0 when it cannot tell.
    virtual uint16_t line_events() = 0;

    // Whether the line has gone away for good (hang-up, I/O error, device
    // removed). Looks without waiting.
    virtual bool line_gone() { return false; }
};

// Opens the device for port `port` (1..32) named `path`. 0 and `device` set,
// or a com_last_error code (6 when there is no such terminal).
using DeviceOpener = std::function<int16_t(int16_t port, const std::string& path,
                                           std::unique_ptr<PortDevice>& device)>;

// The opener com_open uses: termios on the named file unless a test
// installed another one (an empty function goes back to termios).
void com_set_device_opener(DeviceOpener opener);

// The termios opener itself.
int16_t open_termios_device(int16_t port, const std::string& path,
                            std::unique_ptr<PortDevice>& device);

// The system's own opener, which com_open uses when no test installed one:
// termios on POSIX, the Win32 communications device on Windows.
int16_t open_system_device(int16_t port, const std::string& path,
                           std::unique_ptr<PortDevice>& device);

// The system's name of port n when nothing else names it: /dev/ttyS<n-1>,
// or \\.\COM<n> on Windows.
std::string system_device_path(int16_t port);

// Openers say why a device could not be opened (com_open_failure).
void com_note_open_failure(ComOpenFailure why);

// The device path of port n: the path given by com_set_device_path, else
// DRAVIK_COM<n> when set and not empty, else system_device_path(n).
std::string com_device_path(int16_t port);
