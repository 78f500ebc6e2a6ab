#pragma once
// An 8-bit indexed framebuffer: the screen of the display mode in use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct Framebuffer {
    int width = 0;
    int height = 0;
    int colours = 16;            // 2, 16 or 256: how many palette entries the mode shows
    std::vector<uint8_t> pixels; // width * height colour indices, row by row
    std::array<Rgb, 256> palette{};

    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace gfx
