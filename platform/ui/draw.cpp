#include "platform/ui/draw.h"

#include <algorithm>

namespace ui {

void put_pixel(PaintContext& ctx, int x, int y, int colour) {
    if (colour < 0 || !ctx.clip.contains(x, y) || x < 0 || y < 0 || x >= ctx.frame.width ||
        y >= ctx.frame.height) {
        return;
    }
    ctx.frame.at(x, y) = static_cast<uint8_t>(colour);
}

void fill_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (colour < 0) {
        return;
    }
    Rect c = intersect(intersect(r, ctx.clip), {0, 0, ctx.frame.width, ctx.frame.height});
    for (int y = c.top; y < c.bottom; ++y) {
        uint8_t* row = ctx.frame.pixels.data() + static_cast<size_t>(y) * ctx.frame.width;
        std::fill(row + c.left, row + c.right, static_cast<uint8_t>(colour));
    }
}

void hline(PaintContext& ctx, int x0, int x1, int y, int colour) {
    if (x1 < x0) {
        std::swap(x0, x1);
    }
    fill_rect(ctx, {x0, y, x1 + 1, y + 1}, colour);
}

void vline(PaintContext& ctx, int x, int y0, int y1, int colour) {
    if (y1 < y0) {
        std::swap(y0, y1);
    }
    fill_rect(ctx, {x, y0, x + 1, y1 + 1}, colour);
}

void frame_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (r.empty()) {
        return;
    }
    hline(ctx, r.left, r.right - 1, r.top, colour);
    hline(ctx, r.left, r.right - 1, r.bottom - 1, colour);
    vline(ctx, r.left, r.top, r.bottom - 1, colour);
    vline(ctx, r.right - 1, r.top, r.bottom - 1, colour);
}

void edge_3d(PaintContext& ctx, const Rect& r, int light, int dark, bool raised) {
    if (r.empty()) {
        return;
    }
    int top_left = raised ? light : dark;
    int bottom_right = raised ? dark : light;
    hline(ctx, r.left, r.right - 1, r.top, top_left);
    vline(ctx, r.left, r.top, r.bottom - 1, top_left);
    hline(ctx, r.left + 1, r.right - 1, r.bottom - 1, bottom_right);
    vline(ctx, r.right - 1, r.top + 1, r.bottom - 1, bottom_right);
}

void dotted_rect(PaintContext& ctx, const Rect& r, int colour) {
    if (r.empty()) {
        return;
    }
    for (int x = r.left; x < r.right; x += 2) {
        put_pixel(ctx, x, r.top, colour);
        put_pixel(ctx, x, r.bottom - 1, colour);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        put_pixel(ctx, r.left, y, colour);
        put_pixel(ctx, r.right - 1, y, colour);
    }
}

void fill_circle(PaintContext& ctx, int cx, int cy, int radius, int colour) {
    for (int dy = -radius; dy <= radius; ++dy) {
        int dx = 0;
        while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius) {
            ++dx;
        }
        hline(ctx, cx - dx, cx + dx, cy + dy, colour);
    }
}

void circle(PaintContext& ctx, int cx, int cy, int radius, int colour) {
    // Midpoint circle.
    int x = radius;
    int y = 0;
    int err = 1 - radius;
    while (x >= y) {
        const int pts[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                               {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : pts) {
            put_pixel(ctx, cx + p[0], cy + p[1], colour);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

void arrow(PaintContext& ctx, const Rect& r, bool up, int colour) {
    int w = r.width();
    int h = std::min(r.height(), (w + 1) / 2);
    int top = r.top + (r.height() - h) / 2;
    int cx = r.left + (w - 1) / 2;
    for (int i = 0; i < h; ++i) {
        int half = i * (w / 2) / std::max(1, h - 1);
        int y = up ? top + i : top + h - 1 - i;
        hline(ctx, cx - half, cx + half, y, colour);
    }
}

void set_default_palette(gfx::Framebuffer& frame) {
    static constexpr gfx::Rgb base[16] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (size_t i = 0; i < frame.palette.size(); ++i) {
        if (i < 16) {
            frame.palette[i] = base[i];
        } else {
            // A grey ramp for the remaining entries of 256-colour modes.
            auto v = static_cast<uint8_t>(i);
            frame.palette[i] = {v, v, v};
        }
    }
}

} // namespace ui
