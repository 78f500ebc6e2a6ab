#pragma once
// The 12 point styles: markers drawn at plotted points and at graph cursors.
// Every marker fits in a square of MARKER_RADIUS pixels around its point,
// so crosshair lines that stop 3 pixels short of the point never touch it.

#include <cstdint>

#include "platform/gfx/painter.h"

namespace gfx {

enum PointStyle : int {
    POINT_EMPTY_SQUARE = 0,
    POINT_SOLID_SQUARE = 1,
    POINT_CROSS = 2, // diagonal cross
    POINT_PLUS = 3,
    POINT_EMPTY_CIRCLE = 4,
    POINT_SOLID_CIRCLE = 5,
    POINT_EMPTY_DIAMOND = 6,
    POINT_SOLID_DIAMOND = 7,
    POINT_EMPTY_TRIANGLE = 8,
    POINT_SOLID_TRIANGLE = 9,
    POINT_ASTERISK = 10, // plus and cross together
    POINT_DOT = 11,      // the point alone
};

inline constexpr int POINT_STYLE_COUNT = 12;
inline constexpr int MARKER_RADIUS = 2;

// Whether the marker of `style` covers the pixel (dx, dy) from its point,
// -MARKER_RADIUS..MARKER_RADIUS each way. A style outside 0..11 is drawn
// as POINT_DOT.
bool marker_covers(int style, int dx, int dy);

// Draws the marker of `style` centred on (x, y).
void draw_marker(Painter& painter, int x, int y, int style, uint8_t colour);

} // namespace gfx
