#pragma once
// Pictures of small framebuffers for exact-pixel checks: one string per
// row, '.' for index 0 and the hex digit of the index otherwise.

#include <string>
#include <vector>

#include "platform/gfx/framebuffer.h"
#include "platform/gfx/palette.h"

namespace gfx_test {

inline gfx::Framebuffer small_frame(int width, int height) {
    gfx::Framebuffer f;
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<size_t>(width) * height, 0);
    f.palette = gfx::palette_for(16);
    return f;
}

inline std::vector<std::string> art(const gfx::Framebuffer& f) {
    static const char digits[] = "0123456789ABCDEF";
    std::vector<std::string> rows;
    for (int y = 0; y < f.height; ++y) {
        std::string row;
        for (int x = 0; x < f.width; ++x) {
            uint8_t v = f.at(x, y);
            row += v == 0 ? '.' : v < 16 ? digits[v] : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace gfx_test
