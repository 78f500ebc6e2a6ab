#pragma once
// The panel, graph and event part of the toolkit double (dravik_ui_double).
//
// A test describes the panel's controls with their value rules, queues the
// user's events and reads back what the program set: control values, cursor
// positions and styles, plots. ui_double::reset() empties all of it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ui_double {

enum class ControlKind {
    numeric, // takes and gives the number itself, within [minimum, maximum]
    ring,    // set by item index, read as the selected item's value
    on_off,  // set off by 0, on by anything else; read as off or on value
    graph,
    button,
    text, // a text message: `text` is its value, `label` its label
};

struct ControlModel {
    ControlKind kind = ControlKind::numeric;
    double value = 0.0;
    double minimum = -32768.0;
    double maximum = 32767.0;
    std::vector<double> item_values; // ring
    int selected = 0;                // ring
    double off_value = 0.0;          // on/off
    double on_value = 1.0;
    bool on = false;
    std::string label;
    std::string text;
    bool font_has_micro_sign = true; // text: whether its font draws Latin-1 0xB5
    bool visible = true;
    int value_ops = 0; // calls that got or set its value, text or visibility, failed ones included
};

struct CursorModel {
    double x = 0.0;
    double y = 0.0;
    int16_t crosshair_style = 0;
};

struct PlotModel {
    int16_t id = 0;
    std::vector<int16_t> samples;
    double y_gain = 1.0;
    double y_offset = 0.0;
    double initial_x = 0.0;
    double x_increment = 1.0;
    int16_t colour = 0;
};

// The panel the program expects (identifiers 0 to 19), with the value rules
// and start values of the program's resource file: rings 1 (1 ms), 4 (1 V),
// 10 (Level A), 13, 15 with their items, the three-way selector 0..2,
// switches 9 (on), 16, 17, 18, level readouts at 128, a graph with 5 cursors
// of which cursor 2 is active, and the program's menu bar items.
// program_panel_double_test checks these against the built dravik.UIR.
void set_up_program_panel();

// Results of the loading steps (handle or negative code).
void set_load_results(int16_t menu_bar, int16_t panel, int16_t display);

// User events, returned by ui_next_event in order: source and identifier.
void push_event(int16_t source, int16_t id);
// A failing poll: ui_next_event returns `result` (negative) with both outs -1.
void push_event_error(int16_t result);
// How often ui_next_event was called with wait != 0 and with wait == 0.
int waiting_polls();
int immediate_polls();

ControlModel& control(int16_t id);
double control_value(int16_t id);    // as ui_get_value reads it
CursorModel& cursor(int16_t number); // 1..5
// The user moves cursor `number` to (x, y), as a drag does before its
// release: the program's move hook runs, no event is queued.
void user_moves_cursor(int16_t number, double x, double y);
int16_t active_cursor();
const std::vector<PlotModel>& plots();
// Every plot identifier ever returned by ui_plot_waveform, in order.
const std::vector<int16_t>& plot_history();
// The plot argument of every ui_delete_plot call, in order.
const std::vector<int16_t>& delete_calls();
// Whether the program last set the check mark of menu item `id`.
bool menu_item_checked(int16_t id);
// Calls of the graph operations only our panel's views use (axis labels,
// graph bounds, hidden controls, display colours).
int beyond_contract_calls();
// The menu bar's item texts by identifier, as ui_get_menu_item_text reads
// them; set_up_program_panel puts in those of the program's menu bar.
std::map<int16_t, std::string>& menu_items();

} // namespace ui_double
