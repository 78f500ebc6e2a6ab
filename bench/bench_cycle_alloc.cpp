// Heap use of the running program in steady state: the program's own logic
// with the real toolkit (headless) on an instrument that answers at once
// (virtual clock), one event-loop pass with its acquisition cycle per
// iteration. Every waveform differs from the one before, so the readouts in
// seconds and volts change on every pass. A counting operator new counts
// what the pass allocates; the goal is none once the program runs.
//
// The argument picks the views on our panel (VIEW_SETS below).
//
// Counters: allocs = allocations per pass, bytes = bytes they asked for.

#include "app/handlers.h"
#include "app/reference.h"
#include "diag/shared_state.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/port_device.h"
#include "scope/scope_status.h"
#include "tests/doubles/counting_new.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An instrument that answers every byte at once: the echo, and for 240 and
// 244 the status block (running, Auto) and 512 samples of a triangle whose
// period, height and floor change from one waveform to the next.
class InstantInstrument final : public PortDevice {
  public:
    int16_t configure(const LineSettings&) override { return COM_OK; }
    std::size_t read_some(uint8_t* buffer, std::size_t max) override {
        std::size_t n = 0;
        while (n < max && next_ < length_) {
            buffer[n++] = reply_[next_++];
        }
        return n;
    }
    std::size_t write_some(const uint8_t* bytes, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            answer(bytes[i]);
        }
        return count;
    }
    bool wait_readable(Clock&, ClockTime) override { return next_ < length_; }
    bool wait_writable(Clock&, ClockTime) override { return true; }
    void set_hardware_handshake(bool) override {}
    void set_xon_xoff(bool) override {}
    void flush_input() override { next_ = length_; }
    void flush_output() override {}
    uint16_t line_events() override { return 0; }

  private:
    void answer(uint8_t byte) {
        next_ = 0;
        length_ = 0;
        reply_[length_++] = byte;
        if (byte != 240 && byte != 244) {
            return;
        }
        const uint8_t status[SCOPE_STATUS_SIZE] = {5, 0, 100, 0, 7, 150, 0x02};
        for (uint8_t b : status) {
            reply_[length_++] = b;
        }
        if (byte == 244) {
            // Each of the three steps differs from one waveform to the next,
            // wrap-arounds included.
            const int half = 50 + waveforms_ % 29;   // frequency and period
            const int height = 40 + waveforms_ % 23; // Vpp, Max, Mean, RMS
            const int floor = 30 + waveforms_ % 7;   // Min
            ++waveforms_;
            for (int i = 0; i < 512; ++i) {
                const int phase = i % (2 * half);
                const int rise = phase < half ? phase : 2 * half - phase;
                reply_[length_++] = static_cast<uint8_t>(floor + rise * height / half);
            }
        }
    }

    std::array<uint8_t, 1 + 22 + 512> reply_{};
    unsigned waveforms_ = 0;
    std::size_t length_ = 0;
    std::size_t next_ = 0;
};

// The views picked before the passes, by the benchmark's argument: none
// (the waveform as always), the spectrum with persistence of 32 traces and
// an average of 16, and both graphs with infinite persistence, an average
// of 4, the log frequency axis and the flat-top window.
const std::array<std::vector<int16_t>, 3> VIEW_SETS = {{
    {},
    {MENU_VIEW_SPECTRUM, MENU_PERSISTENCE_32, MENU_AVERAGE_16},
    {MENU_VIEW_BOTH, MENU_PERSISTENCE_INFINITE, MENU_AVERAGE_4, MENU_FREQUENCY_LOG,
     MENU_WINDOW_FLAT_TOP},
}};

// With `reference`, the trace kept as a reference stays drawn under the live
// one and its readout row shown.
void event_passes(benchmark::State& st, bool reference) {
    const std::vector<int16_t>& views = VIEW_SETS.at(static_cast<std::size_t>(st.range(0)));
    const std::string dir = DRAVIK_BIN_DIR;
    const std::string script = "/tmp/dravik-bench-cycle-alloc.txt";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("set 9 0\nidle 1000000000\n", f);
        std::fclose(f);
    }
    setenv("DRAVIK_DISPLAY", "headless", 1);
    setenv("DRAVIK_SCRIPT", script.c_str(), 1);
    setenv("DRAVIK_FONT_DIR", (dir + "/fonts").c_str(), 1);
    if (chdir(dir.c_str()) != 0) {
        st.SkipWithError("no build directory");
        return;
    }
    VirtualClock clock;
    set_serial_clock(&clock);
    com_set_device_opener([](int16_t, const std::string&, std::unique_ptr<PortDevice>& device) {
        device = std::make_unique<InstantInstrument>();
        return COM_OK;
    });

    MainState state;
    run_startup(state);
    if (state.quit_requested || state.last_result != 22) {
        st.SkipWithError("start-up failed");
        return;
    }
    ui_set_value(state.panel, CTRL_HOLD, 0);
    if (!views.empty() && !state.offers.views) {
        st.SkipWithError("the panel offers no views");
        return;
    }
    for (int16_t id : views) {
        handle_menu_command(state, id);
    }
    // Warming up past the deepest history and average, so that the graph's
    // list of plots has reached its size.
    const int warm_passes = views.empty() ? 5 : 70;
    for (int i = 0; i < warm_passes; ++i) {
        run_event_pass(state); // warming up: the first plots, fonts, buffers
    }
    if (reference) {
        keep_trace_as_reference(state);
        if (state.reference.plot <= 0 || !state.offers.reference_readout) {
            st.SkipWithError("no reference shown");
            return;
        }
        for (int i = 0; i < 5; ++i) {
            run_event_pass(state);
        }
    }
    size_t passes = 0;
    counting_new::reset();
    // The readouts that follow the waveform, read back outside the counted
    // pass: each must change on every pass for the count to mean anything.
    constexpr std::array<int16_t, 3> FOLLOWING = {CTRL_MEASUREMENTS, CTRL_EXTREMES, CTRL_AVERAGES};
    constexpr int16_t SHOWN = 128;
    std::array<std::array<char, SHOWN>, FOLLOWING.size()> before{};
    std::array<std::array<char, SHOWN>, FOLLOWING.size()> after{};
    auto read_readouts = [&](auto& texts) {
        for (std::size_t i = 0; i < FOLLOWING.size(); ++i) {
            ui_get_text(state.panel, FOLLOWING[i], texts[i].data(), SHOWN);
        }
    };
    bool every_pass_changed = state.offers.unit_readouts;
    read_readouts(before);
    for (auto _ : st) {
        counting_new::count(true);
        run_event_pass(state);
        counting_new::count(false);
        ++passes;
        read_readouts(after);
        // An average moves slowly: with one, some readout changes on every
        // pass, if not each of them.
        bool all = true;
        bool any = false;
        for (std::size_t i = 0; i < FOLLOWING.size(); ++i) {
            const bool changed = std::strcmp(before[i].data(), after[i].data()) != 0;
            all = all && changed;
            any = any || changed;
        }
        every_pass_changed = every_pass_changed && (views.empty() ? all : any);
        before = after;
    }
    if (state.data_saved || state.last_result != 1) {
        st.SkipWithError("the passes did not acquire");
    } else if (!every_pass_changed) {
        st.SkipWithError("the readouts did not change on every pass");
    }
    const counting_new::Counts counted = counting_new::counts();
    st.counters["allocs"] =
        benchmark::Counter(static_cast<double>(counted.allocations) / static_cast<double>(passes));
    st.counters["bytes"] =
        benchmark::Counter(static_cast<double>(counted.bytes) / static_cast<double>(passes));
    com_close_all();
    com_set_device_opener({});
    set_serial_clock(nullptr);
}
void BM_EventPassWithAcquisition(benchmark::State& st) {
    event_passes(st, false);
}
BENCHMARK(BM_EventPassWithAcquisition)->Arg(0)->Arg(1)->Arg(2)->Iterations(200);

void BM_EventPassWithAcquisitionAndReference(benchmark::State& st) {
    event_passes(st, true);
}
BENCHMARK(BM_EventPassWithAcquisitionAndReference)->Arg(0)->Arg(1)->Arg(2)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
