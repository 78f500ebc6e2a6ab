/*
 * Plays the far end of a serial line in memory, timed by a clock instead of hardware. attach()
 * installs an opener that hands out a ScriptedPortDevice, which works by reference on the
 * ScriptedLine's queue of arrivals, list of writes and flags, so the line must outlive the device.
 * Reads take arrivals whose time has come, writes are recorded and passed to the responder, and
 * waits sleep until the next scripted moment or the deadline.
 */
#include "platform/serial/scripted_port.h"

#include "platform/serial/com.h"

#include <algorithm>

class ScriptedPortDevice final : public PortDevice {
  public:
    explicit ScriptedPortDevice(ScriptedLine& line) : line_(line) {
        line_.open_ = true;
        ++line_.opens_;
    }
    ~ScriptedPortDevice() override {
        line_.open_ = false;
        ++line_.closes_;
    }
    ScriptedPortDevice(const ScriptedPortDevice&) = delete;
    ScriptedPortDevice& operator=(const ScriptedPortDevice&) = delete;

    int16_t configure(const LineSettings& settings) override {
        line_.settings_ = settings;
        return COM_OK;
    }

    std::size_t read_some(uint8_t* buffer, std::size_t max) override {
        if (line_.hung_up()) {
            // Even bytes that arrived before the hang-up are dropped if nobody had read them.
            line_.arrivals_.clear();
            return 0;
        }
        const ClockTime now = line_.clock_.now();
        std::size_t n = 0;
        // The queue is in time order, so the first future byte ends the read: at time 10, arrivals
        // at 5, 10 and 12 give two bytes.
        while (n < max && !line_.arrivals_.empty() && line_.arrivals_.front().at <= now) {
            buffer[n++] = line_.arrivals_.front().byte;
            line_.arrivals_.pop_front();
        }
        return n;
    }

    std::size_t write_some(const uint8_t* bytes, std::size_t count) override {
        if (line_.hung_up()) {
            return count; // lost on a line that is no more
        }
        if (!may_send()) {
            // Zero means nothing was taken; wait_writable() tells when CTS is back.
            return 0;
        }
        const ClockTime now = line_.clock_.now();
        for (std::size_t i = 0; i < count; ++i) {
            line_.writes_.push_back({now, bytes[i]});
            if (line_.responder_) {
                // Runs inside the write, after the byte is recorded, and may script its answer
                // with arrive() on the line it is given.
                line_.responder_(line_, bytes[i], now);
            }
        }
        return count;
    }

    bool wait_readable(Clock& clock, ClockTime deadline) override {
        // Strictly earlier: a byte due exactly at the hang-up is lost. With a byte at 30, a
        // hang-up at 20 and a deadline of 50, the wait ends at 20 and returns true, and the read
        // then yields 0.
        const bool byte_first =
            !line_.arrivals_.empty() && line_.arrivals_.front().at < line_.hang_up_at_;
        if (!byte_first && line_.hang_up_at_ <= deadline) {
            clock.sleep_until(line_.hang_up_at_); // a hung-up line polls ready
            return true;
        }
        if (!line_.arrivals_.empty() && line_.arrivals_.front().at <= deadline) {
            clock.sleep_until(line_.arrivals_.front().at);
            return true;
        }
        clock.sleep_until(deadline);
        return false;
    }

    bool wait_writable(Clock& clock, ClockTime deadline) override {
        if (may_send()) {
            return true;
        }
        if (line_.cts_off_until_ <= deadline) {
            clock.sleep_until(line_.cts_off_until_);
            return true;
        }
        clock.sleep_until(deadline);
        return false;
    }

    void set_hardware_handshake(bool on) override { line_.hardware_handshake_ = on; }
    void set_xon_xoff(bool on) override { line_.xon_xoff_ = on; }

    void flush_input() override {
        const ClockTime now = line_.clock_.now();
        // Drops only what has arrived by now; bytes scripted for later still come.
        while (!line_.arrivals_.empty() && line_.arrivals_.front().at <= now) {
            line_.arrivals_.pop_front();
        }
    }
    void flush_output() override {} // nothing is held on this side of the line

    bool line_gone() override { return line_.hung_up(); }

    uint16_t line_events() override {
        const uint16_t bits = line_.line_events_;
        // Reading clears the events, so each raised bit is reported once.
        line_.line_events_ = 0;
        return bits;
    }

  private:
    bool may_send() const { return !line_.hardware_handshake_ || line_.cts_on(); }

    ScriptedLine& line_;
};

void ScriptedLine::arrive(ClockTime at, const std::vector<uint8_t>& bytes) {
    // Kept in time order; bytes of equal time stay in the order given.
    auto it = std::upper_bound(arrivals_.begin(), arrivals_.end(), at,
                               [](ClockTime t, const ScriptedArrival& a) { return t < a.at; });
    for (uint8_t b : bytes) {
        // Inserting into a deque invalidates iterators, so the returned one is used, then stepped
        // past the new byte to keep the given order.
        it = arrivals_.insert(it, ScriptedArrival{at, b});
        ++it;
    }
}

void ScriptedLine::arrive_paced(ClockTime first, ClockTime spacing,
                                const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        arrive(first + spacing * static_cast<int64_t>(i), bytes[i]);
    }
}

std::vector<uint8_t> ScriptedLine::written_bytes() const {
    std::vector<uint8_t> out;
    out.reserve(writes_.size());
    for (const ScriptedWrite& w : writes_) {
        out.push_back(w.byte);
    }
    return out;
}

std::size_t ScriptedLine::arrived_pending() const {
    const ClockTime now = clock_.now();
    return static_cast<std::size_t>(
        std::count_if(arrivals_.begin(), arrivals_.end(),
                      [now](const ScriptedArrival& a) { return a.at <= now; }));
}

ScriptedLine::~ScriptedLine() {
    if (attached_port_ != 0) {
        if (open_) {
            // Must come before the members go, because the device's destructor still writes to
            // this line.
            com_close(attached_port_);
        }
        com_set_device_opener({});
    }
}

void ScriptedLine::attach(int16_t port) {
    attached_port_ = port;
    com_set_device_opener(
        [this, port](int16_t p, const std::string&, std::unique_ptr<PortDevice>& device) {
            if (p != port) {
                return COM_ERR_NO_PORT;
            }
            device = std::make_unique<ScriptedPortDevice>(*this);
            return COM_OK;
        });
}
