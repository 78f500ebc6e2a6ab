#pragma once
// Serial port library: ports 1 to 32 with queues of our own on POSIX termios.
//
// Port n is the device named by the environment variable DRAVIK_COM<n>, else
// /dev/ttyS<n-1>. Every port operation takes the port number first; a number
// outside 1..32 sets com_last_error to 2 and does nothing else. Every
// operation sets com_last_error (0 = success).
//
// Error codes: 2 port number outside 1..32; 3 port not open; 6 no such
// device, or not a terminal; 11 queue sizes refused; 14 baud rate; 24
// parity; 34 data bits; 44 stop bits; 97 interrupt line outside 1..7;
// 99 time-out; 104 bad time-out setting.
//
// Line event word (com_status) bits: 0 input queue full, data lost;
// 1 internal input queue error; 4 parity error; 5 overrun; 6 framing error;
// 7 break received; 12..15 XON/XOFF events (never set: the terminal driver
// handles XON/XOFF itself).
//
// All waiting goes through serial_clock() (platform/serial/clock.h). The
// library is single-threaded: it moves bytes between the device and its
// queues on every call (see com.cpp), so it must be called from one thread.

#include <cstdint>
#include <string>

#include "platform/serial/clock.h"

// Line event word bits.
inline constexpr uint16_t COM_EVENT_INPUT_OVERFLOW = 1u << 0;
inline constexpr uint16_t COM_EVENT_INPUT_QUEUE_ERROR = 1u << 1;
inline constexpr uint16_t COM_EVENT_PARITY = 1u << 4;
inline constexpr uint16_t COM_EVENT_OVERRUN = 1u << 5;
inline constexpr uint16_t COM_EVENT_FRAMING = 1u << 6;
inline constexpr uint16_t COM_EVENT_BREAK = 1u << 7;

// com_last_error codes.
inline constexpr int16_t COM_OK = 0;
inline constexpr int16_t COM_ERR_PORT_NUMBER = 2;
inline constexpr int16_t COM_ERR_NOT_OPEN = 3;
inline constexpr int16_t COM_ERR_NO_PORT = 6;
inline constexpr int16_t COM_ERR_QUEUE_SIZE = 11;
inline constexpr int16_t COM_ERR_BAUD = 14;
inline constexpr int16_t COM_ERR_PARITY = 24;
inline constexpr int16_t COM_ERR_DATA_BITS = 34;
inline constexpr int16_t COM_ERR_STOP_BITS = 44;
inline constexpr int16_t COM_ERR_IRQ = 97;
inline constexpr int16_t COM_ERR_TIMEOUT = 99;
inline constexpr int16_t COM_ERR_TIMEOUT_SETTING = 104;

inline constexpr int COM_PORT_COUNT = 32;

// Opens port `port` (closing it first when it is open). baud: 110, 150, 300,
// 600, 1200, 2400, 4800, 9600, 19200, 38400 or 56000; parity 0 none, 1 odd,
// 2 even, 3 mark, 4 space; data bits 5..8; stop bits 1 or 2. Queue sizes:
// 0 means 512, 1..29 means 30; both plus 8 must not exceed 65536. Base
// address and interrupt line: 0 means the port's default (the address is
// not used on this platform). Hardware and software handshakes start off;
// the read/write time-out starts at 1 s. Result: com_last_error.
int16_t com_open(int16_t port, int32_t baud, int16_t parity, int16_t data_bits, int16_t stop_bits,
                 int32_t input_queue_size, int32_t output_queue_size, int32_t base_address,
                 int16_t interrupt_line);

// Closes the port, dropping RTS and DTR. Not an error when it is not open.
int16_t com_close(int16_t port);

// How long com_read_byte and com_write_byte may wait (at most a day is
// kept). Negative or not a number: code 104, setting kept.
int16_t com_set_timeout(int16_t port, double seconds);

// 1: the device sends only while CTS is on (termios CRTSCTS), and the
// library stops taking bytes from the device once its input queue holds
// 90 % of its size, until the queue has been emptied, so that the device's
// own flow control drops RTS and holds the peer off. 0: off.
int16_t com_set_hardware_handshake(int16_t port, int16_t on);

// XON/XOFF flow control in both directions, done by the terminal driver.
int16_t com_set_xon_xoff(int16_t port, int16_t on);

// Drops received bytes not yet read (ours and the device's).
int16_t com_flush_input(int16_t port);

// Drops bytes not yet sent (ours and the device's).
int16_t com_flush_output(int16_t port);

// Number of received bytes waiting in the input queue; 0 on an error.
int32_t com_input_length(int16_t port);

// The next byte as 0..255. When the queue stays empty for the time-out: -1
// and code 99. -1 on other errors too.
int16_t com_read_byte(int16_t port);

// Queues the low 8 bits of `byte` and returns 1. Waits only while the output
// queue is full; when it is still full after the time-out: 0 and code 99.
int16_t com_write_byte(int16_t port, int16_t byte);

// The line event word collected since the previous call (or the open); the
// word is then cleared. 0 on an error.
uint16_t com_status(int16_t port);

// 1 when the line of the open port has gone away: the device hung up (a
// USB serial adapter pulled out, the far end of a pseudo-terminal closed),
// failed with an I/O error, or was removed. 0 while the line is there, and
// for a port that is not open. A port stays gone until it is opened again;
// meanwhile com_input_length still counts what was received before,
// com_read_byte on an empty queue fails at once (-1, code 99) instead of
// waiting out its time-out, and com_write_byte takes every byte and loses it.
int16_t com_line_gone(int16_t port);

// Code of the last port operation, 0 = success.
int16_t com_last_error();

// Blocks for trunc(seconds * 18.2065) + 1 boundaries of the 18.2065 Hz tick
// clock (none for a result below 1, or for a value that is not a number; at
// most a day's worth, so that no wait is unbounded).
void delay_seconds(double seconds);

// Why the device of the last com_open could not be opened (its code is 6
// whatever the reason), so that the program can say what to do about it.
// Every such failure has also been written to stderr with the device path
// and the operating system's reason.
enum class ComOpenFailure : int16_t {
    none,         // opened, or the open failed before the device was tried
    missing,      // no such device
    permission,   // the user may not read and write it
    held,         // another program holds it (exclusive use or its lock)
    not_terminal, // it is not a serial device
    other,
};
ComOpenFailure com_open_failure();

// Names the device of port `port` for the rest of the run, before the
// environment (DRAVIK_COM<n>) and the default; an empty path goes back to
// them.
void com_set_device_path(int16_t port, std::string path);

// What the library does while it waits. Every wait (delay_seconds, and the
// time-outs of com_read_byte and com_write_byte) calls the hook again and
// again until the wait's deadline, handing it the time by which it must
// return on serial_clock()'s scale; what the hook leaves of that time the
// library sleeps. The hook returns false when it has nothing to do in this
// wait: the library then sleeps the rest of it. The wait ends exactly when
// it would without a hook. No hook (nullptr, the default): the library only
// sleeps. The hook runs on the caller's thread; a wait of the library inside
// the hook only sleeps.
using ComWaitHook = bool (*)(ClockTime until);
void com_set_wait_hook(ComWaitHook hook);

// Closes every open port (also run at process exit through platform_at_exit
// and std::atexit; safe to run more than once).
void com_close_all();
