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
