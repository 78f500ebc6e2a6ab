// The program's graph operations (ui.h) and the script's `cursor` and
// `graph` lines.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/graph.h"
#include "platform/ui/install.h"
#include "platform/ui/script.h"
#include "platform/ui/ui.h"

using ui::Cursor;
using ui::GraphState;
using ui::Panel;

namespace {

// A graph and one of its cursors (1 to cursor_count): 0, or the lookup's
// error, or -14 for a cursor number outside the graph's cursors.
int16_t find_cursor(PanelHandle handle, int16_t control, int16_t cursor, Panel*& panel,
                    GraphState*& g) {
    // The graph is looked up first because the range check reads its cursor list. After UI_OK a
    // caller may index cursors[cursor - 1] without a check of its own. A graph without cursors
    // refuses each number, as 1 is already above size 0.
    const int16_t r = ui::find_graph(handle, control, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    if (cursor < 1 || cursor > static_cast<int>(g->cursors.size())) {
        return ui::UI_ERR_VALUE;
    }
    return ui::UI_OK;
}

// Keeps a deleted plot's storage for a later plot, up to as many as a
// graph is likely to replace at once.
void keep_spare(GraphState& g, std::vector<uint8_t>&& storage) {
    // The cap bounds the idle memory a graph holds on to. Storage that is not taken here stays
    // with the plot it came from, since binding the reference moves nothing, and is freed with
    // that plot. A buffer without capacity is skipped because reusing it would save no allocation.
    constexpr std::size_t MOST_SPARES = 64;
    if (storage.capacity() != 0 && g.spare_copies.size() < MOST_SPARES) {
        g.spare_copies.push_back(std::move(storage));
    }
}

void redraw(Panel& panel, int16_t control) {
    ui::toolkit().screen().invalidate_control(panel, control);
}

} // namespace

// The one return value carries either the new plot's identifier, which ui_delete_plot takes, or an
// error code.
int16_t ui_plot_waveform(PanelHandle handle, int16_t graph, const void* samples, int16_t count,
                         int16_t sample_type, double y_gain, double y_offset, double initial_x,
                         double x_increment, int16_t plot_style, int16_t point_style,
                         int16_t line_style, int16_t colour) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    const uir::GraphBody* body = ui::graph_body(*panel, graph);
    const bool own_copy = (body->graph_flags & ui::GRAPH_OWN_COPY) != 0;
    std::vector<uint8_t> storage;
    // A buffer left by a deleted plot is handed to make_plot, so that a program that keeps
    // replacing its plots need not allocate each time. Taking it from the back leaves the other
    // spares where they are.
    if (!g->spare_copies.empty()) {
        storage = std::move(g->spare_copies.back());
        g->spare_copies.pop_back();
    }
    auto plot =
        ui::make_plot(samples, count, sample_type, y_gain, y_offset, initial_x, x_increment,
                      plot_style, point_style, line_style, colour, own_copy, std::move(storage));
    if (!plot) {
        return ui::UI_ERR_VALUE;
    }
    // last_plot_id moves on only once a usable identifier is found, and the plot joins the list
    // after that, so running out of identifiers leaves the graph's plots as they were.
    const int16_t id = ui::next_plot_id(g->last_plot_id, g->plots);
    if (id == 0) {
        return ui::UI_ERR_NO_MEMORY; // every identifier is in use
    }
    plot->id = id;
    g->last_plot_id = id;
    g->plots.push_back(std::move(*plot));
    ui::Toolkit& tk = ui::toolkit();
    // New data can change the range of an autoscaled axis, so the graph is brought up to date
    // before it is marked for painting.
    ui::update_graph(tk, *panel, graph);
    redraw(*panel, graph);
    return id;
}

// Deletes one plot by its identifier, or all of them for -1, which succeeds even when the graph
// has none. The storage of the deleted plots goes to the spares that ui_plot_waveform draws on.
int16_t ui_delete_plot(PanelHandle handle, int16_t graph, int16_t plot, int16_t redraw_now) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    if (plot == -1) {
        // The buffers are moved out before clear(), which would free them along with the plots.
        for (ui::Plot& p : g->plots) {
            keep_spare(*g, std::move(p.own_copy));
        }
        g->plots.clear();
    } else {
        auto it = std::find_if(g->plots.begin(), g->plots.end(),
                               [&](const ui::Plot& p) { return p.id == plot; });
        // With -1 handled above, 0 and the other negative numbers can name no plot and are refused
        // like an identifier that is not in the list.
        if (plot < 1 || it == g->plots.end()) {
            return ui::UI_ERR_VALUE;
        }
        keep_spare(*g, std::move(it->own_copy));
        g->plots.erase(it);
    }
    ui::Toolkit& tk = ui::toolkit();
    ui::update_graph(tk, *panel, graph);
    redraw(*panel, graph);
    // Otherwise the change waits for a later paint, so a program that deletes several plots in a
    // row can ask for the repaint with the last call only.
    if (redraw_now != 0) {
        tk.repaint();
    }
    return ui::UI_OK;
}

int16_t ui_set_active_cursor(PanelHandle handle, int16_t graph, int16_t cursor) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = find_cursor(handle, graph, cursor, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    // Programs count cursors from 1 and the graph counts from 0: cursor 1 is stored as active 0,
    // and ui_get_active_cursor adds the 1 back.
    g->active = cursor - 1;
    redraw(*panel, graph);
    return ui::UI_OK;
}

int16_t ui_get_active_cursor(PanelHandle handle, int16_t graph, int16_t* cursor) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    // Without cursors, active + 1 would name one that does not exist, so the call is refused
    // instead.
    if (g->cursors.empty() || cursor == nullptr) {
        return ui::UI_ERR_VALUE;
    }
    *cursor = static_cast<int16_t>(g->active + 1);
    return ui::UI_OK;
}

int16_t ui_get_cursor_position(PanelHandle handle, int16_t graph, int16_t cursor, double* x,
                               double* y) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = find_cursor(handle, graph, cursor, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    // Both pointers are checked before either is written, so a refused call changes neither
    // output.
    if (x == nullptr || y == nullptr) {
        return ui::UI_ERR_VALUE;
    }
    const Cursor& c = g->cursors[static_cast<size_t>(cursor - 1)];
    *x = c.x;
    *y = c.y;
    return ui::UI_OK;
}

int16_t ui_set_cursor_position(PanelHandle handle, int16_t graph, int16_t cursor, double x,
                               double y) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = find_cursor(handle, graph, cursor, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    // NaN and infinity have no place on an axis. They are refused before anything changes, so the
    // cursor stays where it was.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return ui::UI_ERR_VALUE;
    }
    redraw(*panel, graph); // the old place
    ui::place_cursor(*g, cursor - 1, x, y);
    redraw(*panel, graph);
    return ui::UI_OK;
}

int16_t ui_set_graph_press_moves_cursor(PanelHandle handle, int16_t graph, int16_t on) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    g->press_moves_cursor = on != 0;
    return ui::UI_OK;
}

int16_t ui_set_cursor_move_hook(PanelHandle handle, int16_t graph, CursorMoveHook hook,
                                void* context) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    g->move_hook = hook;
    // A null hook switches the reports off and drops the context too, so no pointer to the
    // program's data is left behind. A context that is kept is stored as a bare pointer: what it
    // points to must live as long as the hook uses it.
    g->move_context = hook != nullptr ? context : nullptr;
    return ui::UI_OK;
}

int16_t ui_set_cursor_attribute(PanelHandle handle, int16_t graph, int16_t cursor,
                                int16_t attribute, int16_t value) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = find_cursor(handle, graph, cursor, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    Cursor& c = g->cursors[static_cast<size_t>(cursor - 1)];
    const int16_t a = ui::set_cursor_attribute(c, attribute, value);
    if (a != ui::UI_OK) {
        return a;
    }
    // Only the change to snapped mode has to move the cursor. c refers into the graph's own list,
    // so the new mode is already in place when place_cursor runs with the cursor's present
    // position.
    if (attribute == CURSOR_ATTR_MODE && value == CURSOR_SNAPPED) {
        ui::place_cursor(*g, cursor - 1, c.x, c.y); // onto its nearest point
    }
    redraw(*panel, graph);
    return ui::UI_OK;
}

namespace ui {
namespace {

// Cuts the first word off s and returns it, so repeated calls walk along a line: " 3 1.5" gives
// "3" and leaves " 1.5". An empty result means that nothing is left, which callers use to notice
// both missing and surplus words. The words are views into the caller's text.
std::string_view next_word(std::string_view& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        s = {};
        return {};
    }
    s.remove_prefix(b);
    size_t e = s.find_first_of(" \t");
    std::string_view w = s.substr(0, e);
    // When the word runs to the end of the line, e is npos. substr accepts that as "the rest", but
    // remove_prefix needs a real length.
    s.remove_prefix(e == std::string_view::npos ? s.size() : e);
    return w;
}

bool parse_real(std::string_view w, double& out) {
    if (w.empty() || w.size() > 60) {
        return false;
    }
    // strtod needs a terminated string, which a view does not promise. The whole word must be used
    // up, so "1.5x" fails, and isfinite turns away "inf", "nan" and overflows such as 1e999. On
    // failure out may already have been written.
    std::string s(w);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

bool parse_integer(std::string_view w, int& out) {
    double d = 0;
    // Whole numbers in any real notation pass, so "3.0" and "1e2" give 3 and 100 while "2.5"
    // fails. The limit of 32767 keeps the result within int16_t, and out is written only on
    // success.
    if (!parse_real(w, d) || d != std::floor(d) || std::fabs(d) > 32767) {
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

// The graph control a script line names on the current panel.
int find_script_graph(Toolkit& tk, std::string_view word, Panel*& panel, int& index,
                      std::string& error) {
    // Each check makes the next one possible: the panel must exist before its controls are
    // counted, and the index must be in range before control(index) is read. On -1, error holds
    // the reason for the script.
    panel = tk.panels().current();
    if (panel == nullptr) {
        error = "no panel is displayed";
        return -1;
    }
    if (!parse_integer(word, index)) {
        error = "bad control \"" + std::string(word) + "\"";
        return -1;
    }
    if (index < 0 || index >= panel->control_count()) {
        error = "no control " + std::to_string(index);
        return -1;
    }
    if (panel->control(index).type != uir::CONTROL_GRAPH || graph_state(*panel, index) == nullptr) {
        error = "control " + std::to_string(index) + " is not a graph";
        return -1;
    }
    return 0;
}

// `cursor CTRL N X Y`: the user drags cursor N of graph CTRL to (X, Y).
int cursor_line(Toolkit& tk, std::string_view argument, std::string& error) {
    std::string_view rest = argument;
    Panel* panel = nullptr;
    int index = 0;
    if (find_script_graph(tk, next_word(rest), panel, index, error) < 0) {
        return -1;
    }
    int n = 0;
    double x = 0;
    double y = 0;
    // A missing word comes back empty and fails its parse, and a word after Y makes the last test
    // fail. "2 1 0.5 3" moves cursor 1 of control 2 to (0.5, 3).
    const std::string_view n_word = next_word(rest);
    const std::string_view x_word = next_word(rest);
    const std::string_view y_word = next_word(rest);
    if (!parse_integer(n_word, n) || !parse_real(x_word, x) || !parse_real(y_word, y) ||
        !next_word(rest).empty()) {
        error = "cursor needs CTRL N X Y";
        return -1;
    }
    const std::string name = "control " + std::to_string(index);
    // An empty text means that the control may be operated, so error doubles as the result of the
    // test.
    error = operate_refusal(panel->control(index), index);
    if (!error.empty()) {
        return -1;
    }
    GraphState* g = graph_state(*panel, index);
    if (n < 1 || n > static_cast<int>(g->cursors.size())) {
        error = name + " has no cursor " + std::to_string(n);
        return -1;
    }
    // As a drag by the user: the graph takes the focus, the cursor becomes
    // the active one and ends exactly at the point, and the graph reports
    // its event by its input mode.
    if (can_take_focus(tk, *panel, index)) {
        set_focus(tk, *panel, index);
    }
    tk.screen().invalidate_control(*panel, index);
    g->active = n - 1;
    place_cursor(*g, n - 1, x, y);
    // Reported last, so that whatever reacts to the event finds the active cursor and its position
    // already changed.
    tk.control_operated(*panel, index);
    return 0;
}

// `graph CTRL`: the state of the graph as a transcript line.
int graph_line(Toolkit& tk, std::string_view argument, std::string& error) {
    std::string_view rest = argument;
    Panel* panel = nullptr;
    int index = 0;
    if (find_script_graph(tk, next_word(rest), panel, index, error) < 0) {
        return -1;
    }
    if (!next_word(rest).empty()) {
        error = "graph needs CTRL";
        return -1;
    }
    // The cast loses nothing, because parse_integer has limited the index to the range of int16_t.
    tk.transcript.line("graph: " + graph_transcript_line(static_cast<int16_t>(index),
                                                         *graph_state(*panel, index)));
    return 0;
}

} // namespace

ScriptStep script_cursor(ScriptCall& call) {
    return cursor_line(call.tk, call.argument, call.error) < 0 ? ScriptStep::refused
                                                               : ScriptStep::done;
}

ScriptStep script_graph(ScriptCall& call) {
    return graph_line(call.tk, call.argument, call.error) < 0 ? ScriptStep::refused
                                                              : ScriptStep::done;
}

} // namespace ui

int16_t ui_set_axis_labels(PanelHandle handle, int16_t graph, int16_t axis, const double* values,
                           const char* const* texts, int16_t count) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    // Axis 0 is x and 1 is y. A count of 0 empties the list, and only then may the arrays be null.
    if ((axis != 0 && axis != 1) || count < 0 || count > MAX_AXIS_LABELS ||
        (count > 0 && (values == nullptr || texts == nullptr))) {
        return ui::UI_ERR_VALUE;
    }
    // All texts are checked before the list is touched, so a refused call leaves the earlier
    // labels whole.
    for (int16_t i = 0; i < count; ++i) {
        if (texts[i] == nullptr || std::strlen(texts[i]) > MAX_AXIS_LABEL_TEXT) {
            return ui::UI_ERR_VALUE;
        }
    }
    std::vector<ui::ScaleNumber>& given = axis == 0 ? g->given_x : g->given_y;
    // Element by element, so that texts within the strings' own room and a
    // list no longer than before allocate nothing.
    given.resize(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) {
        // The field carries a value on the axis here, as AxisScale::given expects, not a position
        // from 0 to 1. The texts are copied, so the program may reuse its strings after the call.
        given[static_cast<size_t>(i)].fraction = values[i];
        given[static_cast<size_t>(i)].text.assign(texts[i]);
    }
    ui::update_graph(ui::toolkit(), *panel, graph);
    redraw(*panel, graph);
    return ui::UI_OK;
}

int16_t ui_set_graph_bounds(PanelHandle handle, int16_t graph, int16_t left, int16_t top,
                            int16_t width, int16_t height) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    // Checked before any change, so a refused size leaves the graph as it was. The position is not
    // limited.
    constexpr int16_t SMALLEST = 16;
    if (width < SMALLEST || height < SMALLEST) {
        return ui::UI_ERR_VALUE;
    }
    ui::Toolkit& tk = ui::toolkit();
    // This has to come before layout_control replaces the control's rectangles, or the area the
    // graph leaves would not be painted over. The redraw at the end covers the new place.
    tk.screen().invalidate_control(*panel, graph);
    uir::Control& c = panel->control(graph);
    c.left = left;
    c.top = top;
    uir::GraphBody* body = ui::graph_body(*panel, graph);
    body->plot_width = width;
    body->plot_height = height;
    ui::layout_control(tk, *panel, graph);
    // Cursors keep their graph coordinates and land on the new pixels.
    redraw(*panel, graph);
    return ui::UI_OK;
}

int16_t ui_get_graph_bounds(PanelHandle handle, int16_t graph, int16_t* left, int16_t* top,
                            int16_t* width, int16_t* height) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = ui::find_graph(handle, graph, uir::CONTROL_GRAPH, panel, g);
    if (r != ui::UI_OK) {
        return r;
    }
    const uir::Control& c = panel->control(graph);
    const uir::GraphBody* body = ui::graph_body(*panel, graph);
    // Any output may be null, so a program can ask for just the values it needs. They come from
    // the record that ui_set_graph_bounds writes.
    for (auto [out, value] :
         {std::pair{left, c.left}, std::pair{top, c.top}, std::pair{width, body->plot_width},
          std::pair{height, body->plot_height}}) {
        if (out != nullptr) {
            *out = value;
        }
    }
    return ui::UI_OK;
}

int16_t ui_set_control_hidden(PanelHandle handle, int16_t control, int16_t hidden) {
    ui::Toolkit& tk = ui::toolkit();
    // This works on controls of any type, so the panel and the index are checked here instead of
    // through find_graph, which asks for a graph.
    Panel* panel = tk.panels().find(handle);
    if (panel == nullptr) {
        return ui::UI_ERR_HANDLE;
    }
    if (control < 0 || control >= panel->control_count()) {
        return ui::UI_ERR_CONTROL;
    }
    uir::Control& c = panel->control(control);
    const bool was = uir::control_hidden(c);
    const bool now = hidden != 0;
    // Setting the state a control already has causes no painting.
    if (was != now) {
        c.control_flags = static_cast<uint8_t>(now ? (c.control_flags | uir::CONTROL_HIDDEN)
                                                   : (c.control_flags & ~uir::CONTROL_HIDDEN));
        // The panel's background covers what a hidden control leaves.
        tk.screen().invalidate(ui::control_extent(panel->state(control)));
    }
    return ui::UI_OK;
}

int16_t ui_display_colours() {
    ui::Toolkit& tk = ui::toolkit();
    // The screen's frame is read only while the toolkit is open; 0 tells the program that there is
    // no display to ask about.
    return tk.is_open() ? static_cast<int16_t>(tk.screen().frame().colours) : 0;
}
