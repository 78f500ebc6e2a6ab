#include "app/handlers.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/waveform.h"

namespace {

// The trace's appearance: a line in colour 10 with no point markers.
constexpr int16_t TRACE_PLOT_STYLE = 0;
constexpr int16_t TRACE_POINT_STYLE = 11;
constexpr int16_t TRACE_LINE_STYLE = 1;
constexpr int16_t TRACE_COLOUR = 10;

void switch_hold_on(MainState& state) {
    state.hold = 1;
    ui_set_value(state.panel, CTRL_HOLD, 1);
}

} // namespace

int16_t draw_trace(MainState& state, int16_t n) {
    return ui_plot_waveform(state.panel, CTRL_GRAPH, state.samples.data(), n, SAMPLE_INT16, 1.0,
                            0.0, 0.0, 1.0, TRACE_PLOT_STYLE, TRACE_POINT_STYLE, TRACE_LINE_STYLE,
                            TRACE_COLOUR);
}

void run_acquisition_cycle(MainState& state) {
    int16_t n = read_waveform(state.link, state.samples);
    note_acquisition(state, n);
    if (n > 0 && state.watch.follow_pending) {
        state.watch.follow_pending = false;
        show_instrument_settings(state);
        note_view_settings(state);
    }
    if (n <= 0 && scope_link_gone(state.link)) {
        // Nothing can come from a line that has gone away: no question that
        // could only come back, and the last waveform stays as it was.
        state.last_result = 0;
        update_state_line(state);
        return;
    }
    if (n < 0) {
        if (ask_question("WARNING: Bad data! Continue?") != 1) {
            switch_hold_on(state);
            n = 0;
        }
    }
    if (n > SHOWN_SAMPLES) {
        n = SHOWN_SAMPLES;
    }
    if (n != 0) {
        views_before_trace(state, n);
        if (!state.keep_traces && state.last_plot != 0) {
            // Under a reference (our panel only) the graph is not painted
            // between the two plots: the frame shown is the same, and the
            // reference is drawn once a pass instead of twice.
            const int16_t redraw_now = state.reference.plot > 0 ? 0 : 1;
            ui_delete_plot(state.panel, CTRL_GRAPH, state.last_plot, redraw_now);
        }
        state.last_result = 1;
        state.last_plot = draw_trace(state, n);
        // A bad transfer answered yes leaves no trace shown.
        note_trace(state.trace, n);
        views_after_trace(state, n);
        if (n > 0) {
            record_waveform(state);
        }
    } else if (ask_question("WARNING: Instrument returned no data! Stop?") == 1) {
        switch_hold_on(state);
        state.last_result = send_command(state.link, CMD_TOGGLE_HOLD);
        state.last_result = read_status(state.link);
        if (status_hold(state.link.scope_status) == 0) {
            state.last_result = send_command(state.link, CMD_TOGGLE_HOLD);
        }
    }
    update_unit_readouts(state);
    update_state_line(state);
    // While recording, the latest waveform is already on disk.
    state.data_saved = state.recording.active;
    if (state.trigger_mode == TRIGGER_MODE_SINGLE && state.single_shot_armed) {
        state.single_shot_armed = false;
        state.hold = 0;
        ui_set_value(state.panel, CTRL_HOLD, 0);
    }
}
