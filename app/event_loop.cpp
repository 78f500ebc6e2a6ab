#include "app/handlers.h"
#include "app/help.h"
#include "app/port_switch.h"
#include "app/reference.h"
#include "app/settings.h"
#include "app/setups.h"
#include "diag/shared_state.h"
#include "platform/termination.h"
#include "scope/command.h"

namespace {

// Entries only our menu bar has; with any other each id does nothing.
void handle_offered_menu_command(MainState& state, int16_t id) {
    const PanelOffers& o = state.offers;
    if (o.port_chooser && id == MENU_CHOOSE_PORT) {
        choose_port(state);
    } else if (o.setup_entries && id == MENU_SAVE_SETTINGS) {
        save_setup(state);
    } else if (o.setup_entries && id == MENU_LOAD_SETTINGS) {
        load_setup(state);
    } else if (o.reference_entries && id == MENU_LOAD_REFERENCE) {
        load_reference(state);
    } else if (o.reference_entries && id == MENU_KEEP_REFERENCE) {
        keep_trace_as_reference(state);
    } else if (o.reference_entries && id == MENU_CLEAR_REFERENCE) {
        clear_reference(state);
    } else if (o.help_contents && id == MENU_HELP_CONTENTS) {
        show_help(state);
    } else if (o.help_about && id == MENU_HELP_ABOUT) {
        show_about(state);
    } else {
        handle_view_menu(state, id);
    }
}

} // namespace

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
        handle_offered_menu_command(state, id);
        break;
    }
}

namespace {

// On our panel: quit, stay, or save (and quit once saved: a cancelled or
// failed save stays).
bool quit_after_save_offer(MainState& state) {
    constexpr int16_t SAVE_ANSWER = 2;
    const int16_t answer = ask_question_or_save(EXIT_ANYWAY_QUESTION);
    if (answer == SAVE_ANSWER) {
        save_waveform(state);
        return state.data_saved;
    }
    return answer == 1;
}

// Only the graph and the cursor selector are handled by name; other identifiers go on to the
// setting handler.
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
        // A setting changed by a control or a menu command (a loaded setup, a
        // port switched) places the reference and labels the axes again.
        note_view_settings(state);
        update_reference(state);
        update_unit_readouts(state);
        update_state_line(state);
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
        state.quit_requested = state.offers.unit_readouts ? quit_after_save_offer(state)
                                                          : ask_question(EXIT_ANYWAY_QUESTION) == 1;
    }
}

void run_event_loop(MainState& state) {
    while (!state.quit_requested && termination_signal() == 0) {
        run_event_pass(state);
        watch_lasting_settings();
    }
}
