/*
 * Divides a control's rectangle into frame, plot area, title and axis names, and converts between
 * graph coordinates and pixels inside the plot area. layout_graph() needs finished axis scales,
 * because the scale number texts decide the margins and the division counts decide the exact size
 * of the plot area. The pixel functions then combine the resulting area with the same scales, so
 * both must be renewed together when a range changes. Rectangles exclude their right and bottom
 * edges.
 */
#include "platform/ui/graph_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr int SCALE_TICK = 3; // tick length beside a scale number
constexpr int GAP = 2;

// Steps between the first and last pixel: a length of 101 has 100 steps. An empty or negative
// length gives 0.
int span(int length) {
    return std::max(0, length - 1);
}

// A negative `by` grows the rectangle, which is how a frame is rebuilt around its area.
Rect inset(const Rect& r, int by) {
    return Rect{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Narrows `area` so that its span divides evenly into `divisions`.
void narrow(Rect& area, int dx, int dy) {
    // A width of 108 with 10 divisions has span 107; cutting the remainder 7 leaves a width of 101
    // and exactly 10 pixels per division. A span smaller than the division count is left alone, as
    // it would shrink to a single pixel.
    const int sx = span(area.width());
    if (dx > 0 && sx >= dx) {
        area.right = area.left + (sx - sx % dx) + 1;
    }
    const int sy = span(area.height());
    if (dy > 0 && sy >= dy) {
        area.bottom = area.top + (sy - sy % dy) + 1;
    }
}

} // namespace

GraphFrame graph_frame_style(uint16_t graph_flags) {
    switch ((graph_flags >> uir::GRAPH_FRAME_SHIFT) & 0x0F) {
    case 1:
        return GraphFrame::flat;
    case 2:
        return GraphFrame::sunken;
    default:
        return GraphFrame::raised;
    }
}

int graph_frame_width(GraphFrame style) {
    return style == GraphFrame::flat ? 1 : 2;
}

GraphGeometry layout_graph(const uir::GraphBody& body, const Rect& body_rect, const AxisScale& x,
                           const AxisScale& y, const TextMetrics& metrics) {
    GraphGeometry g;
    g.body = body_rect;
    g.graph_frame = graph_frame_style(body.graph_flags);
    g.plot_area_only = (body.graph_flags & GRAPH_PLOT_AREA_ONLY) != 0;

    if (g.plot_area_only) {
        g.area_frame = g.graph_frame;
        g.frame = body_rect;
        g.area = inset(body_rect, graph_frame_width(g.area_frame));
        narrow(g.area, x.divisions, y.divisions);
        // Narrowing may have pulled in the right and bottom edges, so the frame is fitted to the
        // area again.
        g.frame = inset(g.area, -graph_frame_width(g.area_frame));
        return g;
    }

    g.area_frame = GraphFrame::sunken;
    const Rect inner = inset(body_rect, graph_frame_width(g.graph_frame));
    const std::string_view title = uir::text_of(body.graph_title);
    const std::string_view x_name = uir::text_of(body.x_axis.axis_name);
    const std::string_view y_name = uir::text_of(body.y_axis.axis_name);
    const bool x_numbers = (x.flags & AXIS_SCALE_NUMBERS) != 0;
    const bool y_numbers = (y.flags & AXIS_SCALE_NUMBERS) != 0;
    const int scale_h = metrics.height(body.scale_font);

    int top = title.empty() ? 10 : metrics.height(body.title_font) + 5;
    if (y_numbers) {
        // The number at the top division reaches half its height above the plot area and must fit
        // even without a title.
        top = std::max(top, scale_h / 2 + GAP);
    }
    int bottom = GAP * 2;
    if (x_numbers) {
        bottom = SCALE_TICK + GAP + scale_h + GAP;
    }
    const int x_name_h = x_name.empty() ? 0 : metrics.height(body.axis_name_font) + GAP;
    bottom += x_name_h;

    // Kept between layouts: laying out again on every new trace allocates nothing.
    static std::vector<ScaleNumber> numbers;
    int numbers_w = 0;
    if (y_numbers) {
        // The list is shared by both axes, so the widths for y are taken before x refills it.
        scale_numbers(y, numbers);
        for (const auto& n : numbers) {
            numbers_w = std::max(numbers_w, metrics.width(body.scale_font, n.text));
        }
        numbers_w += SCALE_TICK + GAP;
    }
    const int y_name_w = y_name.empty() ? 0 : metrics.width(body.axis_name_font, y_name) + GAP;
    const int left = GAP * 2 + y_name_w + numbers_w;
    int right = GAP * 3;
    if (x_numbers) {
        scale_numbers(x, numbers);
        if (!numbers.empty()) {
            // The last x number may stick out past the plot area by half its width.
            right = std::max(right, metrics.width(body.scale_font, numbers.back().text) / 2 + GAP);
        }
    }

    g.frame = Rect{inner.left + left, inner.top + top, inner.right - right, inner.bottom - bottom};
    g.area = inset(g.frame, graph_frame_width(g.area_frame));
    narrow(g.area, x.divisions, y.divisions);
    g.frame = inset(g.area, -graph_frame_width(g.area_frame));

    if (!title.empty()) {
        g.title = Rect{inner.left, inner.top, inner.right, inner.top + top};
    }
    if (x_name_h > 0) {
        // The names follow the final frame, so they are placed after the narrowing.
        g.x_name = Rect{g.frame.left, inner.bottom - x_name_h, g.frame.right, inner.bottom};
    }
    if (y_name_w > 0) {
        g.y_name = Rect{inner.left + GAP * 2, g.frame.top, inner.left + GAP * 2 + y_name_w,
                        g.frame.bottom};
    }
    return g;
}

double x_to_pixel(const GraphGeometry& g, const AxisScale& x, double value) {
    // With area.left 20 and a width of 101, fraction 0.5 lands on column 70.
    return g.area.left + axis_fraction(x, value) * span(g.area.width());
}

double y_to_pixel(const GraphGeometry& g, const AxisScale& y, double value) {
    // Rows count downwards while values grow upwards, so the minimum sits on the last row.
    return (g.area.bottom - 1) - axis_fraction(y, value) * span(g.area.height());
}

double pixel_to_x(const GraphGeometry& g, const AxisScale& x, double column) {
    // An area one pixel wide has no span to divide by; it maps to the axis minimum.
    const int s = span(g.area.width());
    return axis_value(x, s == 0 ? 0.0 : (column - g.area.left) / s);
}

double pixel_to_y(const GraphGeometry& g, const AxisScale& y, double row) {
    const int s = span(g.area.height());
    return axis_value(y, s == 0 ? 0.0 : ((g.area.bottom - 1) - row) / s);
}

int round_pixel(double p) {
    // Flooring keeps the rounding even left of zero: -0.7 gives -1, where a bare cast would give
    // 0. The position must be a real number that fits an int, so NaN has to be sorted out before.
    return static_cast<int>(std::floor(p + 0.5));
}

} // namespace ui
