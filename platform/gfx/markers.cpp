#include "platform/gfx/markers.h"

#include <cstdlib>

namespace gfx {

bool marker_covers(int style, int dx, int dy) {
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (ax > MARKER_RADIUS || ay > MARKER_RADIUS) {
        return false;
    }
    const int r = MARKER_RADIUS;
    const int d2 = dx * dx + dy * dy;
    // Half-width of the triangle's row: a point on top widening to the base.
    const int half = (dy + r + 1) / 2;
    switch (style) {
    case POINT_EMPTY_SQUARE:
        return ax == r || ay == r;
    case POINT_SOLID_SQUARE:
        return true;
    case POINT_CROSS:
        return ax == ay;
    case POINT_PLUS:
        return dx == 0 || dy == 0;
    case POINT_EMPTY_CIRCLE:
        return d2 >= r * r && d2 <= r * r + 1;
    case POINT_SOLID_CIRCLE:
        return d2 <= r * r + 1;
    case POINT_EMPTY_DIAMOND:
        return ax + ay == r;
    case POINT_SOLID_DIAMOND:
        return ax + ay <= r;
    case POINT_EMPTY_TRIANGLE:
        return ax == half || (dy == r && ax <= half);
    case POINT_SOLID_TRIANGLE:
        return ax <= half;
    case POINT_ASTERISK:
        return dx == 0 || dy == 0 || ax == ay;
    default:
        return dx == 0 && dy == 0;
    }
}

void draw_marker(Painter& painter, int x, int y, int style, uint8_t colour) {
    for (int dy = -MARKER_RADIUS; dy <= MARKER_RADIUS; ++dy) {
        for (int dx = -MARKER_RADIUS; dx <= MARKER_RADIUS; ++dx) {
            if (marker_covers(style, dx, dy)) {
                painter.set_pixel(x + dx, y + dy, colour);
            }
        }
    }
}

} // namespace gfx
