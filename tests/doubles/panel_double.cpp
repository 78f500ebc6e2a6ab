/*
 * Stands in for the toolkit's panel with plain data and draws nothing. The ui_ functions that the
 * program calls and the ui_double functions that a test calls work on one shared PanelState: a
 * test sets up the controls, queues events and reads back plots, cursors and call counts, while
 * the program's calls look up the same models and change them. Calls that name a control or the
 * graph first check the handle and the id, and answer an error code when these do not fit. A reset
 * leaves no controls, so set_up_program_panel has to run before such calls can succeed.
 */
#include "tests/doubles/panel_double.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "platform/ui/ui.h"
#include "tests/doubles/ui_double_internal.h"

namespace ui_double {
namespace {

constexpr int16_t PANEL_HANDLE = 1;
constexpr int16_t ERR_BAD_CONTROL = -14;
constexpr int16_t CURSOR_COUNT = 5;

// Everything the double remembers between calls. The initial values make loading and displaying
// succeed, so a test needs set_load_results only for a failure.
struct PanelState {
    std::map<int16_t, ControlModel> controls;
    // Cursor numbers start at 1, so cursor n lives at index n - 1.
    CursorModel cursors[CURSOR_COUNT];
    int16_t active = 1;
    std::vector<PlotModel> plots;
    // What each plot call returned, ids and the error for a bad count alike, in call order. Unlike
    // `plots`, it does not shrink when a plot is deleted.
    std::vector<int16_t> history;
    int16_t next_plot = 1;
    // One prepared answer of ui_next_event: its return value and the two numbers it hands out.
    struct QueuedEvent {
        int16_t result = 1;
        int16_t source = -1;
        int16_t id = -1;
    };
    std::deque<QueuedEvent> events;
    std::vector<int16_t> deletes;
    int waiting = 0;
    int immediate = 0;
    int16_t menu_bar_result = MENU_BAR_HANDLE;
    std::map<int16_t, bool> checked; // check marks of menu items by id
    std::map<int16_t, std::string> menu_items;
    int beyond_contract = 0; // calls of the views' graph operations
    int16_t panel_result = PANEL_HANDLE;
    int16_t display_result = 0;
    CursorMoveHook move_hook = nullptr;
    void* move_context = nullptr;
    bool press_moves_cursor = true;
};

// Built on first use, so it is ready even for a call made while other globals are still being
// initialised.
PanelState& panel() {
    static PanelState state;
    return state;
}

// Null for a foreign panel handle or an unknown id. The pointer goes into the map's own entry, so
// changes through it last; it is valid until the controls are cleared or the state is reset.
ControlModel* find(int16_t panel_handle, int16_t id) {
    if (panel_handle != PANEL_HANDLE) {
        return nullptr;
    }
    auto it = panel().controls.find(id);
    return it == panel().controls.end() ? nullptr : &it->second;
}

bool graph_ok(int16_t panel_handle, int16_t graph) {
    const ControlModel* c = find(panel_handle, graph);
    return c != nullptr && c->kind == ControlKind::graph;
}

bool cursor_ok(int16_t panel_handle, int16_t graph, int16_t cursor) {
    return graph_ok(panel_handle, graph) && cursor >= 1 && cursor <= CURSOR_COUNT;
}

// A ring keeps the values of its items and, in `selected`, an index into them.
ControlModel ring(std::vector<double> values) {
    ControlModel c;
    c.kind = ControlKind::ring;
    c.item_values = std::move(values);
    return c;
}

ControlModel on_off(double off, double on) {
    ControlModel c;
    c.kind = ControlKind::on_off;
    c.off_value = off;
    c.on_value = on;
    return c;
}

// Both ends are included: counting(1, 5) gives 1, 2, 3, 4, 5.
std::vector<double> counting(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) {
        v.push_back(i);
    }
    return v;
}

} // namespace

// Also drops the move hook and its context, so that no later cursor move calls into a test that
// has ended.
void internal::reset_panel() {
    panel() = PanelState{};
}

// Replaces the controls, cursors, active cursor and menu items. Plots, queued events, counters,
// check marks and the hook stay as they are; reset_panel clears those.
void set_up_program_panel() {
    auto& c = panel().controls;
    c.clear();
    // Ids 0 to 19 all exist from here on. The lines below change single fields or put a whole new
    // model in place, so a ring's `selected` has to be set after its ring() line or it would be
    // lost.
    for (int16_t id = 0; id < 20; ++id) {
        c[id] = ControlModel{};
    }
    c[0].kind = ControlKind::graph;
    c[1] = ring(counting(0, 17));
    c[1].selected = 8;
    c[3].value = 128;
    c[4] = ring(counting(0, 11));
    c[4].selected = 7;
    c[9] = on_off(0, 1);
    c[9].on = true;
    c[10] = ring(counting(1, 5));
    // An index, not a value: item 1 of the values 1 to 5 is 2.
    c[10].selected = 1;
    c[12].value = 128;
    c[13] = ring(counting(0, 3));
    c[14].minimum = 0;
    c[14].maximum = 2;
    // The values are not in rising order: index 2 reads as 128 and index 3 as 32.
    c[15] = ring({0, 64, 128, 32});
    c[16] = on_off(0, 1);
    c[17] = on_off(0, 1);
    c[18] = on_off(1, 2);
    c[19].kind = ControlKind::button;
    // Diagonal, as a freshly installed graph places its cursors.
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        // The graph is cut into six equal steps, which keeps the five cursors off its edges: the
        // first lies at about (83.3, 42.5), the last at about (416.7, 212.5).
        panel().cursors[i] = CursorModel{(i + 1) * 500.0 / 6, (i + 1) * 255.0 / 6, 3};
    }
    // Index 1 is cursor 2, the one made active on the next line.
    panel().cursors[1].crosshair_style = 0;
    panel().active = 2;
    panel().menu_items = {{1, "Save waveform..."},
                          {2, "Load waveform..."},
                          {3, "Save setup..."},
                          {4, "Load setup..."},
                          {701, "Save settings..."},
                          {702, "Load settings..."},
                          {5, "Record waveforms..."},
                          {768, "Quit"},
                          {258, "Serial port settings..."},
                          {262, "Remote mode"},
                          {263, "Local mode"},
                          {264, "Calibrate"},
                          {265, "Self test"},
                          {900, "Load reference..."},
                          {901, "Keep trace as reference"},
                          {902, "Clear reference"},
                          {910, "Contents"},
                          {911, "About dravik"},
                          {801, "Waveform"},
                          {802, "Spectrum"},
                          {803, "Both"},
                          {811, "Persistence off"},
                          {812, "Persistence 8"},
                          {813, "Persistence 32"},
                          {814, "Persistence infinite"},
                          {815, "Clear persistence"},
                          {821, "Average off"},
                          {822, "Average 4"},
                          {823, "Average 16"},
                          {824, "Average 64"},
                          {831, "Hann window"},
                          {832, "Rectangular window"},
                          {833, "Flat-top window"},
                          {834, "Linear frequency"},
                          {835, "Log frequency"},
                          {841, "Statistics..."},
                          {842, "Reset statistics"}};
    // Has to follow the assignment above, which replaces the whole map. emplace adds an item only
    // where its id is still free, as 266 is here.
    panel().menu_items.emplace(266, "Serial port...");
}

// Looks the id up without adding it; an item whose mark was never set counts as unchecked.
bool menu_item_checked(int16_t id) {
    const auto it = panel().checked.find(id);
    return it != panel().checked.end() && it->second;
}

int beyond_contract_calls() {
    return panel().beyond_contract;
}

// The live map, not a copy: a test that erases an item makes ui_get_menu_item_text fail for its
// id.
std::map<int16_t, std::string>& menu_items() {
    return panel().menu_items;
}

void set_load_results(int16_t menu_bar, int16_t panel_handle, int16_t display) {
    panel().menu_bar_result = menu_bar;
    panel().panel_result = panel_handle;
    panel().display_result = display;
}

// Events come out in the order they were pushed, each with the return value 1.
void push_event(int16_t source, int16_t id) {
    panel().events.push_back({1, source, id});
}
// `result` becomes the return value of ui_next_event, with source and id both -1.
void push_event_error(int16_t result) {
    panel().events.push_back({result, -1, -1});
}
const std::vector<int16_t>& delete_calls() {
    return panel().deletes;
}
int waiting_polls() {
    return panel().waiting;
}
int immediate_polls() {
    return panel().immediate;
}

// An id that does not exist yet is created with the model's defaults, and the ui_ functions find
// it from then on.
ControlModel& control(int16_t id) {
    return panel().controls[id];
}

// The value as the program reads it: a ring gives the value of its selected item, an on/off
// control one of its two values. For control 18, off reads as 1 and on as 2.
double control_value(int16_t id) {
    const ControlModel& c = panel().controls[id];
    switch (c.kind) {
    case ControlKind::ring:
        // A ring without items has nothing to select and reads as 0. Otherwise `selected` must be
        // a valid index, which ui_set_value checks but a test writing the model directly must see
        // to itself.
        return c.item_values.empty() ? 0.0 : c.item_values[static_cast<size_t>(c.selected)];
    case ControlKind::on_off:
        return c.on ? c.on_value : c.off_value;
    default:
        return c.value;
    }
}

// `number` must be 1 to 5 and is not checked here; the ui_ functions check it with cursor_ok
// before they call this.
CursorModel& cursor(int16_t number) {
    return panel().cursors[number - 1];
}
// The position is stored before the hook runs, so a hook that asks for it gets the new one.
// ui_set_cursor_position, the program's own way to move a cursor, does not call the hook.
void user_moves_cursor(int16_t number, double x, double y) {
    cursor(number).x = x;
    cursor(number).y = y;
    if (panel().move_hook != nullptr) {
        panel().move_hook(panel().move_context);
    }
}

int16_t active_cursor() {
    return panel().active;
}
const std::vector<PlotModel>& plots() {
    return panel().plots;
}
const std::vector<int16_t>& plot_history() {
    return panel().history;
}

} // namespace ui_double

using ui_double::ControlKind;
using ui_double::ControlModel;

int16_t ui_load_menu_bar(const char*, int16_t) {
    return ui_double::panel().menu_bar_result;
}
int16_t ui_load_panel(const char*, int16_t) {
    return ui_double::panel().panel_result;
}
int16_t ui_get_resource_version(int16_t* version) {
    *version = 7; // as the program's resource file is compiled
    return 0;
}
int16_t ui_display_panel(PanelHandle) {
    return ui_double::panel().display_result;
}

// Never blocks: with an empty queue even a waiting call returns 0 at once, with source and id at
// -1. `wait` only decides which of the two poll counters goes up.
int16_t ui_next_event(int16_t wait, int16_t* source, int16_t* id) {
    auto& p = ui_double::panel();
    (wait != 0 ? p.waiting : p.immediate) += 1;
    if (p.events.empty()) {
        *source = -1;
        *id = -1;
        return 0;
    }
    // Copied, because pop_front destroys the queue's element before its fields are handed out.
    const auto ev = p.events.front();
    p.events.pop_front();
    *source = ev.source;
    *id = ev.id;
    return ev.result;
}

int16_t ui_get_value(PanelHandle panel_handle, int16_t control, double* value) {
    ControlModel* c = ui_double::find(panel_handle, control);
    // Counted before the kind is checked, so a refused read of a text control counts too; an
    // unknown control has no counter to raise.
    if (c != nullptr) {
        ++c->value_ops;
    }
    if (c == nullptr || c->kind == ControlKind::text) {
        return ui_double::ERR_BAD_CONTROL;
    }
    *value = ui_double::control_value(control);
    return 0;
}

int16_t ui_get_value(PanelHandle panel_handle, int16_t control, int16_t* value) {
    double v = 0.0;
    // Goes through the double overload, so one read counts once and the same controls are refused.
    // The cast cuts towards zero, 2.9 to 2, and on an error the caller's value stays untouched.
    const int16_t rc = ui_get_value(panel_handle, control, &v);
    if (rc == 0) {
        *value = static_cast<int16_t>(v);
    }
    return rc;
}

// Counts each call on a known control, also a refused one. A refused value leaves the control as
// it was.
int16_t ui_set_value(PanelHandle panel_handle, int16_t control, double value) {
    ControlModel* c = ui_double::find(panel_handle, control);
    if (c == nullptr) {
        return ui_double::ERR_BAD_CONTROL;
    }
    ++c->value_ops;
    switch (c->kind) {
    case ControlKind::ring: {
        // For a ring, `value` is the index of an item, while ui_get_value returns that item's
        // value: on control 10, setting 1 selects the second item and reads back as 2.
        const int index = static_cast<int>(value);
        if (index < 0 || index >= static_cast<int>(c->item_values.size())) {
            return ui_double::ERR_BAD_CONTROL;
        }
        c->selected = index;
        return 0;
    }
    case ControlKind::on_off:
        c->on = value != 0.0;
        return 0;
    case ControlKind::numeric:
        // Both limits are allowed values: control 14, with 0 and 2, takes 2 and refuses 2.5.
        if (value < c->minimum || value > c->maximum) {
            return ui_double::ERR_BAD_CONTROL;
        }
        c->value = value;
        return 0;
    // Graphs, buttons and texts hold no number to set.
    default:
        return ui_double::ERR_BAD_CONTROL;
    }
}

namespace {
// Copies `from` into a caller's buffer of `size` bytes, cut to fit.
void copy_out(const std::string& from, char* text, int16_t size) {
    // One byte is kept for the closing zero: a size of 5 takes at most 4 characters. `size` must
    // be at least 1, or size - 1 would turn into a huge unsigned length; the callers check that
    // first.
    const size_t n = std::min(from.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, from.data(), n);
    text[n] = '\0';
}
} // namespace

int16_t ui_get_text(PanelHandle panel_handle, int16_t control, char* text, int16_t size) {
    if (size < 1) {
        return ui_double::ERR_BAD_CONTROL;
    }
    // Written before the control is looked up, so that after an error the caller still has a
    // valid, empty string. The size check has to come first, as this needs one byte.
    text[0] = '\0';
    ControlModel* c = ui_double::find(panel_handle, control);
    if (c != nullptr) {
        ++c->value_ops;
    }
    if (c == nullptr || c->kind != ControlKind::text) {
        return ui_double::ERR_BAD_CONTROL;
    }
    copy_out(c->text, text, size);
    return 0;
}

int16_t ui_set_text(PanelHandle panel_handle, int16_t control, const char* text) {
    ControlModel* c = ui_double::find(panel_handle, control);
    if (c != nullptr) {
        ++c->value_ops;
    }
    if (c == nullptr || c->kind != ControlKind::text) {
        return ui_double::ERR_BAD_CONTROL;
    }
    // Null is stored as an empty text, since a std::string cannot be built from a null pointer.
    c->text = text != nullptr ? text : "";
    return 0;
}

// Type numbers as the resource file has them.
int16_t ui_get_control_type(PanelHandle panel_handle, int16_t control, int16_t* type) {
    // Asking for the type does not count as a value operation.
    const ControlModel* c = ui_double::find(panel_handle, control);
    if (c == nullptr) {
        return ui_double::ERR_BAD_CONTROL;
    }
    switch (c->kind) {
    case ControlKind::numeric:
        *type = 1;
        break;
    case ControlKind::on_off:
        *type = 2;
        break;
    case ControlKind::ring:
        *type = 4;
        break;
    case ControlKind::button:
        *type = 5;
        break;
    case ControlKind::text:
        *type = CONTROL_TYPE_TEXT_MESSAGE;
        break;
    case ControlKind::graph:
        *type = 14;
        break;
    }
    return 0;
}

int16_t ui_text_has_glyph(PanelHandle panel_handle, int16_t control, uint8_t c, int16_t* has) {
    // Only text controls are accepted. A missing glyph is no error: the call returns 0 and the
    // answer is in `has`.
    const ControlModel* c_model = ui_double::find(panel_handle, control);
    if (c_model == nullptr || c_model->kind != ControlKind::text) {
        return ui_double::ERR_BAD_CONTROL;
    }
    // Every character but the micro sign is taken to be in the font.
    *has = (c != 0xB5 || c_model->font_has_micro_sign) ? 1 : 0;
    return 0;
}

int16_t ui_get_label(PanelHandle panel_handle, int16_t control, char* text, int16_t size) {
    // Works for every kind of control, and unlike ui_get_text leaves the caller's buffer alone on
    // an error.
    const ControlModel* c = ui_double::find(panel_handle, control);
    if (c == nullptr || size < 1) {
        return ui_double::ERR_BAD_CONTROL;
    }
    copy_out(c->label, text, size);
    return 0;
}

int16_t ui_plot_waveform(PanelHandle panel_handle, int16_t graph, const void* samples,
                         int16_t count, int16_t sample_type, double y_gain, double y_offset,
                         double initial_x, double x_increment, int16_t, int16_t, int16_t,
                         int16_t colour) {
    // A wrong graph or sample type is refused without a trace, while a count below 1 on the right
    // graph goes into the history as an error.
    if (!ui_double::graph_ok(panel_handle, graph) || sample_type != SAMPLE_INT16) {
        return ui_double::ERR_BAD_CONTROL;
    }
    if (count < 1) {
        ui_double::panel().history.push_back(ui_double::ERR_BAD_CONTROL);
        return ui_double::ERR_BAD_CONTROL;
    }
    ui_double::PlotModel plot;
    // Ids go up from 1 and a deleted plot's id is not handed out again, so a stale id cannot hit a
    // newer plot.
    plot.id = ui_double::panel().next_plot++;
    const auto* s = static_cast<const int16_t*>(samples);
    // The samples are copied, so the caller may reuse its buffer and the test still sees what was
    // plotted.
    plot.samples.assign(s, s + count);
    plot.y_gain = y_gain;
    plot.y_offset = y_offset;
    plot.initial_x = initial_x;
    plot.x_increment = x_increment;
    plot.colour = colour;
    ui_double::panel().plots.push_back(plot);
    ui_double::panel().history.push_back(plot.id);
    return plot.id;
}

int16_t ui_delete_plot(PanelHandle panel_handle, int16_t graph, int16_t plot, int16_t) {
    if (!ui_double::graph_ok(panel_handle, graph)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    // Recorded before the plot is looked up, so a delete of an unknown id shows in delete_calls()
    // as well.
    ui_double::panel().deletes.push_back(plot);
    auto& plots = ui_double::panel().plots;
    // -1 means every plot, and succeeds even when there is none. The history and the next id stay
    // as they are.
    if (plot == -1) {
        plots.clear();
        return 0;
    }
    auto it = std::find_if(plots.begin(), plots.end(),
                           [plot](const ui_double::PlotModel& p) { return p.id == plot; });
    if (it == plots.end()) {
        return ui_double::ERR_BAD_CONTROL;
    }
    plots.erase(it);
    return 0;
}

int16_t ui_set_active_cursor(PanelHandle panel_handle, int16_t graph, int16_t cursor) {
    if (!ui_double::cursor_ok(panel_handle, graph, cursor)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    ui_double::panel().active = cursor;
    return 0;
}

int16_t ui_get_active_cursor(PanelHandle panel_handle, int16_t graph, int16_t* cursor) {
    if (!ui_double::graph_ok(panel_handle, graph)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    *cursor = ui_double::panel().active;
    return 0;
}

int16_t ui_get_cursor_position(PanelHandle panel_handle, int16_t graph, int16_t cursor, double* x,
                               double* y) {
    if (!ui_double::cursor_ok(panel_handle, graph, cursor)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    *x = ui_double::cursor(cursor).x;
    *y = ui_double::cursor(cursor).y;
    return 0;
}

int16_t ui_set_cursor_position(PanelHandle panel_handle, int16_t graph, int16_t cursor, double x,
                               double y) {
    if (!ui_double::cursor_ok(panel_handle, graph, cursor)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    ui_double::cursor(cursor).x = x;
    ui_double::cursor(cursor).y = y;
    return 0;
}

int16_t ui_set_cursor_attribute(PanelHandle panel_handle, int16_t graph, int16_t cursor,
                                int16_t attribute, int16_t value) {
    // Crosshair style is the one attribute the double knows, with values 0 to 4.
    if (!ui_double::cursor_ok(panel_handle, graph, cursor) ||
        attribute != CURSOR_ATTR_CROSSHAIR_STYLE || value < 0 || value > 4) {
        return ui_double::ERR_BAD_CONTROL;
    }
    ui_double::cursor(cursor).crosshair_style = value;
    return 0;
}

int16_t ui_set_graph_press_moves_cursor(PanelHandle panel_handle, int16_t graph, int16_t on) {
    if (!ui_double::graph_ok(panel_handle, graph)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    ui_double::panel().press_moves_cursor = on != 0;
    return 0;
}

int16_t ui_set_cursor_move_hook(PanelHandle panel_handle, int16_t graph, CursorMoveHook hook,
                                void* context) {
    if (!ui_double::graph_ok(panel_handle, graph)) {
        return ui_double::ERR_BAD_CONTROL;
    }
    // Replaces an earlier hook, as there is room for one; null turns the calls off. `context` is
    // kept as a bare pointer and has to stay valid for as long as the hook is set.
    ui_double::panel().move_hook = hook;
    ui_double::panel().move_context = context;
    return 0;
}

int16_t ui_set_control_visible(PanelHandle panel_handle, int16_t control, int16_t visible) {
    ControlModel* c = ui_double::find(panel_handle, control);
    if (c == nullptr) {
        return ui_double::ERR_BAD_CONTROL;
    }
    ++c->value_ops;
    c->visible = visible != 0;
    return 0;
}

int16_t ui_get_menu_item_text(MenuBarHandle bar, int16_t id, char* text, int16_t size) {
    if (size < 1) {
        return ui_double::ERR_BAD_CONTROL;
    }
    // A wrong bar and an unknown item have codes of their own, -9 and -11, so a caller can tell
    // them apart. The text buffer is written only on success.
    if (bar != MENU_BAR_HANDLE) {
        return -9;
    }
    const auto& items = ui_double::panel().menu_items;
    const auto it = items.find(id);
    if (it == items.end()) {
        return -11;
    }
    copy_out(it->second, text, size);
    return 0;
}

int16_t ui_set_menu_item_checked(MenuBarHandle bar, int16_t id, int16_t checked) {
    if (bar != MENU_BAR_HANDLE) {
        return -9;
    }
    // The id is not compared with the menu's items, so a mark can be set for an id that has no
    // text.
    ui_double::panel().checked[id] = checked != 0;
    return 0;
}

// The views' graph operations: the double's panel has one graph and draws
// nothing, so they only check the graph or control and count the call.
int16_t ui_set_axis_labels(PanelHandle panel_handle, int16_t graph, int16_t, const double*,
                           const char* const*, int16_t) {
    // Counted before the check, so refused calls are in beyond_contract_calls() too.
    ++ui_double::panel().beyond_contract;
    return ui_double::graph_ok(panel_handle, graph) ? 0 : ui_double::ERR_BAD_CONTROL;
}

int16_t ui_set_graph_bounds(PanelHandle panel_handle, int16_t graph, int16_t, int16_t, int16_t,
                            int16_t) {
    ++ui_double::panel().beyond_contract;
    return ui_double::graph_ok(panel_handle, graph) ? 0 : ui_double::ERR_BAD_CONTROL;
}

int16_t ui_get_graph_bounds(PanelHandle panel_handle, int16_t graph, int16_t*, int16_t*, int16_t*,
                            int16_t*) {
    // The four output pointers are not written, so after a 0 the caller's variables still hold
    // what they held before.
    ++ui_double::panel().beyond_contract;
    return ui_double::graph_ok(panel_handle, graph) ? 0 : ui_double::ERR_BAD_CONTROL;
}

int16_t ui_set_control_hidden(PanelHandle panel_handle, int16_t control, int16_t) {
    // Takes any control, not just the graph, and leaves the model's `visible` as it is;
    // ui_set_control_visible is the call that changes it.
    ++ui_double::panel().beyond_contract;
    return ui_double::find(panel_handle, control) != nullptr ? 0 : ui_double::ERR_BAD_CONTROL;
}

int16_t ui_display_colours() {
    // A fixed answer that needs no panel, so it works right after a reset.
    ++ui_double::panel().beyond_contract;
    return 16;
}
