/*
 * Implements the graph control: its axis scales, plots, cursors, painting and input. The settings
 * sit in the control's GraphBody, the running data in a GraphState attached to the control on
 * first use. update_graph() derives the scales from settings and plots, then the geometry, then
 * the positions of cursors tied to plot points; painting and hit tests read those results, so it
 * has to run again after a change to settings, plots or size. Input passes through
 * graph_input_with_hook(), which calls the program's hook after a user's move.
 */
#include "platform/ui/graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/gfx/lines.h"
#include "platform/gfx/markers.h"
#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/strip_chart.h"
#include "platform/ui/text.h"

namespace ui {

GraphState::GraphState() = default;
GraphState::~GraphState() = default;

uir::GraphBody* graph_body(Panel& panel, int index) {
    if (index < 0 || index >= panel.control_count()) {
        return nullptr;
    }
    // get_if gives null when the control holds another kind of body, so callers need one test for
    // a bad index and a wrong control alike.
    return std::get_if<uir::GraphBody>(&panel.control(index).body);
}

const uir::GraphBody* graph_body(const Panel& panel, int index) {
    if (index < 0 || index >= panel.control_count()) {
        return nullptr;
    }
    return std::get_if<uir::GraphBody>(&panel.control(index).body);
}

// Creates the state when the control has none, so for a graph control this does not return null.
// The const overload below cannot create it.
GraphState* graph_state(Panel& panel, int index) {
    uir::GraphBody* body = graph_body(panel, index);
    if (body == nullptr) {
        return nullptr;
    }
    ControlState& st = panel.state(index);
    // The cast gives null for a missing extension and for one of another type; in both cases a
    // fresh GraphState takes its place.
    auto* g = dynamic_cast<GraphState*>(st.extension.get());
    if (g == nullptr) {
        auto fresh = std::make_unique<GraphState>();
        // The plain pointer is taken first because `fresh` is empty after the move.
        g = fresh.get();
        st.extension = std::move(fresh);
    }
    return g;
}

// Null until the non-const overload has run for this control; painting and focus treat that as a
// graph with nothing to show.
const GraphState* graph_state(const Panel& panel, int index) {
    if (graph_body(panel, index) == nullptr) {
        return nullptr;
    }
    return dynamic_cast<const GraphState*>(panel.state(index).extension.get());
}

// Looks up a graph for a call from the program. The checks go from panel to control to type, so
// the code returned names the first thing wrong. `state` is null on every error, while `panel` may
// already be set.
int16_t find_graph(PanelHandle handle, int16_t control, int16_t type, Panel*& panel,
                   GraphState*& state) {
    Toolkit& tk = toolkit();
    panel = tk.panels().find(handle);
    state = nullptr;
    if (panel == nullptr) {
        // With no panels at all the error says so, instead of blaming the handle.
        return tk.panels().empty() ? UI_ERR_NO_PANEL : UI_ERR_HANDLE;
    }
    if (control < 0 || control >= panel->control_count()) {
        return UI_ERR_CONTROL;
    }
    if (panel->control(control).type != type) {
        return UI_ERR_WRONG_TYPE;
    }
    state = graph_state(*panel, control);
    return state == nullptr ? UI_ERR_WRONG_TYPE : UI_OK;
}

// The functions returned hold a reference to the toolkit and must not outlive it.
TextMetrics toolkit_metrics(const Toolkit& tk) {
    return {[&tk](uir::FontNumber f) { return font_height(tk, f); },
            [&tk](uir::FontNumber f, std::string_view t) { return text_width(tk, f, t); }};
}

// The clamp to a million either way comes before rounding, because a double too large for an int
// has no defined conversion. The pixel may lie outside the plot area.
PixelPoint cursor_pixel(const GraphState& g, const Cursor& c) {
    const double px = x_to_pixel(g.geometry, g.x_scale, c.x);
    const double py = y_to_pixel(g.geometry, g.y_scale, c.y);
    // A value without a place on its axis (log of zero) sits at the axis end.
    const int x = std::isfinite(px) ? round_pixel(std::clamp(px, -1e6, 1e6)) : g.geometry.area.left;
    const int y =
        std::isfinite(py) ? round_pixel(std::clamp(py, -1e6, 1e6)) : g.geometry.area.bottom - 1;
    return {x, y};
}

namespace {

// The pointer stays valid until the plots vector changes.
const Plot* find_plot(const GraphState& g, int16_t id) {
    for (const Plot& p : g.plots) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// Nearness is judged from a pixel position, not from data values. When no point is found the
// cursor keeps its value and its plot.
void snap_cursor(GraphState& g, Cursor& c, double px, double py) {
    const NearestPoint n = nearest_plot_point(g.plots, g.geometry, g.x_scale, g.y_scale, px, py);
    if (n.found) {
        c.x = n.x;
        c.y = n.y;
        c.plot_id = n.plot_id;
        c.point_index = n.index;
    }
}

// Moves a cursor to a pixel of the plot area (the user's drag and keys).
void move_cursor_to_pixel(GraphState& g, int index, int px, int py) {
    Cursor& c = g.cursors[static_cast<size_t>(index)];
    // Counted even if the cursor ends where it was; graph_input_with_hook() compares this number
    // to learn of a move.
    ++g.user_moves;
    const Rect& a = g.geometry.area;
    // The right and bottom edges are exclusive, so the last pixel is one less. The inner max keeps
    // the upper bound from falling below the lower one in an empty area, which std::clamp does not
    // allow.
    px = std::clamp(px, a.left, std::max(a.left, a.right - 1));
    py = std::clamp(py, a.top, std::max(a.top, a.bottom - 1));
    if (c.record.cursor_mode == CURSOR_SNAPPED && !g.plots.empty()) {
        snap_cursor(g, c, px, py);
        return;
    }
    c.x = pixel_to_x(g.geometry, g.x_scale, px);
    c.y = pixel_to_y(g.geometry, g.y_scale, py);
}

std::optional<DataRange> unite_ranges(const std::vector<Plot>& plots, bool x_axis) {
    std::optional<DataRange> out;
    for (const Plot& p : plots) {
        const DataRange r = x_axis ? p.x_range() : p.y_range();
        // Written as a negation so that a range with a NaN bound is skipped along with an inverted
        // one.
        if (!(r.low <= r.high)) {
            continue;
        }
        if (!out) {
            out = r;
        } else {
            // Ranges 0 to 5 and -2 to 3 unite to -2 to 5. With no usable range the result stays
            // empty.
            out->low = std::min(out->low, r.low);
            out->high = std::max(out->high, r.high);
        }
    }
    return out;
}

} // namespace

// The program's way to set a cursor, which does not count as a user's move. A free cursor keeps
// the exact value, even one outside the visible range; a snapped one goes to the point nearest on
// screen.
void place_cursor(GraphState& g, int index, double x, double y) {
    Cursor& c = g.cursors[static_cast<size_t>(index)];
    if (c.record.cursor_mode == CURSOR_SNAPPED && !g.plots.empty()) {
        snap_cursor(g, c, x_to_pixel(g.geometry, g.x_scale, x),
                    y_to_pixel(g.geometry, g.y_scale, y));
        return;
    }
    c.x = x;
    c.y = y;
}

// The order matters: the layout takes both scales as input, and turning values into pixels needs
// the scales and the geometry together.
void update_graph(Toolkit& tk, Panel& panel, int index) {
    uir::GraphBody* body = graph_body(panel, index);
    GraphState* g = graph_state(panel, index);
    if (body == nullptr || g == nullptr) {
        return;
    }
    if (g->strip) {
        // A strip chart gets its x scale from the chart's own state, and its y scale without
        // looking at any data.
        g->x_scale = strip_chart_x_scale(*body, *g->strip);
        g->y_scale = compute_axis_scale(body->y_axis, std::nullopt);
    } else {
        // Only an autoscaled axis looks at the plots' points.
        auto data = [&](const uir::AxisRecord& a, bool x_axis) {
            return (a.axis_flags & AXIS_AUTOSCALE) != 0 ? unite_ranges(g->plots, x_axis)
                                                        : std::nullopt;
        };
        g->x_scale = compute_axis_scale(body->x_axis, data(body->x_axis, true));
        g->y_scale = compute_axis_scale(body->y_axis, data(body->y_axis, false));
        // Set after the scale is computed, since the assignment above replaces the whole scale.
        // The pointers refer to lists inside the GraphState and are null when those are empty.
        g->x_scale.given = g->given_x.empty() ? nullptr : &g->given_x;
        g->y_scale.given = g->given_y.empty() ? nullptr : &g->given_y;
    }
    g->geometry = layout_graph(*body, local_body(panel.state(index)), g->x_scale, g->y_scale,
                               toolkit_metrics(tk));
    // A cursor on a plot that a caller's buffer feeds follows its point.
    for (Cursor& c : g->cursors) {
        // Plot id 0 marks a cursor tied to no plot; its value is left alone.
        if (c.plot_id == 0) {
            continue;
        }
        const Plot* p = find_plot(*g, c.plot_id);
        if (p == nullptr || c.point_index < 0 || c.point_index >= p->count) {
            // The plot is gone or has become too short: the cursor lets go of it and stays at its
            // last value.
            c.plot_id = 0;
            c.point_index = -1;
            continue;
        }
        c.x = p->x(c.point_index);
        c.y = p->y(c.point_index);
    }
}

// Cursor numbers are written from 1, so active=0 means none. One cursor at 0.5 and 2 on control 3
// with two plots reads "3 plots=2 active=1 1=0.5,2".
std::string graph_transcript_line(int16_t control, const GraphState& g) {
    std::string out = std::to_string(control) + " plots=" + std::to_string(g.plots.size()) +
                      " active=" + std::to_string(g.active + 1);
    char buf[96];
    for (size_t i = 0; i < g.cursors.size(); ++i) {
        std::snprintf(buf, sizeof buf, " %zu=%g,%g", i + 1, g.cursors[i].x, g.cursors[i].y);
        out += buf;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Drawing.

namespace {

constexpr int SCALE_TICK = 3;

// `flat_colour` matters for the flat style alone; the other two take the light and dark colours of
// the toolkit's scheme.
void paint_frame_style(const Toolkit& tk, PaintContext& ctx, const Rect& r, GraphFrame style,
                       int flat_colour) {
    const int light = colour_index(tk, tk.scheme()[1]);
    const int dark = colour_index(tk, tk.scheme()[2]);
    switch (style) {
    case GraphFrame::flat:
        frame_rect(ctx, r, flat_colour);
        break;
    case GraphFrame::sunken:
        edge_3d(ctx, r, light, dark, false, 2);
        break;
    case GraphFrame::raised:
        edge_3d(ctx, r, light, dark, true, 2);
        break;
    }
}

// Draws the points in order, joining each to the one before unless a gap lies between them.
void paint_plot(PaintContext& ctx, const Toolkit& tk, const GraphState& g, const Plot& p) {
    const int colour = colour_index(tk, p.colour);
    // A negative index means there is nothing to draw with, so the plot is left out.
    if (colour < 0) {
        return;
    }
    const auto ink = static_cast<uint8_t>(colour);
    const bool line = p.plot_style != PLOT_POINTS;
    const bool markers = p.plot_style == PLOT_LINE_AND_POINTS || p.plot_style == PLOT_POINTS;
    const bool thick = p.plot_style == PLOT_THICK_LINE;
    bool have_previous = false;
    int px0 = 0;
    int py0 = 0;
    for (int i = 0; i < p.count; ++i) {
        const double fx = x_to_pixel(g.geometry, g.x_scale, p.x(i));
        const double fy = y_to_pixel(g.geometry, g.y_scale, p.y(i));
        if (!std::isfinite(fx) || !std::isfinite(fy)) {
            have_previous = false; // no place on an axis: a gap in the line
            continue;
        }
        // Far off the plot area the line keeps its direction closely enough
        // for the part that is drawn.
        constexpr double FAR = 1e6;
        // The clamp keeps the rounding within the range of an int.
        const int px = round_pixel(std::clamp(fx, -FAR, FAR));
        const int py = round_pixel(std::clamp(fy, -FAR, FAR));
        if (line) {
            if (have_previous) {
                gfx::draw_styled_line(ctx.painter, px0, py0, px, py, ink, p.line_style, thick);
            } else if (p.count == 1 || !markers) {
                // The first point, or the first after a gap, has nothing to join. Drawing the line
                // from the point to itself keeps a lone point visible in styles without markers.
                gfx::draw_styled_line(ctx.painter, px, py, px, py, ink, p.line_style, thick);
            }
        }
        // A plot of a single point gets its marker in every style, as a line alone would hardly
        // show.
        if (markers || p.count == 1) {
            gfx::draw_marker(ctx.painter, px, py, p.point_style, ink);
        }
        px0 = px;
        py0 = py;
        have_previous = true;
    }
}

// Lists that painting fills, kept from one paint to the next so that a
// steady redraw allocates nothing (the toolkit paints on one thread).
struct PaintLists {
    std::vector<double> fractions;
    std::vector<double> across; // the other axis's, in the minor tick loops
    std::vector<ScaleNumber> numbers;
    std::vector<Segment> segments;
};

// One set of lists serves all graphs, so what a fill leaves in a list must be used up before the
// next fill of that list.
PaintLists& paint_lists() {
    static PaintLists lists;
    return lists;
}

void paint_cursor(PaintContext& ctx, const Toolkit& tk, const GraphState& g, const Cursor& c) {
    const int colour = colour_index(tk, c.record.cursor_colour);
    if (colour < 0) {
        return;
    }
    const PixelPoint p = cursor_pixel(g, c);
    std::vector<Segment>& segments = paint_lists().segments;
    crosshair_segments(g.geometry.area, p, c.record.crosshair_style, c.record.point_style,
                       segments);
    for (const Segment& s : segments) {
        // Segments are taken to be vertical or horizontal. One whose ends share their x is drawn
        // as a vertical line, everything else flat at its first y.
        if (s.x0 == s.x1) {
            vline(ctx, s.x0, s.y0, s.y1, colour);
        } else {
            hline(ctx, s.x0, s.x1, s.y0, colour);
        }
    }
    // Drawn last, so that the marker lies over the crosshair.
    gfx::draw_marker(ctx.painter, p.x, p.y, c.record.point_style, static_cast<uint8_t>(colour));
}

} // namespace

// Later steps paint over earlier ones: background, plot area, grid, minor ticks, then the numbers
// and names outside. Plots and cursors are added by graph_paint() afterwards.
void paint_graph_frame(const Toolkit& tk, PaintContext& ctx, const uir::GraphBody& body,
                       const GraphState& g) {
    const GraphGeometry& geo = g.geometry;
    const int grid = colour_index(tk, body.grid_colour);
    if (!geo.plot_area_only) {
        fill_rect(ctx, geo.body, colour_index(tk, body.background_colour));
        paint_frame_style(tk, ctx, geo.body, geo.graph_frame, grid);
    }
    fill_rect(ctx, geo.area, colour_index(tk, body.plot_area_colour));
    paint_frame_style(tk, ctx, geo.frame, geo.area_frame, grid);

    const Rect& a = geo.area;
    // One less than the width, so that fraction 1 falls on the last pixel inside: an area 200 wide
    // has a span of 199.
    const int span_x = std::max(0, a.width() - 1);
    const int span_y = std::max(0, a.height() - 1);
    auto column = [&](double f) { return a.left + round_pixel(f * span_x); };
    // Rows grow downwards and values upwards, so fraction 0 is the bottom row.
    auto row = [&](double f) { return a.bottom - 1 - round_pixel(f * span_y); };

    PaintLists& lists = paint_lists();
    if (g.x_scale.flags & AXIS_GRID) {
        grid_fractions(g.x_scale, lists.fractions);
        for (double f : lists.fractions) {
            vline(ctx, column(f), a.top, a.bottom - 1, grid);
        }
    }
    if (g.y_scale.flags & AXIS_GRID) {
        grid_fractions(g.y_scale, lists.fractions);
        for (double f : lists.fractions) {
            hline(ctx, a.left, a.right - 1, row(f), grid);
        }
    }
    // Minor ticks of one axis sit on the other axis's grid lines.
    if (g.x_scale.flags & AXIS_MINOR_TICKS) {
        // The divisions of the other axis are asked for whether or not its grid is drawn, so the
        // ticks appear without grid lines too. Both lists are in use at once, hence the second
        // one.
        division_fractions(g.y_scale, lists.across);
        minor_tick_fractions(g.x_scale, lists.fractions);
        for (double gy : lists.across) {
            for (double f : lists.fractions) {
                // Each tick is three pixels long, centred on the line it sits on.
                vline(ctx, column(f), row(gy) - 1, row(gy) + 1, grid);
            }
        }
    }
    if (g.y_scale.flags & AXIS_MINOR_TICKS) {
        division_fractions(g.x_scale, lists.across);
        minor_tick_fractions(g.y_scale, lists.fractions);
        for (double gx : lists.across) {
            for (double f : lists.fractions) {
                hline(ctx, column(gx) - 1, column(gx) + 1, row(f), grid);
            }
        }
    }
    // The rest lies outside the plot area, where such a graph has no room.
    if (geo.plot_area_only) {
        return;
    }

    const int scale_colour = colour_index(tk, body.scale_colour);
    const int scale_h = font_height(tk, body.scale_font);
    if (g.x_scale.flags & AXIS_SCALE_NUMBERS) {
        scale_numbers(g.x_scale, lists.numbers);
        for (const ScaleNumber& n : lists.numbers) {
            const int x = column(n.fraction);
            // The frame's bottom is the first row beneath it. With a bottom of 200 the tick covers
            // rows 200 to 202 and the number starts at 204.
            vline(ctx, x, geo.frame.bottom, geo.frame.bottom + SCALE_TICK - 1, scale_colour);
            const int w = text_width(tk, body.scale_font, n.text);
            draw_text(ctx, tk, body.scale_font, x - w / 2, geo.frame.bottom + SCALE_TICK + 1,
                      n.text, scale_colour);
        }
    }
    if (g.y_scale.flags & AXIS_SCALE_NUMBERS) {
        scale_numbers(g.y_scale, lists.numbers);
        for (const ScaleNumber& n : lists.numbers) {
            const int y = row(n.fraction);
            hline(ctx, geo.frame.left - SCALE_TICK, geo.frame.left - 1, y, scale_colour);
            const int w = text_width(tk, body.scale_font, n.text);
            // Subtracting the text width aligns the numbers at their right ends, just left of the
            // ticks.
            draw_text(ctx, tk, body.scale_font, geo.frame.left - SCALE_TICK - 2 - w,
                      y - scale_h / 2, n.text, scale_colour);
        }
    }
    const std::string_view title = uir::text_of(body.graph_title);
    if (!title.empty()) {
        const int w = text_width(tk, body.title_font, title);
        // A title wider than its rectangle gives a negative offset and sticks out on both sides.
        draw_text(ctx, tk, body.title_font, geo.title.left + (geo.title.width() - w) / 2,
                  geo.title.top + 2, title, colour_index(tk, body.title_colour));
    }
    const int name_colour = colour_index(tk, body.axis_name_colour);
    const int name_h = font_height(tk, body.axis_name_font);
    const std::string_view x_name = uir::text_of(body.x_axis.axis_name);
    if (!x_name.empty()) {
        const int w = text_width(tk, body.axis_name_font, x_name);
        draw_text(ctx, tk, body.axis_name_font, geo.x_name.left + (geo.x_name.width() - w) / 2,
                  geo.x_name.top, x_name, name_colour);
    }
    const std::string_view y_name = uir::text_of(body.y_axis.axis_name);
    if (!y_name.empty()) {
        // The name of the y axis is written horizontally and centred by height.
        draw_text(ctx, tk, body.axis_name_font, geo.y_name.left,
                  geo.y_name.top + (geo.y_name.height() - name_h) / 2, y_name, name_colour);
    }
}

// ---------------------------------------------------------------------------
// The behaviour row of type 14.

void graph_layout(Toolkit& tk, Panel& panel, int index) {
    uir::GraphBody* body = graph_body(panel, index);
    if (body == nullptr) {
        return;
    }
    ControlState& st = panel.state(index);
    // Negative sizes count as zero, so the rectangle cannot turn inside out.
    st.body_rect.right = st.body_rect.left + std::max<int>(0, body->plot_width);
    st.body_rect.bottom = st.body_rect.top + std::max<int>(0, body->plot_height);
    // Must follow the resizing, because the geometry is laid out in the new body rectangle.
    update_graph(tk, panel, index);
}

namespace {

// Puts the cursors back to their stored records and starting places. Plots already in the state
// are kept.
void graph_reset(Toolkit& tk, Panel& panel, int index) {
    uir::GraphBody* body = graph_body(panel, index);
    GraphState* g = graph_state(panel, index);
    if (body == nullptr || g == nullptr) {
        return;
    }
    // Scales and geometry have to be current before the starting pixels below are turned into
    // values.
    update_graph(tk, panel, index);
    // The stored count may exceed the array that holds the records, so the smaller number is used.
    const int count = std::min<int>(body->cursor_count, static_cast<int>(body->cursors.size()));
    g->cursors.assign(static_cast<size_t>(count), Cursor{});
    for (int i = 0; i < count; ++i) {
        Cursor& c = g->cursors[static_cast<size_t>(i)];
        c.record = body->cursors[static_cast<size_t>(i)];
        // Spreading the cursors along the diagonal gives each its own place to be seen and
        // grabbed.
        const PixelPoint p = diagonal_position(g->geometry.area, i, count);
        c.x = pixel_to_x(g->geometry, g->x_scale, p.x);
        c.y = pixel_to_y(g->geometry, g->y_scale, p.y);
    }
    // The stored active cursor is taken as it is when it names a cursor.
    g->active = body->active_cursor < count ? body->active_cursor : (count > 0 ? 0 : -1);
    // A drag still under way would refer to the cursors just replaced.
    g->drag = -1;
}

void graph_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::GraphBody* body = graph_body(panel, index);
    const GraphState* g = graph_state(panel, index);
    if (body == nullptr || g == nullptr) {
        return;
    }
    paint_graph_frame(tk, ctx, *body, *g);
    // Lines may run far beyond the plot area and crosshairs up to its edge; the clip keeps them
    // off the scales and names.
    ClipScope inside(ctx, g->geometry.area);
    if (ctx.painter.clip().empty()) {
        return;
    }
    // Plots are drawn in list order, later ones on top, and the cursors above them all.
    for (const Plot& p : g->plots) {
        paint_plot(ctx, tk, *g, p);
    }
    for (const Cursor& c : g->cursors) {
        paint_cursor(ctx, tk, *g, c);
    }
}

// The cursor under a press: within a few pixels of its point, the active
// one first; -1 none.
int cursor_at(const GraphState& g, int x, int y) {
    constexpr int REACH = 5;
    int best = -1;
    int best_d = std::numeric_limits<int>::max();
    for (size_t i = 0; i < g.cursors.size(); ++i) {
        const PixelPoint p = cursor_pixel(g, g.cursors[i]);
        // The larger of the two offsets counts, so the reach is a square of 11 by 11 pixels around
        // the point.
        const int d = std::max(std::abs(p.x - x), std::abs(p.y - y));
        // At equal distance the first cursor found stays unless the active one ties with it: with
        // cursors 0 and 2 both 3 pixels away and 2 active, 2 is taken.
        const bool better = d < best_d || (d == best_d && static_cast<int>(i) == g.active);
        if (d <= REACH && better) {
            best = static_cast<int>(i);
            best_d = d;
        }
    }
    return best;
}

InputResult graph_key(GraphState& g, uint16_t key) {
    // Only the shift bit is removed, so an arrow with any other modifier bit matches no case and
    // is ignored.
    const uint16_t base = key & static_cast<uint16_t>(~common::KEY_SHIFT);
    const bool shift = (key & common::KEY_SHIFT) != 0;
    int dx = 0;
    int dy = 0;
    switch (base) {
    case common::KEY_LEFT:
        dx = -1;
        break;
    case common::KEY_RIGHT:
        dx = 1;
        break;
    case common::KEY_UP:
        dy = -1;
        break;
    case common::KEY_DOWN:
        dy = 1;
        break;
    default:
        return InputResult::ignored;
    }
    if (g.active < 0 || g.active >= static_cast<int>(g.cursors.size())) {
        // Arrow keys count as handled even when there is no cursor to move.
        return InputResult::handled;
    }
    Cursor& c = g.cursors[static_cast<size_t>(g.active)];
    const double old_x = c.x;
    const double old_y = c.y;
    const int step = shift ? 10 : 1;
    // Stays null when the plot has gone, and the cursor then moves by pixels like a free one.
    const Plot* on = c.plot_id != 0 ? find_plot(g, c.plot_id) : nullptr;
    if (c.record.cursor_mode == CURSOR_SNAPPED && on != nullptr) {
        // A snapped cursor steps from point to point of its plot.
        if (dx == 0) {
            // Up and down have no meaning along a row of points.
            return InputResult::handled;
        }
        // Stops at the ends of the plot: from point 3, shift and left ask for -7 and get 0.
        const int i = std::clamp(c.point_index + dx * step, 0, on->count - 1);
        // This path does not go through move_cursor_to_pixel(), so the move is counted here.
        ++g.user_moves;
        c.point_index = i;
        c.x = on->x(i);
        c.y = on->y(i);
    } else {
        const PixelPoint p = cursor_pixel(g, c);
        move_cursor_to_pixel(g, g.active, p.x + dx * step, p.y + dy * step);
        // A key moves along one axis only: the other coordinate keeps its
        // value instead of being rounded to the pixel it sits on (a level
        // set by the program would shift with a sideways step).
        if (dx == 0) {
            c.x = old_x;
        }
        if (dy == 0) {
            c.y = old_y;
        }
    }
    // Operated is reported just when the value changed; a step against the end of the plot is
    // merely handled.
    return (c.x != old_x || c.y != old_y) ? InputResult::operated : InputResult::handled;
}

// A drag runs from press to release. The press picks the cursor, moves carry it along, and a
// change is reported once, as operated on release.
InputResult graph_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& event) {
    GraphState* g = graph_state(panel, index);
    if (g == nullptr) {
        return InputResult::ignored;
    }
    (void)tk;
    using input::InputKind;
    switch (event.kind) {
    case InputKind::key:
        return graph_key(*g, event.key);
    case InputKind::mouse_down: {
        // A new press drops whatever an earlier drag left behind, such as one whose release did
        // not arrive.
        g->drag = -1;
        g->drag_changed = false;
        g->drag_waits_for_move = false;
        if (g->cursors.empty() || !g->geometry.area.contains(event.x, event.y)) {
            return InputResult::handled;
        }
        int c = cursor_at(*g, event.x, event.y);
        if (c < 0 && !g->press_moves_cursor) {
            // A click away from every cursor leaves them all where they are.
            g->drag = g->active >= 0 ? g->active : 0;
            // The cursor is chosen but not yet made active; that waits until the pointer has
            // really moved.
            g->drag_waits_for_move = true;
            g->press_x = event.x;
            g->press_y = event.y;
            return InputResult::handled;
        }
        if (c < 0) {
            // A press away from every cursor brings the active one there.
            c = g->active >= 0 ? g->active : 0;
        }
        // A copy, because the move below changes the same element.
        const Cursor before = g->cursors[static_cast<size_t>(c)];
        // Making another cursor active is a change in itself, so such a press ends as operated
        // even without a move.
        if (c != g->active) {
            g->drag_changed = true;
        }
        g->active = c;
        g->drag = c;
        // A press within reach of the cursor leaves it in place, so picking one up does not shift
        // its value by a few pixels.
        if (cursor_at(*g, event.x, event.y) != c) {
            move_cursor_to_pixel(*g, c, event.x, event.y);
        }
        const Cursor& after = g->cursors[static_cast<size_t>(c)];
        if (after.x != before.x || after.y != before.y) {
            g->drag_changed = true;
        }
        return InputResult::handled;
    }
    case InputKind::mouse_move:
    case InputKind::mouse_up: {
        // The cursor list may have become shorter since the press, so the index is checked again.
        if (g->drag < 0 || g->drag >= static_cast<int>(g->cursors.size())) {
            g->drag = -1;
            return event.kind == InputKind::mouse_up ? InputResult::handled : InputResult::ignored;
        }
        // A pointer that trembles by a pixel or two is still a click.
        constexpr int DRAG_START = 2;
        // After a press at x 100, a pointer at 102 is still a click and one at 103 starts the
        // drag. A release within that distance changes nothing.
        if (g->drag_waits_for_move && std::abs(event.x - g->press_x) <= DRAG_START &&
            std::abs(event.y - g->press_y) <= DRAG_START) {
            if (event.kind == InputKind::mouse_up) {
                g->drag = -1;
            }
            return InputResult::handled;
        }
        // Once begun, the drag goes on even if the pointer returns to where it was pressed.
        g->drag_waits_for_move = false;
        if (g->active != g->drag) {
            g->active = g->drag;
            g->drag_changed = true;
        }
        Cursor& c = g->cursors[static_cast<size_t>(g->drag)];
        const double old_x = c.x;
        const double old_y = c.y;
        const PixelPoint p = cursor_pixel(*g, c);
        // A pointer already on the cursor's pixel causes no move, so an exact value is not rounded
        // to that pixel.
        if (p.x != event.x || p.y != event.y) {
            move_cursor_to_pixel(*g, g->drag, event.x, event.y);
        }
        if (c.x != old_x || c.y != old_y) {
            g->drag_changed = true;
        }
        // The release position has been applied by now, so the final place is part of the drag.
        if (event.kind == InputKind::mouse_up) {
            g->drag = -1;
            return g->drag_changed ? InputResult::operated : InputResult::handled;
        }
        return InputResult::handled;
    }
    default:
        return InputResult::ignored;
    }
}

// The user's input, then the program's hook once the input moved a cursor
// (its state is complete by then: a key's move along one axis included).
InputResult graph_input_with_hook(Toolkit& tk, Panel& panel, int index,
                                  const input::InputEvent& event) {
    GraphState* g = graph_state(panel, index);
    // The counter is compared instead of the result, because a drag reports handled for each of
    // its moves until the release.
    const unsigned moves = g != nullptr ? g->user_moves : 0;
    const InputResult r = graph_input(tk, panel, index, event);
    if (g != nullptr && g->user_moves != moves && g->move_hook != nullptr) {
        // Runs during a drag as well as at its end. The state is not touched after the hook
        // returns.
        g->move_hook(g->move_context);
    }
    return r;
}

bool graph_can_focus(const Toolkit&, const Panel& panel, int index) {
    const GraphState* g = graph_state(panel, index);
    // Keys do nothing here but move cursors, so a graph without any takes no focus.
    return g != nullptr && !g->cursors.empty();
}

} // namespace

ControlOps graph_ops() {
    ControlOps ops;
    ops.layout = graph_layout;
    ops.reset = graph_reset;
    ops.paint = graph_paint;
    // The wrapper is registered, not graph_input() itself, or the program's hook would not run.
    ops.on_input = graph_input_with_hook;
    ops.can_focus = graph_can_focus;
    return ops;
}

} // namespace ui
