// Switching the instrument's port while acquiring (switch_port), between two
// simulated instruments on pseudo-terminals, in real time: from the switch's
// call to the first trace drawn from the new port.
//
// Counters: floor_ms = the protocol's own pauses on the tick clock (the line
// set-up's two delays, the status exchange's polls and a waveform transfer
// that loses no time); beyond_ms = the rest, the time the switch itself
// costs (closing, opening, configuring, the panel). The target is beyond_ms
// under 500.

#include "app/handlers.h"
#include "app/link_user.h"
#include "app/port_switch.h"
#include "bench/protocol_limit.h"
#include "bench/sim_pty.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "tests/doubles/panel_double.h"
#include "tests/doubles/ui_double.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One simulated instrument on its pseudo-terminal, with the line kept up
// between the program's opens (the simulator ends when the last opener
// closes it). The keeper is this process's, so the switch does not count it
// as another program's.
class Instrument {
  public:
    Instrument() : sim_(bench_support::start_sim_pty()) {
        if (!sim_.device.empty()) {
            keeper_ = ::open(sim_.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
    }
    ~Instrument() {
        bench_support::stop_sim_pty(sim_);
        if (keeper_ >= 0) {
            ::close(keeper_);
        }
    }
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    bool ready() const { return keeper_ >= 0; }
    const std::string& device() const { return sim_.device; }

  private:
    bench_support::SimPty sim_;
    int keeper_ = -1;
};

// The protocol's own time from a switch begun at `start` to the end of the
// first waveform: the set-up's delays of 0.25 s and 0.1 s (5 and 2 tick
// boundaries), the status exchange (2 boundaries for the echo, 2 for the
// reply), then a transfer that loses no time.
ClockTime protocol_floor_end(ClockTime start) {
    const int64_t after_status = tick_index_at(start) + 5 + 2 + 2 + 2;
    return protocol_minimum_end(tick_boundary_time(after_status));
}

void BM_PortSwitchToFirstTrace(benchmark::State& state) {
    Instrument a;
    Instrument b;
    if (!a.ready() || !b.ready()) {
        state.SkipWithError("dravik-sim did not start");
        return;
    }
    ui_double::reset();
    ui_double::set_up_program_panel();
    com_set_device_path(SCOPE_PORT, a.device());
    MainState main;
    run_startup(main);
    if (main.last_result < 22) {
        state.SkipWithError("no status from the first instrument");
        return;
    }
    run_event_pass(main); // acquiring from the first

    const std::string* next = &b.device();
    double beyond_s = 0.0;
    double floor_s = 0.0;
    int64_t failed = 0;
    for (auto _ : state) {
        const int16_t plot_before = main.last_plot;
        std::string why;
        const ClockTime start = serial_clock().now();
        if (switch_port(main, *next, why) != PORT_SWITCHED) {
            ++failed;
            continue;
        }
        for (int pass = 0; pass < 20 && main.last_plot == plot_before; ++pass) {
            run_event_pass(main);
        }
        const ClockTime end = serial_clock().now();
        failed += main.last_plot == plot_before ? 1 : 0;
        const double floor =
            std::chrono::duration<double>(protocol_floor_end(start) - start).count();
        floor_s += floor;
        beyond_s += std::chrono::duration<double>(end - start).count() - floor;
        next = next == &b.device() ? &a.device() : &b.device();
    }
    com_close_all();
    com_set_device_path(SCOPE_PORT, "");
    state.counters["floor_ms"] =
        benchmark::Counter(floor_s * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["beyond_ms"] =
        benchmark::Counter(beyond_s * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["failed"] = static_cast<double>(failed);
}

BENCHMARK(BM_PortSwitchToFirstTrace)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
