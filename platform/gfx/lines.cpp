/*
 * Draws styled lines by cutting them first and walking what is left. draw_styled_line moves the
 * ends to framebuffer pixels, has clip_line shorten them, and asks line_style_draws about each
 * walked pixel.
 */
#include "platform/gfx/lines.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/raster.h"

namespace gfx {

bool line_style_draws(int16_t line_style, int step) {
    switch (line_style) {
    case LINE_DASHED:
        return step % 8 < 5;
    case LINE_DOTTED:
        return step % 2 == 0;
    // A period of ten: five drawn, two blank, one drawn, two blank.
    case LINE_DASH_DOT: {
        const int k = step % 10;
        return k < 5 || k == 7;
    }
    default:
        return true;
    }
}

// Liang-Barsky, in reals, so that far ends cannot overflow.
bool clip_line(int& x0, int& y0, int& x1, int& y1, const Rect& r) {
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x0) - r.left, static_cast<double>(r.right - 1) - x0,
                         static_cast<double>(y0) - r.top, static_cast<double>(r.bottom - 1) - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly outside it or not limited
        // by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double ratio = q[i] / p[i];
        // A negative p enters the rectangle and raises t0; a positive one leaves it and lowers t1.
        // From x = -10 to 10 with columns 0..9, t0 is 10/20 and t1 is 19/20, giving x = 0 and 9.
        if (p[i] < 0.0) {
            t0 = std::max(t0, ratio);
        } else {
            t1 = std::min(t1, ratio);
        }
        if (t0 > t1) {
            return false;
        }
    }
    // All four are worked out before any is stored, since the far end is also measured from the
    // old x0 and y0.
    const int nx0 = static_cast<int>(std::lround(x0 + t0 * dx));
    const int ny0 = static_cast<int>(std::lround(y0 + t0 * dy));
    const int nx1 = static_cast<int>(std::lround(x0 + t1 * dx));
    const int ny1 = static_cast<int>(std::lround(y0 + t1 * dy));
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

void draw_styled_line(Painter& painter, int x0, int y0, int x1, int y1, uint8_t colour,
                      int16_t line_style, bool thick) {
    // Cut in framebuffer pixels, so that where the cut ends round to does
    // not depend on the painter's translation.
    const Point at = painter.translation();
    const Rect c = painter.clip().translated(at.x, at.y);
    x0 += at.x;
    x1 += at.x;
    y0 += at.y;
    y1 += at.y;
    if (!clip_line(x0, y0, x1, y1, {c.left - 2, c.top - 2, c.right + 1, c.bottom + 1})) {
        return;
    }
    int step = 0;
    walk_line(x0 - at.x, y0 - at.y, x1 - at.x, y1 - at.y, [&](int x, int y) {
        // step advances on blank pixels too, or the pattern would stall at its first gap.
        if (line_style_draws(line_style, step++)) {
            if (thick) {
                painter.fill_rect({x - 1, y - 1, x + 2, y + 2}, colour);
            } else {
                painter.set_pixel(x, y, colour);
            }
        }
    });
}

} // namespace gfx
