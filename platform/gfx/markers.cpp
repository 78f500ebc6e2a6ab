/*
 * Decides by formula which pixels of a small square each marker style covers, and draws markers
 * from masks built with it. marker_covers holds the shapes; draw_marker reads only the stored
 * masks.
 */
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
        // Squared distances 4 and 5 form the ring: (2, 0) and (2, 1) are on it, while the corner
        // (2, 2) at 8 is not.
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

namespace {
constexpr int SIDE = 2 * MARKER_RADIUS + 1;

// Each style's pixels, worked out once: graphs draw hundreds of markers.
struct MarkerMasks {
    // Indexed by style, row and column; the offsets are shifted by MARKER_RADIUS so that -2..2
    // becomes 0..4.
    bool covers[POINT_STYLE_COUNT][SIDE][SIDE] = {};
    MarkerMasks() {
        for (int s = 0; s < POINT_STYLE_COUNT; ++s) {
            for (int dy = 0; dy < SIDE; ++dy) {
                for (int dx = 0; dx < SIDE; ++dx) {
                    covers[s][dy][dx] = marker_covers(s, dx - MARKER_RADIUS, dy - MARKER_RADIUS);
                }
            }
        }
    }
};
} // namespace

void draw_marker(Painter& painter, int x, int y, int style, uint8_t colour) {
    // Built on the first call and shared by all later ones.
    static const MarkerMasks masks;
    // Must come before the lookup, as style indexes the array.
    if (style < 0 || style >= POINT_STYLE_COUNT) {
        style = POINT_DOT;
    }
    const auto& mask = masks.covers[style];
    for (int dy = 0; dy < SIDE; ++dy) {
        for (int dx = 0; dx < SIDE; ++dx) {
            if (mask[dy][dx]) {
                painter.set_pixel(x + dx - MARKER_RADIUS, y + dy - MARKER_RADIUS, colour);
            }
        }
    }
}

} // namespace gfx
