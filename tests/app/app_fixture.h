#pragma once
// The program's logic against a simulated instrument on a scripted line
// (virtual clock) and the toolkit double's panel.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "diag/shared_state.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"
#include "scope/scope_status.h"
#include "sim/session.h"
#include "tests/doubles/panel_double.h"
#include "tests/doubles/ui_double.h"

// One byte at 19200 baud, 10 bits.
inline constexpr ClockTime LINE_BYTE_TIME = ClockTime{520'834};

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        scope_status = ScopeStatus{};
        ui_double::reset();
        ui_double::set_up_program_panel();
        set_serial_clock(&clock);
        line.attach(2);
        line.set_responder([this](ScriptedLine& l, uint8_t byte, ClockTime at) {
            if (!session) {
                return;
            }
            const double now_s = std::chrono::duration<double>(at).count();
            const sim::SessionStep step = session->on_byte(byte, now_s);
            if (!step.reply.empty()) {
                l.arrive_paced(at + LINE_BYTE_TIME, LINE_BYTE_TIME, step.reply);
            }
        });
    }

    void TearDown() override {
        com_close_all();
        com_set_device_opener({});
        set_serial_clock(nullptr);
    }

    // An instrument with this status block; faults in the simulator's words.
    void instrument(const sim::StatusBlock& status, const std::vector<std::string>& faults = {}) {
        sim::FaultPlan plan;
        for (const auto& f : faults) {
            ASSERT_TRUE(sim::add_fault(plan, f)) << f;
        }
        sim::Signal signal;
        signal.noise_v = 0.0;
        session.emplace(status, signal, plan, 1);
    }

    // A running instrument (not held), mode Auto, PreTrig off.
    static sim::StatusBlock running_status() {
        sim::StatusBlock s{};
        s[0] = 5;    // timebase index
        s[2] = 100;  // level A
        s[4] = 7;    // vertical index
        s[5] = 150;  // level B
        s[6] = 0x02; // hold bit set: the program acquires
        return s;
    }

    void start() {
        run_startup(state);
        mark = line.written_bytes().size();
    }

    // Bytes the program sent since start() or the last call.
    std::vector<int> sent_since_mark() {
        const auto all = line.written_bytes();
        std::vector<int> out(all.begin() + static_cast<long>(mark), all.end());
        mark = all.size();
        return out;
    }

    const sim::StatusBlock& instrument_status() const { return session->model().status; }

    VirtualClock clock;
    ScriptedLine line{clock};
    std::optional<sim::Session> session;
    MainState state;
    size_t mark = 0;
};
