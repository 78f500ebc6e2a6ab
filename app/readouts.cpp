#include "app/readouts.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "app/latest_trace.h"
#include "app/main_state.h"

namespace {

// Times and frequencies come from crossings averaged over whole periods and
// deserve four digits; volts come from 8-bit counts and get three.
constexpr int TIME_DIGITS = 4;
constexpr int VOLT_DIGITS = 3;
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
Number volt_text(MicroSign micro, std::optional<double> v) {
    Number n;
    analysis::format_si(n.text, v, "V", VOLT_DIGITS, micro);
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

void compose_extremes(MicroSign micro, const analysis::Measurements& m, Text& out) {
    std::snprintf(out, sizeof out, "Vpp %s     Max %s     Min %s%s", volt_text(micro, m.vpp_v).text,
                  volt_text(micro, m.vmax_v).text, volt_text(micro, m.vmin_v).text,
                  m.clipped ? "     CLIPPED" : "");
}

void compose_averages(MicroSign micro, const analysis::Measurements& m, Text& out) {
    std::snprintf(out, sizeof out, "Mean %s     RMS %s", volt_text(micro, m.vmean_v).text,
                  volt_text(micro, m.vrms_v).text);
}

void compose_cursor_units(MicroSign micro, const MainState& state, const RecordScales& scales,
                          Text& out) {
    if (panel_value(state, CTRL_CURSOR_SELECT) != CURSOR_MEASURE_FIRST) {
        out[0] = '\0';
        return;
    }
    // From the integer readouts dX and dY, so that both rows agree.
    const analysis::CursorDistances d = analysis::cursor_distances(
        panel_value(state, CTRL_DELTA_X), panel_value(state, CTRL_DELTA_Y), scales.delta_t_s,
        scales.volts_per_count);
    std::snprintf(out, sizeof out, "Cursors     dt %s     dV %s     1/dt %s",
                  time_text(micro, d.delta_t_s, "s").text, volt_text(micro, d.delta_v).text,
                  time_text(micro, d.inverse_dt_hz, "Hz").text);
}

void compose_level(MicroSign micro, const MainState& state, int16_t level_control,
                   const RecordScales& scales, Text& out) {
    const double v =
        analysis::sample_volts(panel_value(state, level_control), scales.volts_per_count);
    std::snprintf(out, sizeof out, "%s", volt_text(micro, v).text);
}

void compose_reference(MicroSign micro, const Reference& ref, Text& out) {
    if (ref.samples.empty()) {
        out[0] = '\0';
        return;
    }
    const analysis::Measurements& m = ref.measurements;
    std::snprintf(out, sizeof out, "%s  Vpp %s  RMS %s",
                  time_text(micro, m.frequency_hz, "Hz").text, volt_text(micro, m.vpp_v).text,
                  volt_text(micro, m.vrms_v).text);
}

} // namespace

void update_reference_readout(MainState& state) {
    if (!state.offers.reference_readout) {
        return;
    }
    Reference& ref = state.reference;
    Text text;
    compose_reference(state.offers.micro_sign ? MicroSign::latin1 : MicroSign::ascii, ref, text);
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
    const MicroSign micro = state.offers.micro_sign ? MicroSign::latin1 : MicroSign::ascii;
    const RecordScales scales = panel_scales(state.panel);
    const analysis::Measurements& m = trace_measurements(state.trace, state.samples, scales);
    Text texts[UNIT_READOUT_COUNT];
    compose_measurements(micro, m, texts[CTRL_MEASUREMENTS - FIRST_READOUT]);
    compose_extremes(micro, m, texts[CTRL_EXTREMES - FIRST_READOUT]);
    compose_averages(micro, m, texts[CTRL_AVERAGES - FIRST_READOUT]);
    compose_cursor_units(micro, state, scales, texts[CTRL_CURSOR_UNITS - FIRST_READOUT]);
    compose_level(micro, state, CTRL_LEVEL_A, scales, texts[CTRL_LEVEL_A_VOLTS - FIRST_READOUT]);
    compose_level(micro, state, CTRL_LEVEL_B, scales, texts[CTRL_LEVEL_B_VOLTS - FIRST_READOUT]);
    for (int16_t i = 0; i < UNIT_READOUT_COUNT; ++i) {
        if (!r.set_once || std::strcmp(texts[i], r.shown[i]) != 0) {
            ui_set_text(state.panel, static_cast<int16_t>(FIRST_READOUT + i), texts[i]);
            std::memcpy(r.shown[i], texts[i], READOUT_TEXT_SIZE);
        }
    }
    r.set_once = true;
}
