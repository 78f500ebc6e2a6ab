#pragma once
// The graph control (type 14): its run-time state (plots, cursors, the
// scales and layout in force), drawing, mouse and keyboard, and the lookups
// the ui_* graph operations share. The strip chart (type 15) shares the
// body and the drawing of the axes (strip_chart.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/cursor.h"
#include "platform/ui/graph_axis.h"
#include "platform/ui/graph_geometry.h"
#include "platform/ui/plot.h"
#include "platform/ui/toolkit.h"

namespace ui {

struct StripChartState;

struct GraphState : ControlExtension {
    std::vector<Plot> plots;
    // The sample storage of deleted plots, for the next plots to reuse: a
    // program that replaces many plots on every trace allocates nothing.
    std::vector<std::vector<uint8_t>> spare_copies;
    int16_t last_plot_id = 0;
    std::vector<Cursor> cursors; // the graph's cursors, 1 to cursor_count
    int active = -1;             // index from 0, -1 none
    AxisScale x_scale;
    AxisScale y_scale;
    // The program's scale numbers per axis (values in `fraction`); empty:
    // the automatic ones.
    std::vector<ScaleNumber> given_x;
    std::vector<ScaleNumber> given_y;
    // In the coordinates of the control's body, (0, 0) its top-left corner,
    // for painting and input alike: nothing of it depends on where the body
    // lies on the screen.
    GraphGeometry geometry;
    // Mouse: the cursor being dragged (-1 none) and whether the press moved
    // or activated a cursor.
    int drag = -1;
    bool drag_changed = false;
    // Whether a press away from every cursor brings the active one there
    // (ui_set_graph_press_moves_cursor). When not, that press only starts a
    // drag of the active cursor, which follows once the pointer has moved.
    bool press_moves_cursor = true;
    bool drag_waits_for_move = false;
    int press_x = 0;
    int press_y = 0;
    // The program's hook for the user's cursor moves (ui_set_cursor_move_hook)
    // and the count of those moves, which tells the input path when to call it.
    CursorMoveHook move_hook = nullptr;
    void* move_context = nullptr;
    unsigned user_moves = 0;
    std::unique_ptr<StripChartState> strip; // type 15 only
    GraphState();
    ~GraphState() override;
};

// The body of a graph or strip chart control, or nullptr.
uir::GraphBody* graph_body(Panel& panel, int index);
const uir::GraphBody* graph_body(const Panel& panel, int index);
// The graph state of the control, created on first use (nullptr for a
// control that is no graph or strip chart).
GraphState* graph_state(Panel& panel, int index);
const GraphState* graph_state(const Panel& panel, int index);

// Finds a graph for a ui_* operation: 0 with `panel` and `state` set, or
// -4 (no panel with that handle), -13 (control index outside the panel),
// -10 (no control of `type`).
int16_t find_graph(PanelHandle handle, int16_t control, int16_t type, Panel*& panel,
                   GraphState*& state);

// Recomputes the scales (autoscaling to the plots), the layout and the
// cursors' snapped values.
void update_graph(Toolkit& tk, Panel& panel, int index);
// The layout of a graph or strip chart: the body as large as the record's
// plot size, then update_graph().
void graph_layout(Toolkit& tk, Panel& panel, int index);

// Moves cursor `c` (from 0) to graph coordinates (x, y); a snapped cursor
// goes to the nearest plot point (or exactly there without plots).
void place_cursor(GraphState& g, int c, double x, double y);

// The cursor's pixel position in the plot area (body coordinates).
PixelPoint cursor_pixel(const GraphState& g, const Cursor& c);

// The `graph:` transcript line of a graph: "CTRL plots=N active=A 1=X,Y ...".
std::string graph_transcript_line(int16_t control, const GraphState& g);

// Text sizes through the toolkit's fonts.
TextMetrics toolkit_metrics(const Toolkit& tk);

// Paints the axes, grid, frames, title and names of a graph or strip chart
// (everything but plots, traces and cursors), in the body's coordinates.
void paint_graph_frame(const Toolkit& tk, PaintContext& ctx, const uir::GraphBody& body,
                       const GraphState& g);

} // namespace ui
