#include "app/handlers.h"
#include "diag/shared_state.h"
#include "platform/termination.h"
#include "scope/command.h"

void handle_menu_command(MainState& state, int16_t id) {
    switch (id) {
    case MENU_SAVE_WAVEFORM:
        save_waveform(state);
        break;
    case MENU_LOAD_WAVEFORM:
        show_message("No signal loading in this program version!");
        break;
    case MENU_SAVE_SETUP:
        show_message("No setup saving in this program version!");
        break;
    case MENU_LOAD_SETUP:
        show_message("No setup loading in this program version!");
        break;
    case MENU_RECORD_WAVEFORMS:
        toggle_recording(state);
        break;
    case MENU_QUIT:
        state.quit_requested = true;
        break;
    default:
        handle_view_menu(state, id);
        break;
    }
}

namespace {

void dispatch_control(MainState& state, int16_t control) {
    switch (control) {
    case CTRL_GRAPH:
        handle_graph_event(state);
        break;
    case CTRL_CURSOR_SELECT:
        handle_cursor_select(state);
        break;
    default:
        handle_setting_control(state, control);
        note_view_settings(state);
        break;
    }
}

} // namespace

void run_event_pass(MainState& state) {
    int16_t source = -1;
    int16_t id = -1;
    const int16_t r = ui_next_event(state.comm_break_flag, &source, &id);
    if (r != 0) {
        state.comm_break_flag = 0;
        if (r > 0 && source == state.menu_bar) {
            handle_menu_command(state, id);
        } else if (r > 0 && source == state.panel) {
            dispatch_control(state, id);
        }
        update_unit_readouts(state);
    }
    // Asked to end: no further exchange, no question; the loop ends.
    if (termination_signal() != 0) {
        return;
    }

    if (state.last_result == 0 || scope_link_gone(state.link)) {
        show_message("Serial communication problem! Exiting program!");
        // A line that has gone away (an adapter pulled out) takes nothing
        // more with it: the last waveform can still be saved.
        if (scope_link_gone(state.link) && !state.data_saved &&
            ask_question(SAVE_BEFORE_EXIT_QUESTION) == 1) {
            save_waveform(state);
        }
        state.quit_requested = true;
        // Unless a signal cancelled those popups: then the waveform is kept
        // for the recovery file.
        state.data_saved = state.data_saved || termination_signal() == 0;
    } else {
        int16_t hold = 0;
        ui_get_value(state.panel, CTRL_HOLD, &hold);
        state.hold = hold;
        if (state.hold == 0) {
            run_acquisition_cycle(state);
        }
    }

    if (state.quit_requested && !state.data_saved && termination_signal() == 0) {
        state.quit_requested = ask_question("WARNING :  Data not saved !  Exit anyway ?") == 1;
    }
}

void run_event_loop(MainState& state) {
    while (!state.quit_requested && termination_signal() == 0) {
        run_event_pass(state);
    }
}
