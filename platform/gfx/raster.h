#pragma once
// The pixel walks of lines and circles, shared by the painter and the
// graph's styled lines.

#include <cstdlib>

namespace gfx {

// Calls `visit(x, y)` for every point of the line from (x0, y0) to (x1, y1),
// both ends included, in order from the start.
template <typename Visit> void walk_line(int x0, int y0, int x1, int y1, Visit&& visit) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Calls `visit(x, y)` for each step of one octant of a circle of `radius`
// about the origin (x >= y >= 0); the other octants are its mirror images.
template <typename Visit> void walk_circle_octant(int radius, Visit&& visit) {
    int x = radius;
    int y = 0;
    int err = 1 - radius;
    while (x >= y) {
        visit(x, y);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

} // namespace gfx
