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

int16_t get_int(const MainState& state, int16_t control) {
    int16_t v = 0;
    ui_get_value(state.panel, control, &v);
    return v;
}

// The three-way field with its unused 3 counted as 2.
int16_t three_way_setting() {
    const int16_t c = status_three_way(scope_status);
    return c == 3 ? 2 : c;
}

void step_setting(MainState& state, int16_t control, int16_t select_cmd,
                  int16_t (*current_index)(const ScopeStatus&)) {
    const int16_t v = get_int(state, control);
    state.last_result = read_status();
    state.last_result = send_command(select_cmd);
    state.last_result = step_index(static_cast<int16_t>(v - current_index(scope_status)));
}

void hold_switch(MainState& state) {
    state.hold = get_int(state, CTRL_HOLD);
    state.last_result = read_status();
    const bool held = status_hold(scope_status) != 0;
    if (state.hold == 0 && held) {
        state.keep_traces = false;
        state.last_result = send_command(CMD_TOGGLE_HOLD);
        if (state.trigger_mode == TRIGGER_MODE_SINGLE) {
            state.single_shot_armed = true;
            delay_seconds(SINGLE_SHOT_PAUSE);
        }
    } else if (state.hold != 0 && !held) {
        state.keep_traces = true;
        state.last_result = send_command(CMD_TOGGLE_HOLD);
    }
}

void three_way(MainState& state) {
    int16_t v = get_int(state, CTRL_THREE_WAY);
    state.last_result = read_status();
    int16_t c = three_way_setting();
    for (int n = 0; c != v; ++n) {
        if (scope_link_gone()) {
            return; // the line has gone away: no setting can be reached
        }
        if (n == MAX_ADVANCE_REPETITIONS) {
            show_message(SETTING_NOT_REACHED);
            ui_set_value(state.panel, CTRL_THREE_WAY, c);
            return;
        }
        state.last_result = send_command(CMD_NEXT_THREE_WAY);
        delay_seconds(TOGGLE_SETTLE_DELAY);
        v = get_int(state, CTRL_THREE_WAY);
        state.last_result = read_status();
        c = three_way_setting();
    }
}

// Reads the status and toggles the setting when its bit differs from `wanted`.
void toggle_if_different(MainState& state, int16_t wanted, int16_t (*current)(const ScopeStatus&),
                         int16_t cmd) {
    state.last_result = read_status();
    if (current(scope_status) != wanted) {
        state.last_result = send_command(cmd);
    }
}

// The switches' values map onto their bits: Slope (value + 1) / 2, Probe
// as it is, Channel value - 1.
void slope_switch(MainState& state) {
    const int16_t v = static_cast<int16_t>((get_int(state, CTRL_SLOPE) + 1) / 2);
    toggle_if_different(state, v, status_slope, CMD_TOGGLE_SLOPE);
}

void probe_switch(MainState& state) {
    const int16_t v = get_int(state, CTRL_PROBE);
    toggle_if_different(state, v, status_probe, CMD_TOGGLE_PROBE);
}

void channel_switch(MainState& state) {
    const int16_t v = static_cast<int16_t>(get_int(state, CTRL_CHANNEL) - 1);
    toggle_if_different(state, v, status_channel, CMD_TOGGLE_CHANNEL);
}

// Shows `mode` on the ring the way the trigger-mode corrections do: item 1
// for Normal, item 2 for every other mode.
void show_pretrig_capable_mode(MainState& state, int16_t mode) {
    ui_set_value(state.panel, CTRL_TRIGGER_MODE, mode == TRIGGER_MODE_NORMAL ? 1 : 2);
}

void trigger_mode(MainState& state) {
    state.trigger_mode = get_int(state, CTRL_TRIGGER_MODE);
    state.pretrig = get_int(state, CTRL_PRETRIG);
    if (state.pretrig != 0 && state.trigger_mode < TRIGGER_MODE_NORMAL) {
        show_message("WARNING: Can not set Auto or Manual in PreTrig mode!");
        state.last_result = read_status();
        state.trigger_mode = status_trigger_mode(scope_status);
        show_pretrig_capable_mode(state, state.trigger_mode);
        return;
    }
    state.last_result = read_status();
    int16_t c = status_trigger_mode(scope_status);
    // Auto stands for Single here.
    const int16_t target =
        state.trigger_mode == TRIGGER_MODE_AUTO ? TRIGGER_MODE_SINGLE : state.trigger_mode;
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
        state.last_result = send_command(CMD_NEXT_TRIGGER_MODE);
        state.last_result = read_status();
        c = status_trigger_mode(scope_status);
    }
    state.hold = 1;
    ui_set_value(state.panel, CTRL_HOLD, 1);
}

void pretrig(MainState& state) {
    state.pretrig = get_int(state, CTRL_PRETRIG);
    if (state.pretrig != 0) {
        state.trigger_mode = get_int(state, CTRL_TRIGGER_MODE);
        if (state.trigger_mode < TRIGGER_MODE_NORMAL) {
            state.trigger_mode = TRIGGER_MODE_NORMAL;
            ui_set_value(state.panel, CTRL_TRIGGER_MODE, 1);
            show_message("WARNING: PreTrig runs only in Normal or Single mode!");
        }
    }
    state.last_result = read_status();
    int16_t c = status_pretrig(scope_status);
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
        state.last_result = send_command(CMD_NEXT_PRETRIG);
        delay_seconds(TOGGLE_SETTLE_DELAY);
        state.last_result = read_status();
        c = status_pretrig(scope_status);
    }
}

} // namespace

void handle_setting_control(MainState& state, int16_t control) {
    switch (control) {
    case CTRL_TIMEBASE:
        step_setting(state, CTRL_TIMEBASE, CMD_SELECT_TIMEBASE, status_timebase_index);
        break;
    case CTRL_VERTICAL:
        step_setting(state, CTRL_VERTICAL, CMD_SELECT_VERTICAL, status_vertical_index);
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
    case CTRL_SLOPE:
        slope_switch(state);
        break;
    case CTRL_PROBE:
        probe_switch(state);
        break;
    case CTRL_CHANNEL:
        channel_switch(state);
        break;
    case CTRL_AUTOSET:
        // The button's exchange does not decide the link check.
        send_command(CMD_AUTOSET);
        break;
    default:
        break;
    }
}
