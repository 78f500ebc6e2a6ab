#pragma once
// Reading PNG files back in tests with a reader that is not ours: SDL_image
// (libpng) on Linux, the Windows Imaging Component on Windows.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/framebuffer.h"

namespace png_reader {

struct Picture {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;        // as the file stores its pixels (8: indexed)
    bool has_palette = false;      // an indexed picture
    std::vector<gfx::Rgb> palette; // its colours, when it has a palette
    std::vector<uint8_t> indices;  // an indexed picture's pixels, row by row
    std::vector<uint8_t> rgba;     // every picture's pixels, 4 bytes each
};

// True with `out` filled, or false with the reader's reason in `error`.
bool read(const std::string& path, Picture& out, std::string& error);

} // namespace png_reader
