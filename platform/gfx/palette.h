#pragma once
// Palettes and colour values.
//
// A colour value is 16 bits: the low byte is the colour index used on a
// colour display, the high byte the index used on a monochrome display.
// The value 0x1000 means "no colour": that part is not drawn. Colours given
// as a plain index are stored as 0x0F00 | index (white on monochrome).

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gfx/framebuffer.h"
#include "uir/display_modes.h"

namespace gfx {

inline constexpr uint16_t COLOUR_NONE = 0x1000;

// The index that `value` draws with, or nullopt for COLOUR_NONE.
std::optional<uint8_t> resolve_colour(uint16_t value, bool monochrome);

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

// Whether colour values on this display use their high byte.
inline bool is_monochrome(const uir::DisplayMode& mode) {
    return mode.colours <= 2;
}

// A cleared framebuffer of the mode's size, colour count and palette.
Framebuffer make_framebuffer(const uir::DisplayMode& mode);

// The palette index nearest to `colour` among the first `count` entries of
// `palette` (squared distance; the lowest index wins a tie).
uint8_t nearest_index(const std::array<Rgb, 256>& palette, int count, Rgb colour);

} // namespace gfx
