// The analysis views of our panel with the real toolkit against the
// simulated instrument, everything on one virtual clock: persistence keeps
// the past traces under the live one, averaging shows and measures the
// running mean, the spectrum view reads the signal's frequency; a changed
// setting starts persistence and averaging again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/handlers.h"
#include "app/platform_setup.h"
#include "diag/shared_state.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"
#include "platform/ui/graph.h"
#include "platform/ui/toolkit.h"
#include "sim/session.h"
#include "tests/app/simulated_line.h"
#include "tests/app/virtual_display.h"

namespace {

using Record = std::array<int16_t, 500>;

// Runs the whole program on the real toolkit, with display, serial line and simulator sharing one
// virtual clock. A test calls start() once, then drives the program with pass() and menu commands
// and reads the plots from the toolkit's own graph state.
class ViewsTest : public ::testing::Test {
  protected:
    // The toolkit's display and the serial library refer to `clock` and `line`, so they are let go
    // here, before the fixture's members are destroyed.
    void TearDown() override { end_live_program(); }

    // Our panel at that display mode, acquiring `signal`.
    void start(const sim::Signal& signal, int mode = 72, int16_t vertical = 7) {
        // The order matters: shared state is cleared and the clock set before the port is
        // attached, the session exists before the line answers from it, and the toolkit has its
        // display and its directories before run_startup uses them. In these tests mode 72 gives
        // 16 colours and mode 99 gives 256.
        reset_shared_state();
        set_serial_clock(&clock);
        line.attach(2);
        sim::StatusBlock status = running_status();
        status[4] = static_cast<uint8_t>(vertical);
        // Running: every waveform is a new capture.
        session.emplace(status, signal, sim::FaultPlan{}, 1, true);
        answer_from(line, session);
        ui::Toolkit& tk = ui::toolkit();
        tk.close();
        ASSERT_EQ(
            tk.open_with(std::make_unique<VirtualDisplay>(clock), *common::find_display_mode(mode)),
            0);
        tk.load_context.program_dir = DRAVIK_TEST_BIN_DIR;
        tk.load_context.font_dir = DRAVIK_TEST_BIN_DIR "/fonts";
        connect_platform();
        run_startup(state);
        ASSERT_TRUE(state.offers.views);
        // With hold on, the passes would not acquire and the tests would count traces that never
        // come.
        ASSERT_EQ(state.hold, 0);
    }

    // One event-loop pass; the record it showed.
    Record pass() {
        // Returns a copy, since the next pass overwrites state.samples. With averaging on, this is
        // the mean and not the raw record.
        run_event_pass(state);
        Record r{};
        std::copy_n(state.samples.begin(), r.size(), r.begin());
        return r;
    }

    ui::Panel& panel() { return *ui::toolkit().panels().find(state.panel); }
    ui::GraphState& graph(int16_t control) { return *ui::graph_state(panel(), control); }

    // Only for traces of 500 int16_t samples. The infinite band has 1000 points and is read
    // directly by its test.
    static Record plotted(const ui::Plot& p) {
        Record r{};
        EXPECT_EQ(p.count, 500);
        const auto* s = static_cast<const int16_t*>(p.samples());
        std::copy_n(s, r.size(), r.begin());
        return r;
    }

    // Declared first because `line` is built on it; members are destroyed in reverse order, so the
    // clock also outlives the line.
    VirtualClock clock;
    ScriptedLine line{clock};
    std::optional<sim::Session> session;
    MainState state;
};

sim::Signal noisy_sine(double noise_v) {
    sim::Signal s;
    s.frequency_hz = 2000.0;
    s.vpp_v = 4.0;
    s.noise_v = noise_v;
    return s;
}

TEST_F(ViewsTest, PersistenceDrawsThePastTracesUnderTheLiveOneUntilASettingChanges) {
    start(noisy_sine(0.2));
    handle_menu_command(state, MENU_PERSISTENCE_8);
    std::vector<Record> shown;
    for (int i = 0; i < 12; ++i) {
        shown.push_back(pass());
    }
    // Eight past traces and the live one make nine. Of the twelve records, numbers 0 to 2 have
    // dropped out, plots 0 to 7 hold records 3 to 10, and plot 8 is record 11.
    const std::vector<ui::Plot>& plots = graph(CTRL_GRAPH).plots;
    ASSERT_EQ(plots.size(), 9u);
    // Oldest first, the live trace last and in its own colour.
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(plotted(plots[k]), shown[3 + k]) << "persistence trace " << k;
        EXPECT_EQ(plots[k].colour & 0xFF, 2) << "one dim colour at 16 colours";
    }
    EXPECT_EQ(plots.back().id, state.last_plot);
    EXPECT_EQ(plots.back().colour & 0xFF, 10);
    EXPECT_EQ(plotted(plots.back()), shown.back());
    // Guards the comparisons above: with identical records they would pass in any order.
    EXPECT_NE(shown[10], shown[11]) << "the noise makes each trace differ";

    // The user picks another timebase: the past belongs to another signal.
    ui_set_value(state.panel, CTRL_TIMEBASE, 6);
    handle_setting_control(state, CTRL_TIMEBASE);
    // Called by hand because no event pass runs between the change and the check. The past traces
    // go at once and the live one stays.
    note_view_settings(state);
    EXPECT_EQ(graph(CTRL_GRAPH).plots.size(), 1u);
    // The first record after the change still stands alone: the trace it replaces was taken at the
    // old timebase and must not enter the history. Only the second pass has a past trace to draw.
    pass();
    EXPECT_EQ(graph(CTRL_GRAPH).plots.size(), 1u);
    pass();
    EXPECT_EQ(graph(CTRL_GRAPH).plots.size(), 2u);
    handle_menu_command(state, MENU_PERSISTENCE_CLEAR);
    EXPECT_EQ(graph(CTRL_GRAPH).plots.size(), 1u);
    EXPECT_EQ(state.views.history.traces(), 0u);
}

TEST_F(ViewsTest, PersistenceLiesUnderAReferenceAndTheLiveTraceOverBoth) {
    start(noisy_sine(0.2));
    handle_menu_command(state, MENU_PERSISTENCE_8);
    for (int i = 0; i < 4; ++i) {
        pass();
    }
    keep_trace_as_reference(state);
    ASSERT_GT(state.reference.plot, 0);
    // Ten passes are more than the eight traces kept, so past traces are both added and dropped
    // while the reference is on the graph, and its place above them is tested under both.
    for (int i = 0; i < 10; ++i) {
        pass();
    }
    const std::vector<ui::Plot>& plots = graph(CTRL_GRAPH).plots;
    ASSERT_EQ(plots.size(), 10u);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_NE(plots[k].id, state.reference.plot) << "persistence trace " << k;
    }
    EXPECT_EQ(plots[8].id, state.reference.plot);
    EXPECT_EQ(plots[9].id, state.last_plot);
}

TEST_F(ViewsTest, PersistenceFadesWithAgeAtTwoHundredFiftySixColours) {
    start(noisy_sine(0.2), 99);
    handle_menu_command(state, MENU_PERSISTENCE_32);
    for (int i = 0; i < 40; ++i) {
        pass();
    }
    const std::vector<ui::Plot>& plots = graph(CTRL_GRAPH).plots;
    ASSERT_EQ(plots.size(), 33u);
    EXPECT_NE(plots.front().colour, plots[31].colour) << "oldest and newest differ";
    for (std::size_t k = 0; k < 32; ++k) {
        EXPECT_GE(plots[k].colour & 0xFF, 16) << "a colour of the 256-colour cube";
    }
    // Infinite: one band of every count each past trace passed through.
    handle_menu_command(state, MENU_PERSISTENCE_INFINITE);
    // The band is compared with this one record, so switching to infinite must start empty: any of
    // the forty earlier records left in it would widen the band.
    const Record past = pass();
    pass();
    ASSERT_EQ(graph(CTRL_GRAPH).plots.size(), 2u);
    const ui::Plot& band = graph(CTRL_GRAPH).plots.front();
    // Two points, lowest and highest, for each of the 500 columns.
    EXPECT_EQ(band.count, 1000);
    const auto* b = static_cast<const int16_t*>(band.samples());
    // A column spans the line from its sample to the next: samples 120 and 131 give the pair 120,
    // 131. The last column has no right neighbour and is left out.
    for (int i = 0; i + 1 < 500; ++i) {
        EXPECT_EQ(b[2 * i], std::min(past[i], past[i + 1])) << i;
        EXPECT_EQ(b[2 * i + 1], std::max(past[i], past[i + 1])) << i;
    }
}

// Standard deviation over all 500 samples, in counts; a constant record gives 0.
double spread(const Record& r) {
    double mean = 0.0;
    for (int16_t v : r) {
        mean += v;
    }
    mean /= r.size();
    double sq = 0.0;
    for (int16_t v : r) {
        sq += (v - mean) * (v - mean);
    }
    return std::sqrt(sq / r.size());
}

TEST_F(ViewsTest, AveragingShowsAndMeasuresTheMeanOfTheLastRecords) {
    // A steady level under noise of about three counts.
    sim::Signal flat;
    flat.vpp_v = 0.0;
    flat.offset_v = 1.0;
    flat.noise_v = 0.2;
    start(flat);
    const Record raw = pass();
    const double raw_vpp = *state.views.statistics.of(analysis::Quantity::peak_to_peak).current();
    handle_menu_command(state, MENU_AVERAGE_16);
    Record mean{};
    for (int i = 0; i < 16; ++i) {
        mean = pass();
    }
    // Sixteen passes exactly fill the average, and the raw record taken before the menu command is
    // not among them.
    EXPECT_EQ(state.views.average.held(), 16u);
    // The mean of 16 has a quarter of the noise: drawn, and measured.
    EXPECT_LT(spread(mean), spread(raw) / 2.5);
    EXPECT_EQ(plotted(graph(CTRL_GRAPH).plots.back()), mean);
    const double mean_vpp = *state.views.statistics.of(analysis::Quantity::peak_to_peak).current();
    EXPECT_LT(mean_vpp, raw_vpp / 2.0);
    const analysis::Measurements& m =
        trace_measurements(state.trace, state.samples, panel_scales(state.panel));
    // The measurements and the statistics must both come from the averaged trace, so they agree
    // exactly.
    EXPECT_DOUBLE_EQ(*m.vpp_v, mean_vpp);

    ui_set_value(state.panel, CTRL_VERTICAL, 6);
    handle_setting_control(state, CTRL_VERTICAL);
    note_view_settings(state);
    EXPECT_EQ(state.views.average.held(), 0u) << "a setting change starts the average again";
}

TEST_F(ViewsTest, SpectrumViewReadsTheSignalsFrequencyAndStacksUnderTheWaveform) {
    start(noisy_sine(0.01));
    int16_t left = 0, top = 0, width = 0, height = 0;
    // Taken before any view is chosen, as the full area that the stacked and restored layouts are
    // compared with.
    ASSERT_EQ(ui_get_graph_bounds(state.panel, CTRL_GRAPH, &left, &top, &width, &height), 0);
    pass();
    handle_menu_command(state, MENU_VIEW_SPECTRUM);
    EXPECT_TRUE(uir::control_hidden(panel().control(CTRL_GRAPH)));
    EXPECT_FALSE(uir::control_hidden(panel().control(CTRL_SPECTRUM)));
    EXPECT_EQ(graph(CTRL_SPECTRUM).plots.size(), 1u) << "the trace shown gets its spectrum at once";
    pass();
    ASSERT_EQ(graph(CTRL_SPECTRUM).plots.size(), 1u);
    // A real record of 500 samples has 500 / 2 + 1 = 251 distinct frequency bins, from zero to
    // half the sampling rate.
    EXPECT_EQ(graph(CTRL_SPECTRUM).plots[0].count, 251);
    char text[96] = {};
    ASSERT_EQ(ui_get_text(state.panel, CTRL_SPECTRUM_READOUT, text, sizeof text), 0);
    EXPECT_EQ(std::string(text).substr(0, 9), "2.000 kHz") << text;
    // A 4 Vpp sine is 1.414 V RMS: 3.0 dBV.
    EXPECT_NE(std::string(text).find(" 3.0 dBV"), std::string::npos) << text;

    handle_menu_command(state, MENU_VIEW_BOTH);
    int16_t l2 = 0, t2 = 0, w2 = 0, h2 = 0;
    ui_get_graph_bounds(state.panel, CTRL_GRAPH, &l2, &t2, &w2, &h2);
    EXPECT_EQ(h2, height / 2);
    ui_get_graph_bounds(state.panel, CTRL_SPECTRUM, &l2, &t2, &w2, &h2);
    EXPECT_EQ(t2, top + height / 2);
    // The two graphs must fill the old area without a gap. With an odd height the lower one takes
    // the extra row: 301 splits into 150 and 151.
    EXPECT_EQ(t2 + h2, top + height);
    EXPECT_FALSE(uir::control_hidden(panel().control(CTRL_GRAPH)));

    handle_menu_command(state, MENU_VIEW_WAVEFORM);
    EXPECT_TRUE(uir::control_hidden(panel().control(CTRL_SPECTRUM)));
    ui_get_graph_bounds(state.panel, CTRL_GRAPH, &l2, &t2, &w2, &h2);
    EXPECT_EQ(h2, height);
}

} // namespace
