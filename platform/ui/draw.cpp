/*
 * Draws the toolkit's basic shapes through the context's painter. Colours arrive as int so that a
 * negative index can mean "leave these pixels alone"; once that is ruled out the index is narrowed
 * to the byte the painter takes. Edges lacking one colour and arrows are built from the line
 * helpers here, so the same rule holds for them line by line.
 */
#include "platform/ui/draw.h"

#include <algorithm>

namespace ui {

void put_pixel(PaintContext& ctx, int x, int y, int colour) {
    if (colour >= 0) {
        ctx.painter.set_pixel(x, y, static_cast<uint8_t>(colour));
    }
}

void fill_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (colour >= 0) {
        ctx.painter.fill_rect(r, static_cast<uint8_t>(colour));
    }
}

void hline(PaintContext& ctx, int x0, int x1, int y, int colour) {
    if (colour >= 0) {
        ctx.painter.draw_hline(x0, x1, y, static_cast<uint8_t>(colour));
    }
}

void vline(PaintContext& ctx, int x, int y0, int y1, int colour) {
    if (colour >= 0) {
        ctx.painter.draw_vline(x, y0, y1, static_cast<uint8_t>(colour));
    }
}

void frame_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (colour >= 0) {
        ctx.painter.draw_rect(r, static_cast<uint8_t>(colour));
    }
}

void edge_3d(PaintContext& ctx, const Rect& r, int light, int dark, bool raised, int thickness) {
    if (light < 0 || dark < 0) {
        // One half without a colour: draw the other half alone.
        int top_left = raised ? light : dark;
        int bottom_right = raised ? dark : light;
        // The painter's edge calls need both colours as bytes, so the rings are drawn here line by
        // line, each one pixel further in. The second pair of lines starts one pixel late, which
        // leaves the top-right and bottom-left corners to the top-left half.
        for (int i = 0; i < thickness; ++i) {
            const Rect q = grow(r, -i);
            hline(ctx, q.left, q.right - 1, q.top, top_left);
            vline(ctx, q.left, q.top, q.bottom - 1, top_left);
            hline(ctx, q.left + 1, q.right - 1, q.bottom - 1, bottom_right);
            vline(ctx, q.right - 1, q.top + 1, q.bottom - 1, bottom_right);
        }
        return;
    }
    auto l = static_cast<uint8_t>(light);
    auto d = static_cast<uint8_t>(dark);
    if (raised) {
        ctx.painter.draw_raised_edge(r, l, d, thickness);
    } else {
        ctx.painter.draw_sunken_edge(r, l, d, thickness);
    }
}

void dotted_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (colour >= 0) {
        ctx.painter.draw_dotted_rect(r, static_cast<uint8_t>(colour));
    }
}

void fill_circle(PaintContext& ctx, int cx, int cy, int radius, int colour) {
    if (colour >= 0) {
        ctx.painter.fill_circle(cx, cy, radius, static_cast<uint8_t>(colour));
    }
}

void circle(PaintContext& ctx, int cx, int cy, int radius, int colour) {
    if (colour >= 0) {
        ctx.painter.draw_circle(cx, cy, radius, static_cast<uint8_t>(colour));
    }
}

// A width of 9 in a height of 20 gives a head of 5 rows, 1, 3, 5, 7 and 9 pixels wide, starting 7
// rows below the top; a full-height shaft is 3 wide.
void arrow(PaintContext& ctx, const Rect& r, bool up, int colour, bool full_height) {
    int w = r.width();
    int head = std::min(r.height(), (w + 1) / 2);
    int h = full_height ? r.height() : head;
    int top = r.top + (r.height() - h) / 2;
    int cx = r.left + (w - 1) / 2;
    for (int i = 0; i < h; ++i) {
        // The head widens to the full width; below it a shaft a third as
        // wide runs on to the full height.
        int half = i < head ? i * (w / 2) / std::max(1, head - 1) : std::max(1, w / 6);
        int y = up ? top + i : top + h - 1 - i;
        hline(ctx, cx - half, cx + half, y, colour);
    }
}

void dim_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (colour < 0) {
        return;
    }
    const gfx::Point at = ctx.painter.translation();
    const Rect c = intersect(r, ctx.painter.clip());
    for (int y = c.top; y < c.bottom; ++y) {
        // Starts each row on a pixel whose screen x + y is even. Untranslated, with c.left 3, row
        // 2 starts at 4 and row 3 at 3.
        for (int x = c.left + ((c.left + at.x + y + at.y) & 1); x < c.right; x += 2) {
            ctx.painter.set_pixel(x, y, static_cast<uint8_t>(colour));
        }
    }
}

} // namespace ui
