#include "app/handlers.h"
#include "diag/shared_state.h"
#include "platform/serial/com.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/stepping.h"

namespace {

constexpr double TOGGLE_SETTLE_DELAY = 0.056;
constexpr double SINGLE_SHOT_PAUSE = 0.5;

// An instrument that never reaches the wanted state (a fault, or a panel
// value it cannot take) must not lock the program in an advance cycle.
constexpr int MAX_ADVANCE_REPETITIONS = 8;
constexpr const char* SETTING_NOT_REACHED =
    "WARNING: Instrument did not reach the requested setting!";

uint8_t byte_of_status(std::size_t k) {
    return status_byte(scope_status, k);
}

int16_t get_int(const MainState& state, int16_t control) {
    int16_t v = 0;
    ui_get_value(state.panel, control, &v);
    return v;
}

int16_t store(MainState& state, int16_t r) {
    state.last_result = r;
    return r;
}

int16_t three_way_field() {
    const int16_t c = static_cast<int16_t>((byte_of_status(3) & 0x30) >> 4);
    return c == 3 ? 2 : c;
}

int16_t pretrig_field() {
    return static_cast<int16_t>((byte_of_status(6) & 0x18) >> 3);
}

int16_t trigger_mode_field() {
    return static_cast<int16_t>(byte_of_status(6) & 0xE0);
}

void step_setting(MainState& state, int16_t control, int16_t select_cmd, std::size_t byte_index) {
    const int16_t v = get_int(state, control);
    store(state, read_status());
    store(state, send_command(select_cmd));
    const int16_t current = static_cast<int8_t>(byte_of_status(byte_index));
    store(state, step_index(static_cast<int16_t>(v - current)));
}

void hold_switch(MainState& state) {
    state.hold = get_int(state, CTRL_HOLD);
    store(state, read_status());
    const bool held = (byte_of_status(6) & 0x02) != 0;
    if (state.hold == 0 && held) {
        state.keep_traces = false;
        store(state, send_command(CMD_TOGGLE_HOLD));
        if (state.trigger_mode == 128) {
            state.single_shot_armed = true;
            delay_seconds(SINGLE_SHOT_PAUSE);
        }
    } else if (state.hold != 0 && !held) {
        state.keep_traces = true;
        store(state, send_command(CMD_TOGGLE_HOLD));
    }
}

void three_way(MainState& state) {
    int16_t v = get_int(state, CTRL_THREE_WAY);
    store(state, read_status());
    int16_t c = three_way_field();
    for (int n = 0; c != v; ++n) {
        if (scope_link_gone()) {
            return; // the line has gone away: no setting can be reached
        }
        if (n == MAX_ADVANCE_REPETITIONS) {
            show_message(SETTING_NOT_REACHED);
            ui_set_value(state.panel, CTRL_THREE_WAY, c);
            return;
        }
        store(state, send_command(CMD_NEXT_THREE_WAY));
        delay_seconds(TOGGLE_SETTLE_DELAY);
        v = get_int(state, CTRL_THREE_WAY);
        store(state, read_status());
        c = three_way_field();
    }
}

void toggle_if_different(MainState& state, int16_t wanted, int16_t current, int16_t cmd) {
    if (current != wanted) {
        store(state, send_command(cmd));
    }
}

void switch_16(MainState& state) {
    const int16_t v = static_cast<int16_t>((get_int(state, CTRL_SWITCH_16) + 1) / 2);
    store(state, read_status());
    toggle_if_different(state, v, (byte_of_status(1) >> 7) & 1, CMD_TOGGLE_16);
}

void switch_17(MainState& state) {
    const int16_t v = get_int(state, CTRL_SWITCH_17);
    store(state, read_status());
    toggle_if_different(state, v, (byte_of_status(3) >> 7) & 1, CMD_TOGGLE_17);
}

void switch_18(MainState& state) {
    const int16_t v = static_cast<int16_t>(get_int(state, CTRL_SWITCH_18) - 1);
    store(state, read_status());
    toggle_if_different(state, v, (byte_of_status(3) >> 6) & 1, CMD_TOGGLE_18);
}

// Shows `mode` on the ring the way the trigger-mode corrections do: item 1
// for mode 64, item 2 for every other mode.
void show_pretrig_capable_mode(MainState& state, int16_t mode) {
    ui_set_value(state.panel, CTRL_TRIGGER_MODE, mode == 64 ? 1 : 2);
}

void trigger_mode(MainState& state) {
    state.trigger_mode = get_int(state, CTRL_TRIGGER_MODE);
    state.pretrig = get_int(state, CTRL_PRETRIG);
    if (state.pretrig != 0 && state.trigger_mode < 64) {
        show_message("WARNING: Can not set Auto or Manual in PreTrig mode!");
        store(state, read_status());
        state.trigger_mode = trigger_mode_field();
        show_pretrig_capable_mode(state, state.trigger_mode);
        return;
    }
    store(state, read_status());
    int16_t c = trigger_mode_field();
    const int16_t target = state.trigger_mode == 0 ? int16_t{128} : state.trigger_mode;
    for (int n = 0; c != target; ++n) {
        if (scope_link_gone()) {
            return; // the line has gone away: no setting can be reached
        }
        if (n == MAX_ADVANCE_REPETITIONS) {
            // The hold switch is shown on only when the mode was reached.
            show_message(SETTING_NOT_REACHED);
            state.trigger_mode = c;
            select_trigger_mode_item(state, c);
            return;
        }
        store(state, send_command(CMD_NEXT_TRIGGER_MODE));
        store(state, read_status());
        c = trigger_mode_field();
    }
    state.hold = 1;
    ui_set_value(state.panel, CTRL_HOLD, 1);
}

void pretrig(MainState& state) {
    state.pretrig = get_int(state, CTRL_PRETRIG);
    if (state.pretrig != 0) {
        state.trigger_mode = get_int(state, CTRL_TRIGGER_MODE);
        if (state.trigger_mode < 64) {
            state.trigger_mode = 64;
            ui_set_value(state.panel, CTRL_TRIGGER_MODE, 1);
            show_message("WARNING: PreTrig runs only in Normal or Single mode!");
        }
    }
    store(state, read_status());
    int16_t c = pretrig_field();
    for (int n = 0; c != state.pretrig; ++n) {
        if (scope_link_gone()) {
            return; // the line has gone away: no setting can be reached
        }
        if (n == MAX_ADVANCE_REPETITIONS) {
            show_message(SETTING_NOT_REACHED);
            state.pretrig = c;
            ui_set_value(state.panel, CTRL_PRETRIG, c);
            return;
        }
        store(state, send_command(CMD_NEXT_PRETRIG));
        delay_seconds(TOGGLE_SETTLE_DELAY);
        store(state, read_status());
        c = pretrig_field();
    }
}

} // namespace

void handle_setting_control(MainState& state, int16_t control) {
    switch (control) {
    case CTRL_TIMEBASE:
        step_setting(state, CTRL_TIMEBASE, CMD_SELECT_TIMEBASE, 0);
        break;
    case CTRL_VERTICAL:
        step_setting(state, CTRL_VERTICAL, CMD_SELECT_VERTICAL, 4);
        break;
    case CTRL_HOLD:
        hold_switch(state);
        break;
    case CTRL_PRETRIG:
        pretrig(state);
        break;
    case CTRL_THREE_WAY:
        three_way(state);
        break;
    case CTRL_TRIGGER_MODE:
        trigger_mode(state);
        break;
    case CTRL_SWITCH_16:
        switch_16(state);
        break;
    case CTRL_SWITCH_17:
        switch_17(state);
        break;
    case CTRL_SWITCH_18:
        switch_18(state);
        break;
    case CTRL_BUTTON_19:
        // The button's exchange does not decide the link check.
        send_command(CMD_BUTTON_19);
        break;
    default:
        break;
    }
}
