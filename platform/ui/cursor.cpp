/*
 * Works out where graph cursors start, which pixel runs form their crosshairs and which plot point
 * lies nearest to a pixel, and checks attributes before storing them in a cursor. Nothing is kept
 * between calls, and only the attribute setter changes a cursor. For a crosshair, the style picks
 * up to two lines, each is split around the point unless the point style runs through it, and each
 * piece is then clipped.
 */
#include "platform/ui/cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {
namespace {

// Appends the part of a run [a, b] on a line through `at` that lies outside
// the gap around the point and inside [lo, hi].
void add_run(std::vector<Segment>& out, bool vertical, int fixed, int a, int b, int lo, int hi) {
    a = std::max(a, lo);
    b = std::min(b, hi);
    // Clipping can cross the ends over, and such a run is dropped: with lo = 0, the upper arm of a
    // point at 2 runs from 0 to 2 - 3 = -1.
    if (a > b) {
        return;
    }
    out.push_back(vertical ? Segment{fixed, a, fixed, b} : Segment{a, fixed, b, fixed});
}

void add_line(std::vector<Segment>& out, bool vertical, int fixed, int centre, int from, int to,
              int lo, int hi, bool through) {
    // An unbroken line is one run, otherwise two arms. A short line around 50 gives 40 to 47 and
    // 53 to 60, so 48 to 52 stay clear.
    if (through) {
        add_run(out, vertical, fixed, from, to, lo, hi);
        return;
    }
    add_run(out, vertical, fixed, from, centre - CROSSHAIR_GAP, lo, hi);
    add_run(out, vertical, fixed, centre + CROSSHAIR_GAP, to, lo, hi);
}

} // namespace

PixelPoint diagonal_position(const Rect& area, int index, int count) {
    const int sx = std::max(0, area.width() - 1);
    const int sy = std::max(0, area.height() - 1);
    const int den = count + 1;
    // Rounded half up in whole numbers: floor(k * span / den + 1/2).
    const int k = index + 1;
    // One cursor in a width of 102 has sx = 101 and den = 2, so its offset is (2 * 101 + 2) / 4 =
    // 51, which is 50.5 rounded up.
    return {area.left + (2 * k * sx + den) / (2 * den), area.top + (2 * k * sy + den) / (2 * den)};
}

std::vector<Segment> crosshair_segments(const Rect& area, PixelPoint p, int16_t crosshair_style,
                                        int16_t point_style) {
    std::vector<Segment> out;
    crosshair_segments(area, p, crosshair_style, point_style, out);
    return out;
}

void crosshair_segments(const Rect& area, PixelPoint p, int16_t crosshair_style,
                        int16_t point_style, std::vector<Segment>& out) {
    out.clear();
    const bool through = point_style == POINT_STYLE_THROUGH;
    const int left = area.left;
    // Right and bottom are exclusive in the area but inclusive in a segment. An empty area gives
    // right < left, so no column counts as inside.
    const int right = area.right - 1;
    const int top = area.top;
    const int bottom = area.bottom - 1;
    const bool column_inside = p.x >= left && p.x <= right;
    const bool row_inside = p.y >= top && p.y <= bottom;
    const bool vertical = crosshair_style == CROSSHAIR_FULL ||
                          crosshair_style == CROSSHAIR_VERTICAL ||
                          crosshair_style == CROSSHAIR_SHORT;
    const bool horizontal = crosshair_style == CROSSHAIR_FULL ||
                            crosshair_style == CROSSHAIR_HORIZONTAL ||
                            crosshair_style == CROSSHAIR_SHORT;
    const bool short_lines = crosshair_style == CROSSHAIR_SHORT;
    // Only the column decides: a point above or below the area still gets its full-height line,
    // trimmed by the clipping.
    if (vertical && column_inside) {
        const int from = short_lines ? p.y - CROSSHAIR_SHORT_REACH : top;
        const int to = short_lines ? p.y + CROSSHAIR_SHORT_REACH : bottom;
        add_line(out, true, p.x, p.y, from, to, top, bottom, through);
    }
    if (horizontal && row_inside) {
        const int from = short_lines ? p.x - CROSSHAIR_SHORT_REACH : left;
        const int to = short_lines ? p.x + CROSSHAIR_SHORT_REACH : right;
        add_line(out, false, p.y, p.x, from, to, left, right, through);
    }
}

int16_t set_cursor_attribute(Cursor& cursor, int16_t attribute, int16_t value) {
    switch (attribute) {
    case CURSOR_ATTR_MODE:
        if (value != CURSOR_FREE && value != CURSOR_SNAPPED) {
            return UI_ERR_VALUE;
        }
        cursor.record.cursor_mode = value;
        // A free cursor sits on no plot point, so the old link is cleared. Snapping changes only
        // the mode here; plot and index stay as they were.
        if (value == CURSOR_FREE) {
            cursor.plot_id = 0;
            cursor.point_index = -1;
        }
        return 0;
    case CURSOR_ATTR_POINT_STYLE:
        if (value < 0 || value > 11) {
            return UI_ERR_VALUE;
        }
        cursor.record.point_style = value;
        return 0;
    case CURSOR_ATTR_CROSSHAIR_STYLE:
        if (value < CROSSHAIR_FULL || value > CROSSHAIR_SHORT) {
            return UI_ERR_VALUE;
        }
        cursor.record.crosshair_style = value;
        return 0;
    case CURSOR_ATTR_COLOUR:
        if (value < 0 || value > 255) {
            return UI_ERR_VALUE;
        }
        cursor.record.cursor_colour = common::plain_colour(static_cast<uint8_t>(value));
        return 0;
    default:
        return UI_ERR_ATTRIBUTE;
    }
}

NearestPoint nearest_plot_point(const std::vector<Plot>& plots, const GraphGeometry& g,
                                const AxisScale& xs, const AxisScale& ys, double px, double py) {
    NearestPoint best;
    double best_d = std::numeric_limits<double>::infinity();
    for (const Plot& plot : plots) {
        for (int i = 0; i < plot.count; ++i) {
            const double x = plot.x(i);
            const double y = plot.y(i);
            const double dx = x_to_pixel(g, xs, x) - px;
            const double dy = y_to_pixel(g, ys, y) - py;
            const double d = dx * dx + dy * dy;
            // Squared distances order points as true ones do, so no root is needed. Points without
            // a finite pixel position are skipped, and the strict comparison keeps the earlier
            // plot and lower index on a tie.
            if (std::isfinite(d) && d < best_d) {
                best_d = d;
                best = {true, plot.id, i, x, y};
            }
        }
    }
    return best;
}

} // namespace ui
