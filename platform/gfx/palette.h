#pragma once
// Palettes. Colour values and the index each draws with are
// common/colour.h's.

#include <array>
#include <cstdint>

#include "common/display_modes.h"
#include "platform/gfx/framebuffer.h"

namespace gfx {

// Index names of the standard 16-colour PC palette.
enum StandardColour : uint8_t {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHT_GREY = 7,
    DARK_GREY = 8,
    LIGHT_BLUE = 9,
    LIGHT_GREEN = 10,
    LIGHT_CYAN = 11,
    LIGHT_RED = 12,
    LIGHT_MAGENTA = 13,
    YELLOW = 14,
    WHITE = 15,
};

// The standard 16-colour PC palette.
const std::array<Rgb, 16>& standard_palette_16();

// A 256-colour palette whose first 16 entries are the standard ones,
// followed by a 6x6x6 colour cube (16..231) and a grey ramp (232..255).
std::array<Rgb, 256> standard_palette_256();

// The palette of a display with `colours` colours (2, 16 or 256). On a
// 2-colour display index 0 is black and every other index white.
std::array<Rgb, 256> palette_for(int colours);

// A cleared framebuffer of the mode's size, colour count and palette.
Framebuffer make_framebuffer(const common::DisplayMode& mode);

// The palette index nearest to `colour` among the first `count` entries of
// `palette` (squared distance; the lowest index wins a tie).
uint8_t nearest_index(const std::array<Rgb, 256>& palette, int count, Rgb colour);

} // namespace gfx
