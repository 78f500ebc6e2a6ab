#pragma once
// The program's logic against a simulated instrument on a scripted line
// (virtual clock) and the toolkit double's panel.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"
#include "scope/scope_status.h"
#include "sim/session.h"
#include "tests/app/simulated_line.h"
#include "tests/doubles/panel_double.h"
#include "tests/doubles/ui_double.h"

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_double::reset();
        ui_double::set_up_program_panel();
        set_serial_clock(&clock);
        line.attach(2);
        answer_from(line, session);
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
