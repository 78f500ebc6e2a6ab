/*
 * Keeps the recent points of a strip chart in a ring of columns and paints them as scrolling
 * traces over a graph frame. Layout creates the ring, plotting appends columns to it, and painting
 * reads it back from oldest to newest. The ring and the record's empty flag change together: reset
 * empties one and sets the other, and plotting fills one and clears the other. Plotting and
 * clearing only mark the control as damaged, so the new picture appears at a later repaint.
 */
#include "platform/ui/strip_chart.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/lines.h"
#include "platform/gfx/markers.h"
#include "platform/ui/draw.h"
#include "platform/ui/graph.h"

namespace ui {

double StripChartState::at(int k, int t) const {
    // Adding `points` keeps the dividend from going negative once the ring has wrapped. With
    // points 5, held 5 and newest 1, the oldest column is (1 - 5 + 1 + 5) % 5 = 2, and k = 4 comes
    // back round to column 1.
    const int oldest = (newest - held + 1 + points) % points;
    const int column = (oldest + k) % points;
    return values[static_cast<size_t>(column) * traces + t];
}

// Sizes the ring from `points` and `traces`, so both must be set first. With `newest` at -1, the
// next add lands in column 0.
void StripChartState::clear() {
    values.assign(static_cast<size_t>(points) * traces, 0.0);
    held = 0;
    newest = -1;
    total = 0;
}

void StripChartState::add(const double* column) {
    newest = (newest + 1) % points;
    std::copy(column, column + traces, values.begin() + static_cast<long>(newest) * traces);
    held = std::min(held + 1, points);
    ++total;
}

AxisScale strip_chart_x_scale(const uir::GraphBody& body, const StripChartState& s) {
    AxisScale x = compute_axis_scale(body.x_axis, std::nullopt);
    const double per_point = (x.maximum - x.minimum) / (s.points - 1);
    // Stays 0 until the ring is full. With an axis of 0 to 100, 101 points and 150 added, 49 have
    // scrolled out and the range becomes 49 to 149.
    const long long first = s.total - s.held; // points scrolled out
    x.minimum += per_point * static_cast<double>(first);
    x.maximum += per_point * static_cast<double>(first);
    return x;
}

namespace {

void strip_layout(Toolkit& tk, Panel& panel, int index) {
    uir::GraphBody* body = graph_body(panel, index);
    GraphState* g = graph_state(panel, index);
    if (body == nullptr || g == nullptr) {
        return;
    }
    // Created once only, so a later layout keeps the history.
    if (!g->strip) {
        g->strip = std::make_unique<StripChartState>();
        const uir::StripChartRecord* rec = body->strip_chart ? &*body->strip_chart : nullptr;
        // At least 2, because the scales divide by `points - 1`.
        g->strip->points = std::max(2, rec ? static_cast<int>(rec->points) : 2);
        g->strip->traces = rec ? static_cast<int>(rec->traces.size()) : 0;
        g->strip->clear();
    }
    graph_layout(tk, panel, index);
}

void strip_reset(Toolkit& tk, Panel& panel, int index) {
    uir::GraphBody* body = graph_body(panel, index);
    GraphState* g = graph_state(panel, index);
    if (body == nullptr || g == nullptr || !g->strip) {
        return;
    }
    g->strip->clear();
    if (body->strip_chart) {
        body->strip_chart->chart_flags |= STRIP_CHART_EMPTY;
    }
    update_graph(tk, panel, index);
}

void strip_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::GraphBody* body = graph_body(panel, index);
    const GraphState* g = graph_state(panel, index);
    if (body == nullptr || g == nullptr || !g->strip) {
        return;
    }
    const GraphGeometry& geo = g->geometry;
    paint_graph_frame(tk, ctx, *body, *g);
    const StripChartState& s = *g->strip;
    if (!body->strip_chart || (body->strip_chart->chart_flags & STRIP_CHART_EMPTY) || s.held == 0) {
        return;
    }
    ClipScope inside(ctx, geo.area);
    const Rect& a = geo.area;
    // Pixels between neighbouring points: a width of 201 with 101 points gives 2, so k = 50 lies
    // 100 pixels from the left edge.
    const double per_point = static_cast<double>(std::max(0, a.width() - 1)) / (s.points - 1);
    for (int t = 0; t < s.traces; ++t) {
        const uir::TraceRecord& trace = body->strip_chart->traces[static_cast<size_t>(t)];
        const int colour = colour_index(tk, trace.trace_colour);
        if ((trace.trace_style & TRACE_HIDDEN) || colour < 0) {
            continue;
        }
        const auto ink = static_cast<uint8_t>(colour);
        const int style = trace.trace_style & TRACE_STYLE_MASK;
        // Style 2 draws markers alone, style 1 adds them to the line, and style 5 thickens the
        // line.
        const bool line = style != 2;
        const bool markers = style == 1 || style == 2;
        const bool thick = style == 5;
        bool have_previous = false;
        int x0 = 0;
        int y0 = 0;
        for (int k = 0; k < s.held; ++k) {
            const double fy = y_to_pixel(geo, g->y_scale, s.at(k, t));
            // A value that cannot be placed breaks the line, leaving a gap instead of a join
            // across it. The limit also keeps the rounded coordinate within int.
            if (!std::isfinite(fy) || std::fabs(fy) > 1e6) {
                have_previous = false;
                continue;
            }
            const int x = a.left + round_pixel(k * per_point);
            const int y = round_pixel(fy);
            if (line) {
                if (have_previous) {
                    gfx::draw_styled_line(ctx.painter, x0, y0, x, y, ink, gfx::LINE_SOLID, thick);
                } else {
                    // The first point, or one after a gap, has nothing to join to, so it is drawn
                    // as a line of no length.
                    gfx::draw_styled_line(ctx.painter, x, y, x, y, ink, gfx::LINE_SOLID, thick);
                }
            }
            if (markers) {
                gfx::draw_marker(ctx.painter, x, y, trace.trace_point_style, ink);
            }
            x0 = x;
            y0 = y;
            have_previous = true;
        }
    }
}

} // namespace

ControlOps strip_chart_ops() {
    ControlOps ops;
    ops.layout = strip_layout;
    ops.reset = strip_reset;
    ops.paint = strip_paint;
    return ops;
}

int16_t ui_plot_strip_chart(PanelHandle handle, int16_t control, const double* values,
                            int16_t count) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = find_graph(handle, control, uir::CONTROL_STRIP_CHART, panel, g);
    if (r != UI_OK) {
        return r;
    }
    // The test for no traces must precede the remainder, which would otherwise divide by zero.
    if (!g->strip || values == nullptr || g->strip->traces == 0 || count < 1 ||
        count % g->strip->traces != 0) {
        return UI_ERR_VALUE;
    }
    uir::GraphBody* body = graph_body(*panel, control);
    // With 3 traces, 6 values make two columns, starting at values 0 and 3.
    for (int i = 0; i < count; i += g->strip->traces) {
        g->strip->add(values + i);
    }
    if (body->strip_chart) {
        // Painting stops after the frame while this flag is set, whatever the ring holds.
        body->strip_chart->chart_flags &= static_cast<uint16_t>(~STRIP_CHART_EMPTY);
    }
    Toolkit& tk = toolkit();
    update_graph(tk, *panel, control);
    tk.screen().invalidate_control(*panel, control);
    return UI_OK;
}

int16_t ui_clear_strip_chart(PanelHandle handle, int16_t control) {
    Panel* panel = nullptr;
    GraphState* g = nullptr;
    const int16_t r = find_graph(handle, control, uir::CONTROL_STRIP_CHART, panel, g);
    if (r != UI_OK) {
        return r;
    }
    Toolkit& tk = toolkit();
    strip_reset(tk, *panel, control);
    tk.screen().invalidate_control(*panel, control);
    return UI_OK;
}

} // namespace ui
