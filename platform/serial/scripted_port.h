#pragma once
// A scripted in-memory peer for tests of the serial library's users.
//
// The instrument's side is a script: bytes that arrive at given times of the
// clock, and optionally a responder that answers every byte the library puts
// on the line. Everything the library sends is recorded with its time. CTS
// can be held off until a given time (or for ever); while hardware handshake
// is on, no byte goes out while CTS is off.
//
// ScriptedLine holds the shared script; attach() installs a device opener so
// that com_open on the line's port gets a device on this line.

#include "platform/serial/port_device.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct ScriptedArrival {
    ClockTime at = {};
    uint8_t byte = 0;
};

struct ScriptedWrite {
    ClockTime at = {};
    uint8_t byte = 0;
};

class ScriptedLine {
  public:
    // Called for each byte that goes out, at the time it goes out.
    using Responder = std::function<void(ScriptedLine& line, uint8_t byte, ClockTime at)>;

    explicit ScriptedLine(Clock& clock) : clock_(clock) {}
    // Closes a port still open on this line and removes the opener that
    // attach() installed, so that nothing is left pointing at the line.
    ~ScriptedLine();
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    // Bytes that become readable at time `at` (kept in time order).
    void arrive(ClockTime at, const std::vector<uint8_t>& bytes);
    void arrive(ClockTime at, uint8_t byte) { arrive(at, std::vector<uint8_t>{byte}); }
    // Bytes paced like a real line: byte i arrives at first + i * spacing.
    void arrive_paced(ClockTime first, ClockTime spacing, const std::vector<uint8_t>& bytes);

    void set_responder(Responder responder) { responder_ = std::move(responder); }

    // CTS is off until `until` (ClockTime::max() = for ever).
    void hold_cts_until(ClockTime until) { cts_off_until_ = until; }
    bool cts_on() const { return clock_.now() >= cts_off_until_; }

    const std::vector<ScriptedWrite>& writes() const { return writes_; }
    std::vector<uint8_t> written_bytes() const;

    // Bytes that have arrived by now and are still held by the device side.
    std::size_t arrived_pending() const;
    // Bytes still scripted, arrived or not.
    std::size_t pending() const { return arrivals_.size(); }

    // What the library configured (for tests of the set-up).
    const LineSettings& settings() const { return settings_; }
    bool hardware_handshake() const { return hardware_handshake_; }
    bool xon_xoff() const { return xon_xoff_; }
    int opens() const { return opens_; }
    int closes() const { return closes_; }
    bool is_open() const { return open_; }

    // The line goes away at `at` (an adapter pulled out): from then on the
    // device reports it gone, bytes not yet taken are lost and nothing more
    // goes out. ClockTime::max(): never (the default).
    void hang_up_at(ClockTime at) { hang_up_at_ = at; }
    bool hung_up() const { return clock_.now() >= hang_up_at_; }

    // Events the next line_events() call reports.
    void raise_line_events(uint16_t bits) { line_events_ |= bits; }

    Clock& clock() { return clock_; }

    // Installs a device opener: com_open on `port` gets a device on this
    // line; other ports fail with code 6.
    void attach(int16_t port);

  private:
    friend class ScriptedPortDevice;

    Clock& clock_;
    std::deque<ScriptedArrival> arrivals_;
    std::vector<ScriptedWrite> writes_;
    Responder responder_;
    ClockTime cts_off_until_ = ClockTime{0};
    ClockTime hang_up_at_ = ClockTime::max();
    LineSettings settings_ = {};
    bool hardware_handshake_ = false;
    bool xon_xoff_ = false;
    bool open_ = false;
    int16_t attached_port_ = 0;
    int opens_ = 0;
    int closes_ = 0;
    uint16_t line_events_ = 0;
};
