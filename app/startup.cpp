#include "app/handlers.h"
#include "app/link_user.h"
#include "app/port_switch.h"
#include "app/settings.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "platform/serial/com.h"
#include "platform/serial/port_device.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/serial_link.h"

int16_t checked_level(int16_t level) {
    return (level < 8 || level > 248) ? int16_t{128} : level;
}

void initialise_panel(MainState& state) {
    const ScopeStatus& s = state.link.scope_status;
    const PanelHandle p = state.panel;

    ui_set_value(p, CTRL_VERTICAL, status_vertical_index(s));
    const int16_t level_b = checked_level(status_level_b(s));
    ui_set_value(p, CTRL_LEVEL_B, level_b);
    ui_set_active_cursor(p, CTRL_GRAPH, CURSOR_LEVEL_B);
    ui_set_cursor_position(p, CTRL_GRAPH, CURSOR_LEVEL_B, 120.0, level_b);
    ui_set_value(p, CTRL_TIMEBASE, status_timebase_index(s));
    // The switch reads "acquire" (0) while the instrument is held.
    state.hold = status_hold(s) != 0 ? 0 : 1;
    ui_set_value(p, CTRL_HOLD, state.hold);
    ui_set_value(p, CTRL_THREE_WAY, status_three_way(s));
    ui_set_value(p, CTRL_PROBE, status_probe(s));
    ui_set_value(p, CTRL_CHANNEL, status_channel(s));
    state.pretrig = status_pretrig(s);
    ui_set_value(p, CTRL_PRETRIG, state.pretrig);
    // The trigger mode is taken in place and the ring shows the item with
    // that value; a mode our ring has no item for selects nothing.
    state.trigger_mode = status_trigger_mode(s);
    select_trigger_mode_item(state, state.trigger_mode);
    ui_set_value(p, CTRL_SLOPE, status_slope(s));
    const int16_t level_a = checked_level(status_level_a(s));
    ui_set_value(p, CTRL_LEVEL_A, level_a);
    ui_set_active_cursor(p, CTRL_GRAPH, CURSOR_LEVEL_A);
    ui_set_cursor_position(p, CTRL_GRAPH, CURSOR_LEVEL_A, 60.0, level_a);
    ui_set_cursor_position(p, CTRL_GRAPH, CURSOR_TRIGGER, 0.0, 128.0);

    set_crosshair_styles(
        state, {CROSSHAIR_NONE, CROSSHAIR_FULL, CROSSHAIR_NONE, CROSSHAIR_NONE, CROSSHAIR_NONE});
}

void empty_queues_and_read_status(MainState& state) {
    com_flush_output(state.link.serial_port);
    com_flush_input(state.link.serial_port);
    state.last_result = read_status(state.link);
}

int16_t open_link_without_report(MainState& state, int16_t& open_error) {
    open_error = 0;
    const LinkUser shown = state.link.user;
    state.link.user.report = [&open_error, &shown](int16_t kind, int16_t code, int16_t port) {
        if (kind == REPORT_SERIAL_LIBRARY) {
            open_error = code; // the only kind-2 report of the set-up: the open failed
        } else {
            shown.report(kind, code, port);
        }
    };
    const int16_t result = open_scope_link(state.link, SCOPE_PORT);
    state.link.user = shown;
    return result;
}

namespace {

void no_answer_dialogue(MainState& state) {
    show_message("No respones from the instrument!");
    show_message("Put the Scope in Remote Mode - Press '2nd Ouptut'!");
    show_message("Check the Serial Port cable connection!");
    if (ask_question("Retry communication?") == 1) {
        state.last_result = read_status(state.link);
        if (state.last_result == 0) {
            show_message("Open the Serial Port Settings and try another port!");
        }
    }
}

// Loads and shows the panel; false (after the report) when a step failed.
bool load_user_interface(MainState& state) {
    const int16_t bar = ui_load_menu_bar(RESOURCE_FILE_NAME, 0);
    if (bar < 0) {
        report_error(REPORT_TOOLKIT, bar, -1, state.comm_break_flag);
        return false;
    }
    state.menu_bar = bar;
    const int16_t panel = ui_load_panel(RESOURCE_FILE_NAME, 0);
    if (panel < 0) {
        report_error(REPORT_TOOLKIT, panel, -1, state.comm_break_flag);
        return false;
    }
    state.panel = panel;
    const int16_t shown = ui_display_panel(panel);
    if (shown < 0) {
        report_error(REPORT_TOOLKIT, shown, -1, state.comm_break_flag);
        return false;
    }
    return true;
}

// When the port could not be opened for a reason the user can mend, one
// more message says how (the device and the system's reason are on stderr).
void advise_on_port_failure() {
    switch (com_open_failure()) {
    case ComOpenFailure::permission:
        show_message("No permission for the port: join the group dialout, log in again.");
        break;
    case ComOpenFailure::held:
        show_message("The port is held by another program: close that program first.");
        break;
    default:
        break;
    }
}

// Our menu bar's start: a device that cannot be opened is explained in one
// message and the port chooser follows; nothing is asked of a line that never
// opened. False when the device opened (or was never tried), after the
// reports start-up always gives, so that start-up goes on as always.
bool port_refused_at_start(MainState& state) {
    int16_t open_error = 0;
    const int16_t result = open_link_without_report(state, open_error);
    if (open_error == 0 || com_open_failure() == ComOpenFailure::none) {
        if (open_error != 0) {
            report_error(REPORT_SERIAL_LIBRARY, open_error, -1, state.comm_break_flag,
                         state.link.serial_port);
        }
        if (result != 0) {
            report_error(REPORT_SERIAL_LIBRARY, com_last_error(), -1, state.comm_break_flag,
                         state.link.serial_port);
        }
        return false;
    }
    const std::string device = com_device_path(SCOPE_PORT);
    const std::string text =
        port_failure_text(device, com_open_failure(), describe_serial_device(device));
    ui_message(text.c_str());
    if (choose_port(state) != 1) {
        // No line: the event loop's first pass says so and ends the program,
        // without waiting for the user first.
        state.last_result = 0;
        state.comm_break_flag = 0;
    }
    return true;
}

} // namespace

void select_trigger_mode_item(MainState& state, int16_t mode) {
    for (size_t i = 0; i < TRIGGER_MODE_ITEMS.size(); ++i) {
        if (TRIGGER_MODE_ITEMS[i] == mode) {
            ui_set_value(state.panel, CTRL_TRIGGER_MODE, static_cast<double>(i));
            return;
        }
    }
}

void run_startup(MainState& state) {
    state = MainState{};
    state.link.user = toolkit_link_user(state.comm_break_flag);

    if (!load_user_interface(state)) {
        state.quit_requested = true;
    } else {
        state.offers = find_panel_offers(state.panel, state.menu_bar);
        if (state.offers.graph_click_keeps_cursors) {
            ui_set_graph_press_moves_cursor(state.panel, CTRL_GRAPH, 0);
        }
        if (state.offers.port_chooser && port_refused_at_start(state)) {
            start_views(state);
            update_unit_readouts(state);
            return;
        }
        if (!state.offers.port_chooser && open_scope_link(state.link, SCOPE_PORT) != 0) {
            report_error(REPORT_SERIAL_LIBRARY, com_last_error(), -1, state.comm_break_flag,
                         state.link.serial_port);
            advise_on_port_failure();
        }
    }

    empty_queues_and_read_status(state);
    if (state.last_result >= static_cast<int16_t>(SCOPE_STATUS_SIZE)) {
        if (!state.quit_requested) {
            initialise_panel(state);
        }
        state.comm_break_flag = 0;
        // The port opened and answered: the next start opens it again.
        settings_remember_port(com_device_path(state.link.serial_port));
    } else {
        state.comm_break_flag = 1;
        if (state.last_result != 0) {
            show_message("WARNING: Bad instrument status!");
        } else {
            no_answer_dialogue(state);
        }
    }
    if (!state.quit_requested) {
        start_views(state);
        update_unit_readouts(state);
        update_state_line(state);
    }
}
