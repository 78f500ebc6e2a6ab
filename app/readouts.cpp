/*
 * Turns the latest trace and the panel's current settings into six lines of text in seconds, hertz
 * and volts. find_unit_readouts decides once per panel whether the lines exist, note_trace records
 * how many samples are valid, and update_unit_readouts composes the texts and sends the changed
 * ones to the panel. All three share state.readouts, whose present flag starts false, so updates
 * do nothing until the panel has been looked at.
 */
#include "app/readouts.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "app/main_state.h"
#include "scope/scope_status.h"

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

std::string time_text(MicroSign micro, std::optional<double> v, const char* unit) {
    return analysis::format_si(v, unit, TIME_DIGITS, micro);
}
std::string volt_text(MicroSign micro, std::optional<double> v) {
    return analysis::format_si(v, "V", VOLT_DIGITS, micro);
}

int16_t panel_value(const MainState& state, int16_t control) {
    int16_t v = 0;
    ui_get_value(state.panel, control, &v);
    return v;
}

// The duty cycle is a fraction: 0.253 prints as "25.3 %", and a missing one keeps the dashes.
void compose_measurements(MicroSign micro, const analysis::Measurements& m, Text& out) {
    char duty[16] = "---";
    if (m.duty_cycle) {
        std::snprintf(duty, sizeof duty, "%.1f %%", *m.duty_cycle * 100.0);
    }
    // The temporary strings live until the call ends, so their c_str() pointers stay valid while
    // snprintf reads them.
    std::snprintf(out, sizeof out, "Freq %s     Period %s     Duty %s",
                  time_text(micro, m.frequency_hz, "Hz").c_str(),
                  time_text(micro, m.period_s, "s").c_str(), duty);
}

void compose_extremes(MicroSign micro, const analysis::Measurements& m, Text& out) {
    std::snprintf(out, sizeof out, "Vpp %s     Max %s     Min %s%s",
                  volt_text(micro, m.vpp_v).c_str(), volt_text(micro, m.vmax_v).c_str(),
                  volt_text(micro, m.vmin_v).c_str(), m.clipped ? "     CLIPPED" : "");
}

void compose_averages(MicroSign micro, const analysis::Measurements& m, Text& out) {
    std::snprintf(out, sizeof out, "Mean %s     RMS %s", volt_text(micro, m.vmean_v).c_str(),
                  volt_text(micro, m.vrms_v).c_str());
}

void compose_cursor_units(MicroSign micro, const MainState& state, double delta_t_s,
                          double volts_per_count, Text& out) {
    // Selector value 4 stands for the whole measurement pair. Any other choice gives an empty
    // text, which clears the row through the usual change test.
    if (panel_value(state, CTRL_CURSOR_SELECT) != CURSOR_MEASURE_FIRST) {
        out[0] = '\0';
        return;
    }
    // From the integer readouts dX and dY, so that both rows agree.
    const analysis::CursorDistances d =
        analysis::cursor_distances(panel_value(state, CTRL_DELTA_X),
                                   panel_value(state, CTRL_DELTA_Y), delta_t_s, volts_per_count);
    std::snprintf(out, sizeof out, "Cursors     dt %s     dV %s     1/dt %s",
                  time_text(micro, d.delta_t_s, "s").c_str(), volt_text(micro, d.delta_v).c_str(),
                  time_text(micro, d.inverse_dt_hz, "Hz").c_str());
}

// Needs no trace: the level control's count is scaled by the vertical setting, so the text follows
// a change of either.
void compose_level(MicroSign micro, const MainState& state, int16_t level_control,
                   double volts_per_count, Text& out) {
    const double v = analysis::sample_volts(panel_value(state, level_control), volts_per_count);
    std::snprintf(out, sizeof out, "%s", volt_text(micro, v).c_str());
}

} // namespace

bool is_text_message(PanelHandle panel, int16_t control, const char* label) {
    int16_t type = 0;
    if (ui_get_control_type(panel, control, &type) != 0 || type != CONTROL_TYPE_TEXT_MESSAGE) {
        return false;
    }
    char text[32] = {};
    return ui_get_label(panel, control, text, sizeof text) == 0 && std::strcmp(text, label) == 0;
}

bool has_unit_readouts(PanelHandle panel) {
    if (!is_text_message(panel, CTRL_MEASUREMENTS, MEASUREMENTS_LABEL)) {
        return false;
    }
    // One labelled control among these rejects the whole set; readouts are used all together or
    // not at all.
    for (int16_t c = CTRL_MEASUREMENTS + 1; c < FIRST_READOUT + UNIT_READOUT_COUNT; ++c) {
        if (!is_text_message(panel, c, "")) {
            return false;
        }
    }
    return true;
}

void find_unit_readouts(MainState& state) {
    state.readouts = UnitReadouts{};
    state.readouts.present = has_unit_readouts(state.panel);
    for (int16_t c = FIRST_READOUT; c < FIRST_READOUT + UNIT_READOUT_COUNT; ++c) {
        int16_t has = 0;
        // A failed glyph query counts as a missing glyph, and one font without it switches every
        // readout to "u", so that the rows look alike.
        if (state.readouts.present &&
            (ui_text_has_glyph(state.panel, c, analysis::LATIN1_MICRO_SIGN, &has) != 0 ||
             has == 0)) {
            state.readouts.micro_sign = false;
        }
    }
    // No text the program composes starts with this, so all are set.
    for (auto& shown : state.readouts.shown) {
        shown[0] = '\x01';
    }
}

// A positive count replaces the old one and a negative count clears it. Zero changes nothing, so
// the measurements of the last trace stay up after a cycle that drew none.
void note_trace(MainState& state, int16_t samples) {
    if (samples > 0) {
        state.readouts.trace_samples = samples;
    } else if (samples < 0) {
        state.readouts.trace_samples = 0;
    }
}

void update_unit_readouts(MainState& state) {
    UnitReadouts& r = state.readouts;
    if (!r.present) {
        return;
    }
    const MicroSign micro = r.micro_sign ? MicroSign::latin1 : MicroSign::ascii;
    // Both settings are read afresh on each update, so the same samples are rescaled when the user
    // turns a control, even without a new trace.
    const double delta_t_s = sampling_interval_s(panel_value(state, CTRL_TIMEBASE));
    const double volts_per_count = vertical_scale(panel_value(state, CTRL_VERTICAL));
    analysis::Measurements m;
    // Without a trace, m keeps its default values and the sample buffer is not read; the cursor
    // and level rows are still composed.
    if (r.trace_samples > 0) {
        m = analysis::measure_record(
            std::span<const int16_t>(state.samples.data(), static_cast<size_t>(r.trace_samples)),
            delta_t_s, volts_per_count);
    }
    Text texts[UNIT_READOUT_COUNT];
    compose_measurements(micro, m, texts[CTRL_MEASUREMENTS - FIRST_READOUT]);
    compose_extremes(micro, m, texts[CTRL_EXTREMES - FIRST_READOUT]);
    compose_averages(micro, m, texts[CTRL_AVERAGES - FIRST_READOUT]);
    compose_cursor_units(micro, state, delta_t_s, volts_per_count,
                         texts[CTRL_CURSOR_UNITS - FIRST_READOUT]);
    compose_level(micro, state, CTRL_LEVEL_A, volts_per_count,
                  texts[CTRL_LEVEL_A_VOLTS - FIRST_READOUT]);
    compose_level(micro, state, CTRL_LEVEL_B, volts_per_count,
                  texts[CTRL_LEVEL_B_VOLTS - FIRST_READOUT]);
    for (int16_t i = 0; i < UNIT_READOUT_COUNT; ++i) {
        // The copy in shown is what the next update compares with, so it must change together with
        // the panel's text; otherwise a later change could be missed.
        if (std::strcmp(texts[i], r.shown[i]) != 0) {
            ui_set_text(state.panel, static_cast<int16_t>(FIRST_READOUT + i), texts[i]);
            std::memcpy(r.shown[i], texts[i], READOUT_TEXT_SIZE);
        }
    }
}
