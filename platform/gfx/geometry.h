#pragma once
// Points and rectangles in framebuffer pixels. Right and bottom are
// exclusive, so a rectangle's width is right - left.

#include <algorithm>

namespace gfx {

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // The rectangle shrunk by `by` pixels on every side (grown when negative).
    Rect shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
};

// The common part of two rectangles; the empty rectangle {} when they do
// not meet.
inline Rect intersect(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

} // namespace gfx
