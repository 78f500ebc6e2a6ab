/*
 * Draws lines, shapes, text and images into an indexed framebuffer. Callers use local coordinates,
 * which the offset in state_ turns into framebuffer coordinates; the clip is stored in framebuffer
 * coordinates, so a later translate does not move it. set_pixel and fill_rect add the offset,
 * while plot and fill_abs expect it to be added already, so mixing them up would shift a drawing
 * twice or not at all. Slanted lines, text and images work out the visible area themselves and
 * write the pixels directly.
 */
#include "platform/gfx/painter.h"

#include <algorithm>

#include "platform/gfx/palette.h"
#include "platform/gfx/raster.h"

namespace gfx {

Painter::Painter(Framebuffer& target, bool monochrome) : target_(target), monochrome_(monochrome) {
    state_.clip = {0, 0, target.width, target.height};
}

// Offsets add up: 10 and then 5 moves the origin by 15.
void Painter::translate(int dx, int dy) {
    state_.dx += dx;
    state_.dy += dy;
}

// Can only make the clip smaller; restore brings back the larger one that was saved.
void Painter::clip_to(const Rect& r) {
    state_.clip = intersect(state_.clip, r.translated(state_.dx, state_.dy));
}

// Takes the offset off again, so a stored left edge of 30 with an offset of 10 is reported as 20.
Rect Painter::clip() const {
    return state_.clip.translated(-state_.dx, -state_.dy);
}

// The first IN_PLACE levels go into stack_ and deeper ones into deeper_, with depth_ counting
// both. restore lowers depth_ before it chooses, so it reads the place that the matching save
// wrote.
void Painter::save() {
    if (depth_ < IN_PLACE) {
        stack_[static_cast<size_t>(depth_)] = state_;
    } else {
        deeper_.push_back(state_);
    }
    ++depth_;
}

void Painter::restore() {
    // A restore without a matching save does nothing.
    if (depth_ == 0) {
        return;
    }
    --depth_;
    if (depth_ < IN_PLACE) {
        state_ = stack_[static_cast<size_t>(depth_)];
    } else {
        state_ = deeper_.back();
        deeper_.pop_back();
    }
}

void Painter::plot(int x, int y, uint8_t colour) {
    // The framebuffer's bounds are tested besides the clip, which took its size only once, in the
    // constructor.
    if (state_.clip.contains(x, y) && x >= 0 && y >= 0 && x < target_.width && y < target_.height) {
        target_.at(x, y) = colour;
    }
}

// Takes framebuffer coordinates. After the intersections every row and column lies inside the
// pixels, so the loop needs no test of its own.
void Painter::fill_abs(Rect r, uint8_t colour) {
    r = intersect(intersect(r, state_.clip), {0, 0, target_.width, target_.height});
    if (r.empty()) {
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = target_.pixels.data() + static_cast<size_t>(y) * target_.width;
        std::fill(row + r.left, row + r.right, colour);
    }
}

void Painter::set_pixel(int x, int y, uint8_t colour) {
    plot(x + state_.dx, y + state_.dy, colour);
}

void Painter::draw_line(int x0, int y0, int x1, int y1, uint8_t colour) {
    x0 += state_.dx;
    x1 += state_.dx;
    y0 += state_.dy;
    y1 += state_.dy;
    // Both ends belong to the line but a Rect's right edge is exclusive, hence the + 1: from x 3
    // to 7 fills 3 up to 8, five pixels.
    if (y0 == y1) {
        fill_abs({std::min(x0, x1), y0, std::max(x0, x1) + 1, y0 + 1}, colour);
        return;
    }
    if (x0 == x1) {
        fill_abs({x0, std::min(y0, y1), x0 + 1, std::max(y0, y1) + 1}, colour);
        return;
    }
    // Skips the walk when the line's bounding box misses the visible area. A line that passes may
    // still miss it, so each point is tested again before it is written.
    const Rect c = intersect(state_.clip, {0, 0, target_.width, target_.height});
    if (c.empty() || std::max(x0, x1) < c.left || std::min(x0, x1) >= c.right ||
        std::max(y0, y1) < c.top || std::min(y0, y1) >= c.bottom) {
        return;
    }
    // A line partly outside still steps through every point; the longest
    // line the toolkit draws spans the screen, so that is cheap.
    uint8_t* const pixels = target_.pixels.data();
    const size_t stride = static_cast<size_t>(target_.width);
    walk_line(x0, y0, x1, y1, [&](int x, int y) {
        if (c.contains(x, y)) {
            pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = colour;
        }
    });
}

void Painter::draw_hline(int x0, int x1, int y, uint8_t colour) {
    if (x1 < x0) {
        std::swap(x0, x1);
    }
    fill_rect({x0, y, x1 + 1, y + 1}, colour);
}

void Painter::draw_vline(int x, int y0, int y1, uint8_t colour) {
    if (y1 < y0) {
        std::swap(y0, y1);
    }
    fill_rect({x, y0, x + 1, y1 + 1}, colour);
}

// The corners are drawn twice, in the same colour. The sides sit at right - 1 and bottom - 1
// because those edges are exclusive.
void Painter::draw_rect(const Rect& r, uint8_t colour) {
    if (r.empty()) {
        return;
    }
    draw_hline(r.left, r.right - 1, r.top, colour);
    draw_hline(r.left, r.right - 1, r.bottom - 1, colour);
    draw_vline(r.left, r.top, r.bottom - 1, colour);
    draw_vline(r.right - 1, r.top, r.bottom - 1, colour);
}

void Painter::fill_rect(const Rect& r, uint8_t colour) {
    fill_abs(r.translated(state_.dx, state_.dy), colour);
}

void Painter::draw_dotted_rect(const Rect& r, uint8_t colour) {
    if (r.empty()) {
        return;
    }
    // The dots follow the outline, so corners stay in step on every side.
    for (int x = r.left; x < r.right; x += 2) {
        set_pixel(x, r.top, colour);
    }
    // Every dot lies at an even number of steps from the top left corner. With width 4 the top has
    // dots at 0 and 2, and the right column is step 3, so its dots start one row down; with width
    // 5 they start at the corner.
    int phase = (r.width() - 1) % 2;
    for (int y = r.top + phase; y < r.bottom; y += 2) {
        set_pixel(r.right - 1, y, colour);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        set_pixel(r.left, y, colour);
    }
    phase = (r.height() - 1) % 2;
    for (int x = r.left + phase; x < r.right; x += 2) {
        set_pixel(x, r.bottom - 1, colour);
    }
}

namespace {
// Draws one ring per pixel of thickness, each a pixel further in, until no area is left. The top
// right and bottom left corners take the top_left colour, as the other two sides start one pixel
// later.
void edge(Painter& p, const Rect& r, uint8_t top_left, uint8_t bottom_right, int thickness) {
    for (int i = 0; i < thickness; ++i) {
        Rect q = r.shrunk(i);
        if (q.empty()) {
            return;
        }
        p.draw_hline(q.left, q.right - 1, q.top, top_left);
        p.draw_vline(q.left, q.top, q.bottom - 1, top_left);
        // With a single row, the bottom line would paint over the top one; the width test does the
        // same for a single column.
        if (q.height() > 1) {
            p.draw_hline(q.left + 1, q.right - 1, q.bottom - 1, bottom_right);
        }
        if (q.width() > 1) {
            p.draw_vline(q.right - 1, q.top + 1, q.bottom - 1, bottom_right);
        }
    }
}
} // namespace

void Painter::draw_raised_edge(const Rect& r, uint8_t light, uint8_t dark, int thickness) {
    edge(*this, r, light, dark, thickness);
}

void Painter::draw_sunken_edge(const Rect& r, uint8_t light, uint8_t dark, int thickness) {
    edge(*this, r, dark, light, thickness);
}

void Painter::draw_circle(int cx, int cy, int radius, uint8_t colour) {
    if (radius < 0) {
        return;
    }
    walk_circle_octant(radius, [&](int x, int y) {
        // The walk gives one eighth of the circle; swapping and negating x and y mirrors each
        // point into the other seven.
        const int pts[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                               {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& pt : pts) {
            set_pixel(cx + pt[0], cy + pt[1], colour);
        }
    });
}

void Painter::fill_circle(int cx, int cy, int radius, uint8_t colour) {
    if (radius < 0) {
        return;
    }
    // Each point gives four rows: (3, 1) fills cy - 1 and cy + 1 from cx - 3 to cx + 3, and cy - 3
    // and cy + 3 from cx - 1 to cx + 1.
    walk_circle_octant(radius, [&](int x, int y) {
        draw_hline(cx - x, cx + x, cy + y, colour);
        draw_hline(cx - x, cx + x, cy - y, colour);
        draw_hline(cx - y, cx + y, cy + x, colour);
        draw_hline(cx - y, cx + y, cy - x, colour);
    });
}

// Returns the advance of the whole text, clipped or not, so it equals font.text_width(text).
int Painter::draw_text(int x, int y, std::string_view text, const Font& font, uint8_t colour) {
    const int start = x;
    const int ax = state_.dx;
    const int ay = state_.dy;
    const Rect c = intersect(state_.clip, {0, 0, target_.width, target_.height});
    for (char ch : text) {
        auto code = static_cast<uint8_t>(ch);
        int bpr = 0;
        int w = 0;
        auto rows = font.glyph_rows(code, bpr, w);
        int gx = x + ax;
        int gy = y + ay;
        if (!rows.empty() && gx + w > c.left && gx < c.right && gy + font.height() > c.top &&
            gy < c.bottom) {
            // Limits the loops to the visible part of the glyph: with the clip's left edge at 10
            // and the glyph at 7, columns start at 3.
            int row0 = std::max(0, c.top - gy);
            int row1 = std::min(font.height(), c.bottom - gy);
            int col0 = std::max(0, c.left - gx);
            int col1 = std::min(w, c.right - gx);
            for (int r = row0; r < row1; ++r) {
                const uint8_t* bits = rows.data() + static_cast<size_t>(r * bpr);
                uint8_t* dst = target_.pixels.data() + static_cast<size_t>(gy + r) * target_.width;
                for (int col = col0; col < col1; ++col) {
                    if (bits[col >> 3] & (0x80 >> (col & 7))) {
                        dst[gx + col] = colour;
                    }
                }
            }
        }
        x += font.char_width(code);
    }
    return x - start;
}

// `indices` must hold width * height bytes without padding between rows. A `transparent` outside
// 0..255, such as -1, matches no pixel, so all are copied.
void Painter::blit(int x, int y, int width, int height, const uint8_t* indices, int transparent) {
    if (indices == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const int ox = x + state_.dx;
    const int oy = y + state_.dy;
    const Rect c = intersect(intersect(state_.clip, {0, 0, target_.width, target_.height}),
                             {ox, oy, ox + width, oy + height});
    for (int py = c.top; py < c.bottom; ++py) {
        // Rows cut off at the top are skipped in the source too: with oy at -4 and the clip at 0,
        // the first row read is 4.
        const uint8_t* src = indices + static_cast<size_t>(py - oy) * width;
        uint8_t* dst = target_.pixels.data() + static_cast<size_t>(py) * target_.width;
        for (int px = c.left; px < c.right; ++px) {
            uint8_t v = src[px - ox];
            if (v != transparent) {
                dst[px] = v;
            }
        }
    }
}

} // namespace gfx
