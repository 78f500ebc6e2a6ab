// A full redraw of the program's panel (bin/dravik.UIR) with a 500-point
// trace and its five cursors at 640x480, and the cost of replacing the
// trace as the acquisition cycle does. Goal: a full redraw under 1 ms. With
// the argument 1 a 500-sample reference lies under the trace, placed at
// another timebase and volts/div; goal: at most 20 % more a frame.
// With persistence, the same with 8 and 32 older traces under the live one.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "platform/display/backend.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"

namespace {

struct Program {
    PanelHandle panel = 0;
    int16_t plot = 0;
    std::array<int16_t, 512> samples{};
    std::array<int16_t, 500> reference{};
};

// Opens the toolkit headless and loads the program's menu bar and panel;
// false (with the benchmark skipped) when the resource file is missing.
bool open_program(benchmark::State& state, Program& p, bool with_reference) {
    ui::Toolkit& tk = ui::toolkit();
    tk.close();
    if (tk.open_with(display::make_headless_backend(), *common::find_display_mode(72)) != 0) {
        state.SkipWithError("the toolkit cannot open");
        return false;
    }
    tk.load_context.font_dir = DRAVIK_BIN_DIR "/fonts";
    const char* file = DRAVIK_BIN_DIR "/dravik.UIR";
    if (ui_load_menu_bar(file, 0) != MENU_BAR_HANDLE || (p.panel = ui_load_panel(file, 0)) <= 0 ||
        ui_display_panel(p.panel) != 0) {
        state.SkipWithError("bin/dravik.UIR cannot be loaded");
        return false;
    }
    for (size_t i = 0; i < p.samples.size(); ++i) {
        p.samples[i] = static_cast<int16_t>(128 + 100 * std::sin(static_cast<double>(i) / 20.0));
    }
    if (with_reference) {
        for (size_t i = 0; i < p.reference.size(); ++i) {
            p.reference[i] =
                static_cast<int16_t>(128 + 90 * std::sin(static_cast<double>(i) / 13.0));
        }
        // Every other sample on the graph, at 0.8 of the counts, in brown.
        if (ui_plot_waveform(p.panel, 0, p.reference.data(), 251, SAMPLE_INT16, 0.8, 25.6, 0.0, 2.0,
                             0, 11, 1, 6) < 1) {
            state.SkipWithError("no reference plot");
            return false;
        }
    }
    p.plot = ui_plot_waveform(p.panel, 0, p.samples.data(), 500, SAMPLE_INT16, 1.0, 0.0, 0.0, 1.0,
                              0, 11, 1, 10);
    const int16_t styles[5] = {0, 3, 3, 4, 4};
    for (int16_t c = 1; c <= 5; ++c) {
        ui_set_cursor_attribute(p.panel, 0, c, CURSOR_ATTR_CROSSHAIR_STYLE, styles[c - 1]);
    }
    return p.plot >= 1;
}

// Full redraws of whatever the panel holds, then the toolkit closed.
void full_redraws(benchmark::State& state) {
    ui::Toolkit& tk = ui::toolkit();
    for (auto _ : state) {
        tk.screen().invalidate_all();
        tk.paint_now();
        benchmark::DoNotOptimize(tk.screen().frame().pixels.data());
    }
    tk.close();
}

void BM_FullRedrawWithTraceAndCursors(benchmark::State& state) {
    Program p;
    if (!open_program(state, p, state.range(0) != 0)) {
        return;
    }
    full_redraws(state);
}
BENCHMARK(BM_FullRedrawWithTraceAndCursors)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One acquisition's drawing work: delete the old trace, plot the new one,
// repaint the damage.
void BM_ReplaceTrace(benchmark::State& state) {
    Program p;
    if (!open_program(state, p, state.range(0) != 0)) {
        return;
    }
    ui::Toolkit& tk = ui::toolkit();
    int shift = 0;
    for (auto _ : state) {
        p.samples[static_cast<size_t>(shift++ % 500)] ^= 0x10;
        // As the acquisition does: under a reference the graph is not
        // painted between the two plots.
        ui_delete_plot(p.panel, 0, p.plot, state.range(0) != 0 ? 0 : 1);
        p.plot = ui_plot_waveform(p.panel, 0, p.samples.data(), 500, SAMPLE_INT16, 1.0, 0.0, 0.0,
                                  1.0, 0, 11, 1, 10);
        tk.paint_now();
        benchmark::DoNotOptimize(tk.screen().frame().pixels.data());
    }
    tk.close();
}
BENCHMARK(BM_ReplaceTrace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Persistence: `traces` older traces (each a little shifted) drawn under the
// live one in the fading greens of the 256-colour cube, as the views plot
// them. Against BM_FullRedrawWithTraceAndCursors this is what persistence
// adds to a frame (goal: at most 3 ms at 32 traces).
std::array<std::array<int16_t, 500>, 32> past_traces() {
    std::array<std::array<int16_t, 500>, 32> t{};
    for (size_t k = 0; k < t.size(); ++k) {
        for (size_t i = 0; i < 500; ++i) {
            t[k][i] = static_cast<int16_t>(128 + 100 * std::sin(static_cast<double>(i) / 20.0 +
                                                                0.02 * static_cast<double>(k)));
        }
    }
    return t;
}

constexpr std::array<int16_t, 3> FADING = {34, 28, 22};

void plot_past(const Program& p, const std::array<std::array<int16_t, 500>, 32>& past, int traces,
               std::array<int16_t, 32>& ids) {
    for (int k = traces; k-- > 0;) {
        ids[static_cast<size_t>(k)] = ui_plot_waveform(
            p.panel, 0, past[static_cast<size_t>(k)].data(), 500, SAMPLE_INT16, 1.0, 0.0, 0.0, 1.0,
            0, 11, 1, FADING[static_cast<size_t>(k * 3 / traces)]);
    }
}

// The program's panel with the benchmark's argument of past traces plotted
// first and the live trace over them.
bool open_with_persistence(benchmark::State& state, Program& p, std::array<int16_t, 32>& ids) {
    if (!open_program(state, p, false)) {
        return false;
    }
    static const auto past = past_traces();
    ui_delete_plot(p.panel, 0, p.plot, 0);
    plot_past(p, past, static_cast<int>(state.range(0)), ids);
    p.plot = ui_plot_waveform(p.panel, 0, p.samples.data(), 500, SAMPLE_INT16, 1.0, 0.0, 0.0, 1.0,
                              0, 11, 1, 10);
    return true;
}

void BM_FullRedrawWithPersistence(benchmark::State& state) {
    Program p;
    std::array<int16_t, 32> ids{};
    if (open_with_persistence(state, p, ids)) {
        full_redraws(state);
    }
}
BENCHMARK(BM_FullRedrawWithPersistence)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// One acquisition's drawing work with persistence: every past trace plotted
// again (a trace older by one), the live trace replaced, the damage
// repainted.
void BM_ReplaceTraceWithPersistence(benchmark::State& state) {
    Program p;
    std::array<int16_t, 32> ids{};
    if (!open_with_persistence(state, p, ids)) {
        return;
    }
    static const auto past = past_traces();
    const int traces = static_cast<int>(state.range(0));
    ui::Toolkit& tk = ui::toolkit();
    for (auto _ : state) {
        for (int k = 0; k < traces; ++k) {
            ui_delete_plot(p.panel, 0, ids[static_cast<size_t>(k)], 0);
        }
        plot_past(p, past, traces, ids);
        ui_delete_plot(p.panel, 0, p.plot, 0);
        p.plot = ui_plot_waveform(p.panel, 0, p.samples.data(), 500, SAMPLE_INT16, 1.0, 0.0, 0.0,
                                  1.0, 0, 11, 1, 10);
        tk.paint_now();
        benchmark::DoNotOptimize(tk.screen().frame().pixels.data());
    }
    tk.close();
}
BENCHMARK(BM_ReplaceTraceWithPersistence)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
