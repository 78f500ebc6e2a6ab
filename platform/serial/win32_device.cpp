// The port device on a Windows communications device (COM1, a USB adapter's
// COMn). Reads are polled: the time-outs make ReadFile return at once with
// what the driver holds, and waits look at the driver's queue on the clock.

#include "platform/serial/com.h"
#include "platform/serial/port_device.h"
#include "platform/win32/utf8_paths.h"

#include <windows.h>

#include <cstdio>

namespace {

// Bits of line time per byte, rounded up to whole milliseconds, for the
// write time-out: a write that CTS holds back gives up after this much.
DWORD byte_time_ms(int32_t baud) {
    return baud > 0 ? static_cast<DWORD>((11'000 + baud - 1) / baud) : 1;
}

// At most this many bytes per write, so that a held-back write waits briefly.
constexpr DWORD WRITE_CHUNK = 64;
constexpr DWORD WRITE_SLACK_MS = 20;

class Win32Device final : public PortDevice {
  public:
    explicit Win32Device(HANDLE handle) : handle_(handle) {}

    ~Win32Device() override {
        // Unsent bytes are dropped, as a held-back close could wait for CTS.
        PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
        EscapeCommFunction(handle_, CLRRTS);
        EscapeCommFunction(handle_, CLRDTR);
        CloseHandle(handle_);
    }

    Win32Device(const Win32Device&) = delete;
    Win32Device& operator=(const Win32Device&) = delete;

    int16_t configure(const LineSettings& s) override {
        settings_ = s;
        return apply() ? COM_OK : COM_ERR_NO_PORT;
    }

    std::size_t read_some(uint8_t* buffer, std::size_t max) override {
        if (max == 0 || gone_) {
            return 0;
        }
        DWORD n = 0;
        const DWORD want = max > 65'536 ? 65'536 : static_cast<DWORD>(max);
        if (!ReadFile(handle_, buffer, want, &n, nullptr)) {
            gone_ = true;
            return 0;
        }
        return n;
    }

    std::size_t write_some(const uint8_t* bytes, std::size_t count) override {
        if (count == 0) {
            return 0;
        }
        if (gone_) {
            return count; // nowhere to go; writers must not wait for a dead line
        }
        DWORD n = 0;
        const DWORD chunk = count > WRITE_CHUNK ? WRITE_CHUNK : static_cast<DWORD>(count);
        if (!WriteFile(handle_, bytes, chunk, &n, nullptr)) {
            // ERROR_NOT_READY (21) and its kin: the line is gone. The bytes
            // count as sent, as on POSIX.
            gone_ = true;
            return count;
        }
        return n;
    }

    bool wait_readable(Clock& clock, ClockTime deadline) override {
        return poll_until(clock, deadline, [](const COMSTAT& st) { return st.cbInQue > 0; });
    }
    bool wait_writable(Clock& clock, ClockTime deadline) override {
        return poll_until(clock, deadline, [](const COMSTAT& st) { return !st.fCtsHold; });
    }

    void set_hardware_handshake(bool on) override {
        handshake_ = on;
        apply();
    }
    void set_xon_xoff(bool on) override {
        xon_xoff_ = on;
        apply();
    }

    void flush_input() override { PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR); }
    void flush_output() override { PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR); }

    uint16_t line_events() override {
        COMSTAT st{};
        status(st);
        const DWORD e = errors_;
        errors_ = 0;
        uint16_t bits = 0;
        if ((e & CE_RXPARITY) != 0) {
            bits |= COM_EVENT_PARITY;
        }
        if ((e & (CE_OVERRUN | CE_RXOVER)) != 0) {
            bits |= COM_EVENT_OVERRUN;
        }
        if ((e & CE_FRAME) != 0) {
            bits |= COM_EVENT_FRAMING;
        }
        if ((e & CE_BREAK) != 0) {
            bits |= COM_EVENT_BREAK;
        }
        return bits;
    }

    bool line_gone() override {
        if (!gone_) {
            COMSTAT st{};
            status(st);
        }
        return gone_;
    }

  private:
    // The driver's queue and line state; the errors it reports are kept for
    // line_events. A device that no longer answers is gone.
    bool status(COMSTAT& st) {
        DWORD e = 0;
        if (!ClearCommError(handle_, &e, &st)) {
            gone_ = true;
            return false;
        }
        errors_ |= e;
        return true;
    }

    template <typename Ready> bool poll_until(Clock& clock, ClockTime deadline, Ready ready) {
        constexpr ClockTime STEP = std::chrono::milliseconds(1);
        for (;;) {
            COMSTAT st{};
            if (!status(st) || gone_ || ready(st)) {
                return true; // a gone line counts as ready: the transfer finds out
            }
            const ClockTime now = clock.now();
            if (now >= deadline) {
                return false;
            }
            clock.sleep_until(now + STEP < deadline ? now + STEP : deadline);
        }
    }

    bool apply() {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(handle_, &dcb)) {
            return false;
        }
        static constexpr BYTE PARITIES[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY,
                                            SPACEPARITY};
        dcb.BaudRate = static_cast<DWORD>(settings_.baud);
        dcb.ByteSize = static_cast<BYTE>(settings_.data_bits);
        dcb.Parity =
            PARITIES[settings_.parity >= 0 && settings_.parity <= 4 ? settings_.parity : 0];
        dcb.StopBits = settings_.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = settings_.parity != 0 ? TRUE : FALSE;
        dcb.fOutxCtsFlow = handshake_ ? TRUE : FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fRtsControl = handshake_ ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fOutX = xon_xoff_ ? TRUE : FALSE;
        dcb.fInX = xon_xoff_ ? TRUE : FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        if (!SetCommState(handle_, &dcb)) {
            return false;
        }
        // Reads return at once with what is there; a write gives up once its
        // bytes' line time and some slack have passed.
        COMMTIMEOUTS t{};
        t.ReadIntervalTimeout = MAXDWORD;
        t.ReadTotalTimeoutMultiplier = 0;
        t.ReadTotalTimeoutConstant = 0;
        t.WriteTotalTimeoutMultiplier = byte_time_ms(settings_.baud);
        t.WriteTotalTimeoutConstant = WRITE_SLACK_MS;
        return SetCommTimeouts(handle_, &t) != FALSE;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    LineSettings settings_;
    bool handshake_ = false;
    bool xon_xoff_ = false;
    bool gone_ = false;
    DWORD errors_ = 0;
};

int16_t open_failed(const std::string& path, ComOpenFailure why, const std::string& reason) {
    std::fprintf(stderr, "dravik: cannot open %s: %s\n", path.c_str(), reason.c_str());
    com_note_open_failure(why);
    return COM_ERR_NO_PORT;
}

ComOpenFailure failure_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
        return ComOpenFailure::missing;
    case ERROR_ACCESS_DENIED: // a COM port is one program's at a time
    case ERROR_SHARING_VIOLATION:
        return ComOpenFailure::held;
    default:
        return ComOpenFailure::other;
    }
}

// COM10 and above are reached only through the device namespace; "COM3"
// becomes "\\.\COM3", anything else is used as it is.
std::string device_name(const std::string& path) {
    const bool com = path.size() > 3 && (path[0] == 'C' || path[0] == 'c') &&
                     (path[1] == 'O' || path[1] == 'o') && (path[2] == 'M' || path[2] == 'm') &&
                     path.find_first_not_of("0123456789", 3) == std::string::npos;
    return com ? "\\\\.\\" + path : path;
}

} // namespace

int16_t open_system_device(int16_t, const std::string& path, std::unique_ptr<PortDevice>& device) {
    const std::wstring name = win32::widen(device_name(path));
    if (name.empty()) {
        return open_failed(path, ComOpenFailure::missing, "not a device name");
    }
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            return open_failed(path, ComOpenFailure::held,
                               win32::error_text(error) + " (held by another program)");
        }
        return open_failed(path, failure_of(error), win32::error_text(error));
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        CloseHandle(h);
        return open_failed(path, ComOpenFailure::not_terminal, "not a serial device");
    }
    device = std::make_unique<Win32Device>(h);
    return COM_OK;
}

int16_t open_termios_device(int16_t port, const std::string& path,
                            std::unique_ptr<PortDevice>& device) {
    return open_system_device(port, path, device);
}

std::string system_device_path(int16_t port) {
    return "COM" + std::to_string(port);
}
