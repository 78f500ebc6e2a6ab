#include <array>

#include "app/handlers.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "platform/serial/com.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/serial_link.h"

namespace {

constexpr int32_t LINK_BAUD = 19200;
constexpr int16_t LINK_INPUT_QUEUE = 1024;

// Levels outside the instrument's usable band are shown at mid-screen.
int16_t level_check(uint8_t byte) {
    return (byte < 8 || byte > 248) ? 128 : byte;
}

// Item order of the trigger-mode ring in our panel: Auto 0, Normal 64,
// Single 128, Manual 32.
constexpr std::array<int16_t, 4> TRIGGER_MODE_ITEMS = {0, 64, 128, 32};

void initialise_panel(MainState& state) {
    uint8_t b[SCOPE_STATUS_SIZE];
    for (std::size_t k = 0; k < SCOPE_STATUS_SIZE; ++k) {
        b[k] = status_byte(scope_status, k);
    }
    const PanelHandle p = state.panel;

    ui_set_value(p, CTRL_VERTICAL, static_cast<int8_t>(b[4]));
    const int16_t level_b = level_check(b[5]);
    ui_set_value(p, CTRL_LEVEL_B, level_b);
    ui_set_active_cursor(p, CTRL_GRAPH, 3);
    ui_set_cursor_position(p, CTRL_GRAPH, 3, 120.0, level_b);
    ui_set_value(p, CTRL_TIMEBASE, static_cast<int8_t>(b[0]));
    state.hold = (b[6] & 0x02) ? 0 : 1;
    ui_set_value(p, CTRL_HOLD, state.hold);
    ui_set_value(p, CTRL_THREE_WAY, (b[3] & 0x30) >> 4);
    ui_set_value(p, CTRL_SWITCH_17, (b[3] >> 7) & 1);
    ui_set_value(p, CTRL_SWITCH_18, (b[3] >> 6) & 1);
    state.pretrig = static_cast<int16_t>((b[6] & 0x18) >> 3);
    ui_set_value(p, CTRL_PRETRIG, state.pretrig);
    // The trigger mode is taken in place (byte 6 AND 0xE0) and the ring shows
    // the item with that value; a mode our ring has no item for selects
    // nothing.
    state.trigger_mode = static_cast<int16_t>(b[6] & 0xE0);
    select_trigger_mode_item(state, state.trigger_mode);
    ui_set_value(p, CTRL_SWITCH_16, (b[1] >> 7) & 1);
    const int16_t level_a = level_check(b[2]);
    ui_set_value(p, CTRL_LEVEL_A, level_a);
    ui_set_active_cursor(p, CTRL_GRAPH, 2);
    ui_set_cursor_position(p, CTRL_GRAPH, 2, 60.0, level_a);
    ui_set_cursor_position(p, CTRL_GRAPH, 1, 0.0, 128.0);

    const int16_t styles[5] = {CROSSHAIR_NONE, CROSSHAIR_FULL, CROSSHAIR_NONE, CROSSHAIR_NONE,
                               CROSSHAIR_NONE};
    for (int16_t c = 1; c <= 5; ++c) {
        ui_set_cursor_attribute(p, CTRL_GRAPH, c, CURSOR_ATTR_CROSSHAIR_STYLE, styles[c - 1]);
    }
}

void no_answer_dialogue(MainState& state) {
    show_message("No respones from the instrument!");
    show_message("Put the Scope in Remote Mode - Press '2nd Ouptut'!");
    show_message("Check the Serial Port cable connection!");
    if (ask_question("Retry communication?") == 1) {
        const int16_t n = read_status();
        state.last_result = n;
        if (n == 0) {
            show_message("Open the Serial Port Settings and try another port!");
        }
    }
}

// Loads and shows the panel; false (after the report) when a step failed.
bool load_user_interface(MainState& state) {
    const int16_t bar = ui_load_menu_bar(RESOURCE_FILE_NAME, 0);
    if (bar < 0) {
        report_error(REPORT_TOOLKIT, bar, -1);
        return false;
    }
    state.menu_bar = bar;
    const int16_t panel = ui_load_panel(RESOURCE_FILE_NAME, 0);
    if (panel < 0) {
        report_error(REPORT_TOOLKIT, panel, -1);
        return false;
    }
    state.panel = panel;
    const int16_t shown = ui_display_panel(panel);
    if (shown < 0) {
        report_error(REPORT_TOOLKIT, shown, -1);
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
    serial_port = 2;

    if (!load_user_interface(state)) {
        state.quit_requested = true;
    } else if (setup_serial_link(LINK_BAUD, LINK_INPUT_QUEUE) != 0) {
        report_error(REPORT_SERIAL_LIBRARY, com_last_error(), -1);
        advise_on_port_failure();
    }

    com_flush_output(serial_port);
    com_flush_input(serial_port);
    const int16_t n = read_status();
    state.last_result = n;
    if (n >= 22) {
        if (!state.quit_requested) {
            initialise_panel(state);
        }
        comm_break_flag = 0;
    } else {
        comm_break_flag = 1;
        if (n != 0) {
            show_message("WARNING: Bad instrument status!");
        } else {
            no_answer_dialogue(state);
        }
    }
}
