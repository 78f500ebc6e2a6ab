#pragma once
// Graph cursors: their run-time state, where they start, how a snapped
// cursor finds its plot point, and the lines of the five crosshair styles.
// Geometry only; graph.cpp draws and moves them. Cursor modes, attributes
// and crosshair styles are the toolkit's public numbers (ui.h).

#include <cstdint>
#include <vector>

#include "platform/ui/graph_geometry.h"
#include "platform/ui/plot.h"
#include "platform/ui/toolkit.h"
#include "uir/model.h"

namespace ui {

// The point style whose crosshair lines run through the point.
inline constexpr int16_t POINT_STYLE_THROUGH = 11;
inline constexpr int CROSSHAIR_GAP = 3;          // lines stop this far short of the point
inline constexpr int CROSSHAIR_SHORT_REACH = 10; // short lines reach this far each way

struct Cursor {
    uir::CursorRecord record;
    double x = 0.0; // graph coordinates
    double y = 0.0;
    int16_t plot_id = 0; // snapped: the plot and point it sits on (0 none)
    int point_index = -1;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Where cursor `index` (from 0) of `count` starts: on the diagonal of the
// plot area from top left to bottom right, at (index + 1) / (count + 1) of
// its width and height.
PixelPoint diagonal_position(const Rect& area, int index, int count);

// A horizontal or vertical run of pixels, both ends included.
struct Segment {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool operator==(const Segment&) const = default;
};

// The crosshair lines of a cursor at `point`, clipped to the plot area.
std::vector<Segment> crosshair_segments(const Rect& area, PixelPoint point, int16_t crosshair_style,
                                        int16_t point_style);
// The same into `out` (emptied first), for a painter that keeps `out`.
void crosshair_segments(const Rect& area, PixelPoint point, int16_t crosshair_style,
                        int16_t point_style, std::vector<Segment>& out);

// Sets a cursor attribute; -28 for an unknown attribute, -14 for a value
// outside its range. Nothing changes on a refusal.
int16_t set_cursor_attribute(Cursor& cursor, int16_t attribute, int16_t value);

// The plot point nearest to the pixel position (px, py), measured in
// pixels of the plot area; found = false when no plot has a point with a
// place on the axes.
struct NearestPoint {
    bool found = false;
    int16_t plot_id = 0;
    int index = -1;
    double x = 0.0;
    double y = 0.0;
};
NearestPoint nearest_plot_point(const std::vector<Plot>& plots, const GraphGeometry& g,
                                const AxisScale& xs, const AxisScale& ys, double px, double py);

} // namespace ui
