#pragma once
// A display on the serial library's virtual clock, for the program with the
// real toolkit: waits for input let the clock run until the next scripted
// input or the time-out; every present is looked at through `look`.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "platform/display/backend.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/ui/toolkit.h"

class VirtualDisplay final : public display::Backend {
  public:
    explicit VirtualDisplay(VirtualClock& clock) : clock_(clock) {}

    int open(const common::DisplayMode&) override { return 0; }
    void present(const gfx::Framebuffer& frame) override {
        if (look) {
            look(frame);
        }
    }
    bool next_input(input::InputEvent& event, int timeout_ms) override {
        const ClockTime until = clock_.now() + std::chrono::milliseconds(timeout_ms);
        if (!inputs.empty() && inputs.front().first <= until) {
            clock_.advance_to(inputs.front().first);
            event = inputs.front().second;
            inputs.pop_front();
            return true;
        }
        clock_.advance_to(until);
        return false;
    }
    int screenshot(const gfx::Framebuffer& frame, const char* path) override {
        return display::write_png_screenshot(frame, path);
    }
    int refresh_interval_ms() const override { return 16; }
    int64_t now_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now()).count();
    }

    std::deque<std::pair<ClockTime, input::InputEvent>> inputs; // in time order
    std::function<void(const gfx::Framebuffer&)> look;

  private:
    VirtualClock& clock_;
};

// After a test of the program with the real toolkit on the virtual clock:
// the toolkit closed, the ports closed and the serial library back to its
// own clock and devices.
inline void end_live_program() {
    com_set_wait_hook(nullptr);
    ui::toolkit().close();
    com_close_all();
    com_set_device_opener({});
    set_serial_clock(nullptr);
}
