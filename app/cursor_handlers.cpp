/*
 * Ties the graph's cursors to their number fields and to the instrument. Choosing a cursor in the
 * selector makes it active, restyles the crosshairs and, for most cursors, refreshes its readout.
 * An event on the graph reads the selected cursor's position and acts on it: the trigger cursor is
 * put back, a level cursor steps the instrument's level, and the first measurement cursor updates
 * the differences. Positions are read from the panel when needed and not kept here.
 */
#include "app/handlers.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/stepping.h"

namespace {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

Point cursor_position(const MainState& state, int16_t cursor) {
    Point p;
    ui_get_cursor_position(state.panel, CTRL_GRAPH, cursor, &p.x, &p.y);
    return p;
}

// The measurement pair's differences; `first` is the first cursor's position.
void measure(const MainState& state, Point first) {
    const Point second = cursor_position(state, CURSOR_MEASURE_SECOND);
    // The differences are signed, first minus second: cursors at x = 300 and 100 give 200, and
    // -200 when swapped. Rounding comes after the subtraction, so the two ends' rounding errors do
    // not add up.
    ui_set_value(state.panel, CTRL_DELTA_X, nearest_int(first.x - second.x));
    ui_set_value(state.panel, CTRL_DELTA_Y, nearest_int(first.y - second.y));
}

int16_t selected_cursor(const MainState& state) {
    int16_t c = 0;
    ui_get_value(state.panel, CTRL_CURSOR_SELECT, &c);
    return c;
}

// The instrument's level is moved by a relative step, so the level is selected and the status read
// before the step is worked out. With the cursor at 140.3 and the instrument at 128, v is 140 and
// the step 12. The second read refreshes the status after the move. current_level is passed in
// because the two levels are obtained from the status by different functions.
void move_level(MainState& state, int16_t select_cmd, int16_t readout, double y,
                int16_t (*current_level)(const ScopeStatus&)) {
    const int16_t v = nearest_int(y);
    state.last_result = send_command(state.link, select_cmd);
    state.last_result = read_status(state.link);
    state.last_result =
        step_level(state.link, static_cast<int16_t>(v - current_level(state.link.scope_status)));
    state.last_result = read_status(state.link);
    // Shows the level asked for by the cursor, not the one read back.
    ui_set_value(state.panel, readout, nearest_int(y));
    note_level_plan(state, readout);
}

} // namespace

// For callers that hold no cursor position: both ends are read from the panel.
void measure_cursor_pair(const MainState& state) {
    measure(state, cursor_position(state, CURSOR_MEASURE_FIRST));
}

void place_trigger_cursor(MainState& state) {
    // The trigger point cannot be moved: it always returns to its place.
    const double y = 248.0;
    // In graph samples: 256 with pretrigger on, otherwise the record's start.
    const double x = state.pretrig != 0 ? 256.0 : 0.0;
    ui_set_value(state.panel, CTRL_CURSOR1_X, nearest_int(x));
    ui_set_cursor_position(state.panel, CTRL_GRAPH, CURSOR_TRIGGER, x, y);
}

void set_crosshair_styles(const MainState& state, const int16_t (&styles)[CURSOR_COUNT]) {
    // The panel numbers cursors from 1 while the array starts at 0, so styles must be listed in
    // cursor order.
    for (int16_t c = 1; c <= CURSOR_COUNT; ++c) {
        ui_set_cursor_attribute(state.panel, CTRL_GRAPH, c, CURSOR_ATTR_CROSSHAIR_STYLE,
                                styles[c - 1]);
    }
}

void handle_cursor_select(MainState& state) {
    const int16_t c = selected_cursor(state);
    ui_set_active_cursor(state.panel, CTRL_GRAPH, c);
    const Point p = cursor_position(state, c);
    constexpr int16_t F = CROSSHAIR_FULL;
    constexpr int16_t N = CROSSHAIR_NONE;
    constexpr int16_t S = CROSSHAIR_SHORT;
    switch (c) {
    case CURSOR_TRIGGER:
        set_crosshair_styles(state, {F, N, N, N, N});
        ui_set_value(state.panel, CTRL_CURSOR1_X, nearest_int(p.x));
        break;
    case CURSOR_LEVEL_A:
        set_crosshair_styles(state, {N, F, N, N, N});
        ui_set_value(state.panel, CTRL_LEVEL_A, nearest_int(p.y));
        break;
    case CURSOR_LEVEL_B:
        set_crosshair_styles(state, {N, N, F, N, N});
        ui_set_value(state.panel, CTRL_LEVEL_B, nearest_int(p.y));
        break;
    // Both measurement cursors get a crosshair, as the differences concern the pair.
    case CURSOR_MEASURE_FIRST:
        set_crosshair_styles(state, {N, N, N, S, S});
        measure(state, p);
        break;
    case CURSOR_MEASURE_SECOND:
        // Our panel shows the crosshair on the cursor it selects.
        if (state.offers.unit_readouts) {
            set_crosshair_styles(state, {N, N, N, N, F});
        }
        break;
    default:
        break;
    }
}

void handle_graph_event(MainState& state) {
    const int16_t c = selected_cursor(state);
    int16_t active = 0;
    ui_get_active_cursor(state.panel, CTRL_GRAPH, &active);
    // The selector decides which cursor an event concerns; if the graph has another one active, it
    // is brought back in line.
    if (active != c) {
        ui_set_active_cursor(state.panel, CTRL_GRAPH, c);
    }
    const Point p = cursor_position(state, c);
    switch (c) {
    case CURSOR_TRIGGER:
        place_trigger_cursor(state);
        break;
    case CURSOR_LEVEL_A:
        move_level(state, CMD_SELECT_LEVEL_A, CTRL_LEVEL_A, p.y, status_level_a);
        break;
    case CURSOR_LEVEL_B:
        move_level(state, CMD_SELECT_LEVEL_B, CTRL_LEVEL_B, p.y, instrument_level_b);
        break;
    case CURSOR_MEASURE_FIRST:
        measure(state, p);
        break;
    default:
        break;
    }
}
