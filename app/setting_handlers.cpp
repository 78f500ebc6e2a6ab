#include "app/handlers.h"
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
int16_t three_way_setting(const ScopeStatus& status) {
    const int16_t c = status_three_way(status);
    return c == 3 ? 2 : c;
}

// One advance-until-reported cycle: the command that moves a setting one
// state on, the pause after it, and the setting as the status block reports
// it.
struct AdvanceCycle {
    int16_t command = 0;
    double settle_s = 0.0; // 0: no pause
    int16_t (*reported)(const ScopeStatus&) = nullptr;
};

enum class Advance { reached, not_reached, line_gone };

// Reads the status, then sends the cycle's command until the status reports
// the value `wanted()` gives (asked before the first status request and
// after each pause), each exchange's result in last_result. After
// MAX_ADVANCE_REPETITIONS commands the warning is shown and `reported` holds
// where the setting stopped; a line that has gone away ends the cycle at
// once, without a message.
template <class Wanted>
Advance advance_until_reported(MainState& state, const AdvanceCycle& cycle, Wanted wanted,
                               int16_t& reported) {
    int16_t v = wanted();
    state.last_result = read_status(state.link);
    reported = cycle.reported(state.link.scope_status);
    for (int n = 0; reported != v; ++n) {
        if (scope_link_gone(state.link)) {
            return Advance::line_gone; // no setting can be reached
        }
        if (n == MAX_ADVANCE_REPETITIONS) {
            show_message(SETTING_NOT_REACHED);
            return Advance::not_reached;
        }
        state.last_result = send_command(state.link, cycle.command);
        if (cycle.settle_s > 0.0) {
            delay_seconds(cycle.settle_s);
        }
        v = wanted();
        state.last_result = read_status(state.link);
        reported = cycle.reported(state.link.scope_status);
    }
    return Advance::reached;
}

void step_setting(MainState& state, int16_t control, int16_t select_cmd,
                  int16_t (*current_index)(const ScopeStatus&)) {
    const int16_t v = get_int(state, control);
    state.last_result = read_status(state.link);
    state.last_result = send_command(state.link, select_cmd);
    state.last_result =
        step_index(state.link, static_cast<int16_t>(v - current_index(state.link.scope_status)));
}

void hold_switch(MainState& state) {
    state.hold = get_int(state, CTRL_HOLD);
    state.last_result = read_status(state.link);
    const bool held = status_hold(state.link.scope_status) != 0;
    if (state.hold == 0 && held) {
        state.keep_traces = false;
        state.last_result = send_command(state.link, CMD_TOGGLE_HOLD);
        if (state.trigger_mode == TRIGGER_MODE_SINGLE) {
            state.single_shot_armed = true;
            delay_seconds(SINGLE_SHOT_PAUSE);
        }
    } else if (state.hold != 0 && !held) {
        state.keep_traces = true;
        state.last_result = send_command(state.link, CMD_TOGGLE_HOLD);
    }
}

void three_way(MainState& state) {
    constexpr AdvanceCycle cycle{CMD_NEXT_THREE_WAY, TOGGLE_SETTLE_DELAY, three_way_setting};
    // The control is read again on every repetition.
    const auto wanted = [&state] { return get_int(state, CTRL_THREE_WAY); };
    int16_t c = 0;
    if (advance_until_reported(state, cycle, wanted, c) == Advance::not_reached) {
        ui_set_value(state.panel, CTRL_THREE_WAY, c);
    }
}

// Reads the status and toggles the setting when its bit differs from `wanted`.
void toggle_if_different(MainState& state, int16_t wanted, int16_t (*current)(const ScopeStatus&),
                         int16_t cmd) {
    state.last_result = read_status(state.link);
    if (current(state.link.scope_status) != wanted) {
        state.last_result = send_command(state.link, cmd);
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

// Shows `mode` on the ring the way the trigger-mode corrections do: the
// Normal item for Normal, the Single item for every other mode.
void show_pretrig_capable_mode(MainState& state, int16_t mode) {
    select_trigger_mode_item(state, mode == TRIGGER_MODE_NORMAL ? TRIGGER_MODE_NORMAL
                                                                : TRIGGER_MODE_SINGLE);
}

void trigger_mode(MainState& state) {
    state.trigger_mode = get_int(state, CTRL_TRIGGER_MODE);
    state.pretrig = get_int(state, CTRL_PRETRIG);
    if (state.pretrig != 0 && state.trigger_mode < TRIGGER_MODE_NORMAL) {
        show_message("WARNING: Can not set Auto or Manual in PreTrig mode!");
        state.last_result = read_status(state.link);
        state.trigger_mode = status_trigger_mode(state.link.scope_status);
        show_pretrig_capable_mode(state, state.trigger_mode);
        return;
    }
    // Auto stands for Single here.
    const int16_t target =
        state.trigger_mode == TRIGGER_MODE_AUTO ? TRIGGER_MODE_SINGLE : state.trigger_mode;
    constexpr AdvanceCycle cycle{CMD_NEXT_TRIGGER_MODE, 0.0, status_trigger_mode<ScopeStatus>};
    int16_t c = 0;
    switch (advance_until_reported(
        state, cycle, [target] { return target; }, c)) {
    case Advance::reached:
        state.hold = 1;
        ui_set_value(state.panel, CTRL_HOLD, 1);
        break;
    case Advance::not_reached:
        // The hold switch is shown on only when the mode was reached.
        state.trigger_mode = c;
        select_trigger_mode_item(state, c);
        break;
    case Advance::line_gone:
        break;
    }
}

// The settings Autoset may change, each shown by its control as the
// instrument reports it.
struct ShownSetting {
    int16_t control;
    int16_t (*reported)(const ScopeStatus&);
};
constexpr ShownSetting SHOWN_SETTINGS[] = {
    {CTRL_TIMEBASE, status_timebase_index<ScopeStatus>},
    {CTRL_VERTICAL, status_vertical_index<ScopeStatus>},
    {CTRL_THREE_WAY, status_three_way<ScopeStatus>},
    {CTRL_SLOPE, status_slope<ScopeStatus>},
    {CTRL_PROBE, status_probe<ScopeStatus>},
    {CTRL_CHANNEL, status_channel<ScopeStatus>},
};

// Moves a level cursor to the height the instrument reports, keeping its x.
void show_level(MainState& state, int16_t cursor, int16_t readout, int16_t level) {
    const int16_t shown = checked_level(level);
    double x = 0.0;
    double y = 0.0;
    ui_get_cursor_position(state.panel, CTRL_GRAPH, cursor, &x, &y);
    ui_set_cursor_position(state.panel, CTRL_GRAPH, cursor, x, shown);
    ui_set_value(state.panel, readout, shown);
    note_level_plan(state, readout);
}

} // namespace

void show_instrument_settings(MainState& state) {
    const ScopeStatus& s = state.link.scope_status;
    for (const ShownSetting& shown : SHOWN_SETTINGS) {
        ui_set_value(state.panel, shown.control, shown.reported(s));
    }
    state.pretrig = status_pretrig(s);
    ui_set_value(state.panel, CTRL_PRETRIG, state.pretrig);
    state.trigger_mode = status_trigger_mode(s);
    select_trigger_mode_item(state, state.trigger_mode);
    show_level(state, CURSOR_LEVEL_A, CTRL_LEVEL_A, status_level_a(s));
    show_level(state, CURSOR_LEVEL_B, CTRL_LEVEL_B, instrument_level_b(s));
    place_trigger_cursor(state);
}

namespace {

void pretrig(MainState& state) {
    state.pretrig = get_int(state, CTRL_PRETRIG);
    if (state.pretrig != 0) {
        state.trigger_mode = get_int(state, CTRL_TRIGGER_MODE);
        if (state.trigger_mode < TRIGGER_MODE_NORMAL) {
            state.trigger_mode = TRIGGER_MODE_NORMAL;
            select_trigger_mode_item(state, TRIGGER_MODE_NORMAL);
            show_message("WARNING: PreTrig runs only in Normal or Single mode!");
        }
    }
    constexpr AdvanceCycle cycle{CMD_NEXT_PRETRIG, TOGGLE_SETTLE_DELAY,
                                 status_pretrig<ScopeStatus>};
    int16_t c = 0;
    if (advance_until_reported(
            state, cycle, [&state] { return state.pretrig; }, c) == Advance::not_reached) {
        state.pretrig = c;
        ui_set_value(state.panel, CTRL_PRETRIG, c);
    }
    if (state.offers.state_line) {
        // The trigger point moves with PreTrig. (The mode the instrument
        // kept, when the ring was moved to Normal, is on the state line.)
        place_trigger_cursor(state);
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
        send_command(state.link, CMD_AUTOSET);
        // The panel follows with the next record, which the instrument takes
        // at its new settings (app/acquisition.cpp); no exchange is added.
        state.watch.follow_pending = state.offers.state_line;
        break;
    default:
        break;
    }
}
