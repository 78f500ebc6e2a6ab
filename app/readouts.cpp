#include "app/readouts.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "app/handlers.h"
#include "app/latest_trace.h"
#include "app/main_state.h"

namespace {

// Times and frequencies come from crossings averaged over whole periods and
// deserve four digits; volts come from 8-bit counts and get three.
constexpr int TIME_DIGITS = 4;
constexpr int VOLT_DIGITS = 3;
// Texts and shown strings are indexed by control minus this, so the readout controls must stay
// consecutive: control 25 is index 5.
constexpr int16_t FIRST_READOUT = CTRL_MEASUREMENTS;

using Text = char[READOUT_TEXT_SIZE];

using analysis::MicroSign;

// One number with its unit, composed on the stack: the readouts change with
// every trace and allocate nothing.
constexpr std::size_t LONGEST_UNIT = 2; // "Hz"
struct Number {
    char text[analysis::SI_NUMBER_LENGTH + LONGEST_UNIT + 1];
};

Number time_text(MicroSign micro, std::optional<double> v, const char* unit) {
    Number n;
    analysis::format_si(n.text, v, unit, TIME_DIGITS, micro);
    return n;
}
// Volts show no digit finer than a tenth of one count's step: the mean of a
// record of 33 mV steps reads to the millivolt at most.
constexpr double RESOLVED_FRACTION_OF_A_COUNT = 0.1;

// The volts shown and how finely they are resolved: at the probe tip when the
// Probe switch says x10.
struct VoltScale {
    RecordScales scales;
    double resolution = 0.0;
    bool probe_tip = false;
};

Number volt_text(MicroSign micro, const VoltScale& scale, std::optional<double> v) {
    Number n;
    analysis::format_resolved(n.text, v, "V", VOLT_DIGITS, scale.resolution, micro);
    return n;
}

int16_t panel_value(const MainState& state, int16_t control) {
    int16_t v = 0;
    ui_get_value(state.panel, control, &v);
    return v;
}

void compose_measurements(MicroSign micro, const analysis::Measurements& m, Text& out) {
    char duty[16] = "---";
    if (m.duty_cycle) {
        std::snprintf(duty, sizeof duty, "%.1f %%", *m.duty_cycle * 100.0);
    }
    std::snprintf(out, sizeof out, "Freq %s     Period %s     Duty %s",
                  time_text(micro, m.frequency_hz, "Hz").text,
                  time_text(micro, m.period_s, "s").text, duty);
}

void compose_extremes(MicroSign micro, const VoltScale& scale, const analysis::Measurements& m,
                      Text& out) {
    std::snprintf(out, sizeof out, "Vpp %s     Max %s     Min %s%s",
                  volt_text(micro, scale, m.vpp_v).text, volt_text(micro, scale, m.vmax_v).text,
                  volt_text(micro, scale, m.vmin_v).text, m.clipped ? "     CLIPPED" : "");
}

void compose_averages(MicroSign micro, const VoltScale& scale, const analysis::Measurements& m,
                      Text& out) {
    std::snprintf(out, sizeof out, "Mean %s     RMS %s%s%s",
                  volt_text(micro, scale, m.vmean_v).text, volt_text(micro, scale, m.vrms_v).text,
                  scale.probe_tip ? "     " : "", scale.probe_tip ? PROBE_TIP_NOTE : "");
}

void compose_cursor_units(MicroSign micro, const MainState& state, const VoltScale& scale,
                          Text& out) {
    if (panel_value(state, CTRL_CURSOR_SELECT) != CURSOR_MEASURE_FIRST) {
        out[0] = '\0';
        return;
    }
    // From the integer readouts dX and dY, so that both rows agree.
    const analysis::CursorDistances d = analysis::cursor_distances(
        panel_value(state, CTRL_DELTA_X), panel_value(state, CTRL_DELTA_Y), scale.scales.delta_t_s,
        scale.scales.volts_per_count);
    std::snprintf(out, sizeof out, "Cursors     dt %s     dV %s     1/dt %s",
                  time_text(micro, d.delta_t_s, "s").text, volt_text(micro, scale, d.delta_v).text,
                  time_text(micro, d.inverse_dt_hz, "Hz").text);
}

void compose_level(MicroSign micro, const MainState& state, int16_t level_control,
                   const VoltScale& scale, Text& out) {
    const double v =
        analysis::sample_volts(shown_level(state, level_control), scale.scales.volts_per_count);
    std::snprintf(out, sizeof out, "%s", volt_text(micro, scale, v).text);
}

MicroSign micro_sign(const MainState& state) {
    return state.offers.micro_sign ? MicroSign::latin1 : MicroSign::ascii;
}

} // namespace

double probe_tip_factor(const MainState& state) {
    return state.offers.probe_volts && panel_value(state, CTRL_PROBE) != 0 ? PROBE_X10_FACTOR : 1.0;
}

namespace {

// The panel's scales in the volts shown: ten times the instrument's input
// with a x10 probe.
VoltScale shown_volts(const MainState& state, const RecordScales& instrument) {
    VoltScale v;
    v.scales = instrument;
    const double factor = probe_tip_factor(state);
    v.probe_tip = factor != 1.0;
    v.scales.volts_per_count *= factor;
    v.resolution = v.scales.volts_per_count * RESOLVED_FRACTION_OF_A_COUNT;
    return v;
}

// Sets a readout whose text differs from the one shown (every one the first
// time).
void show_readout(MainState& state, int16_t control, const Text& text) {
    UnitReadouts& r = state.readouts;
    char(&shown)[READOUT_TEXT_SIZE] = r.shown[control - FIRST_READOUT];
    if (!r.set_once || std::strcmp(text, shown) != 0) {
        ui_set_text(state.panel, control, text);
        std::memcpy(shown, text, READOUT_TEXT_SIZE);
    }
}

// The graph's hook: the measurement pair's readouts follow the cursor the
// user drags, before the graph's event comes with the release. It may run
// inside an exchange's wait: it reads the cursors and the panel and sets
// readouts, nothing else (the trace's measurements are left to the passes).
void follow_cursor_move(void* context) {
    MainState& state = *static_cast<MainState*>(context);
    if (panel_value(state, CTRL_CURSOR_SELECT) != CURSOR_MEASURE_FIRST) {
        return;
    }
    measure_cursor_pair(state);
    Text text;
    compose_cursor_units(micro_sign(state), state, shown_volts(state, panel_scales(state.panel)),
                         text);
    show_readout(state, CTRL_CURSOR_UNITS, text);
}

// The reference's volts follow the Probe switch as the live readouts do.
void compose_reference(const MainState& state, Text& out) {
    const Reference& ref = state.reference;
    if (ref.samples.empty()) {
        out[0] = '\0';
        return;
    }
    const MicroSign micro = micro_sign(state);
    const VoltScale volts = shown_volts(state, ref.scales);
    const analysis::Measurements m = rescaled(ref.measurements, ref.scales, volts.scales);
    std::snprintf(out, sizeof out, "%s  Vpp %s  RMS %s",
                  time_text(micro, m.frequency_hz, "Hz").text,
                  volt_text(micro, volts, m.vpp_v).text, volt_text(micro, volts, m.vrms_v).text);
}

} // namespace

void update_reference_readout(MainState& state) {
    if (!state.offers.reference_readout) {
        return;
    }
    Reference& ref = state.reference;
    Text text;
    compose_reference(state, text);
    if (!ref.readout_set || std::strcmp(text, ref.shown_readout) != 0) {
        ui_set_text(state.panel, CTRL_REFERENCE, text);
        std::memcpy(ref.shown_readout, text, READOUT_TEXT_SIZE);
        ref.readout_set = true;
    }
}

void update_unit_readouts(MainState& state) {
    update_reference_readout(state);
    if (!state.offers.unit_readouts) {
        return;
    }
    UnitReadouts& r = state.readouts;
    if (!r.set_once) {
        ui_set_cursor_move_hook(state.panel, CTRL_GRAPH, follow_cursor_move, &state);
    }
    const MicroSign micro = micro_sign(state);
    const RecordScales scales = panel_scales(state.panel);
    const VoltScale volts = shown_volts(state, scales);
    const analysis::Measurements m =
        rescaled(trace_measurements(state.trace, state.samples, scales), scales, volts.scales);
    Text texts[UNIT_READOUT_COUNT];
    compose_measurements(micro, m, texts[CTRL_MEASUREMENTS - FIRST_READOUT]);
    compose_extremes(micro, volts, m, texts[CTRL_EXTREMES - FIRST_READOUT]);
    compose_averages(micro, volts, m, texts[CTRL_AVERAGES - FIRST_READOUT]);
    compose_cursor_units(micro, state, volts, texts[CTRL_CURSOR_UNITS - FIRST_READOUT]);
    compose_level(micro, state, CTRL_LEVEL_A, volts, texts[CTRL_LEVEL_A_VOLTS - FIRST_READOUT]);
    compose_level(micro, state, CTRL_LEVEL_B, volts, texts[CTRL_LEVEL_B_VOLTS - FIRST_READOUT]);
    for (int16_t i = 0; i < UNIT_READOUT_COUNT; ++i) {
        show_readout(state, static_cast<int16_t>(FIRST_READOUT + i), texts[i]);
    }
    // dX and dY in samples and counts show with the seconds row alone.
    const bool pair = panel_value(state, CTRL_CURSOR_SELECT) == CURSOR_MEASURE_FIRST;
    if (!r.set_once || pair != r.pair_shown) {
        ui_set_control_visible(state.panel, CTRL_DELTA_X, pair ? 1 : 0);
        ui_set_control_visible(state.panel, CTRL_DELTA_Y, pair ? 1 : 0);
        r.pair_shown = pair;
    }
    r.set_once = true;
}
