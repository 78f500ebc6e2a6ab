#pragma once
// Colour values, as resource files store them and the toolkit draws them.
//
// A colour value is 16 bits: the low byte is the colour index used on a
// colour display, the high byte the index used on a monochrome display.

#include <cstdint>

namespace common {

using Colour = uint16_t;

// "No colour": that part is not drawn.
inline constexpr Colour NO_COLOUR = 0x1000;

// A plain colour index as the toolkit stores it (white on monochrome).
inline constexpr Colour plain_colour(uint8_t index) {
    return static_cast<Colour>(0x0F00 | index);
}

// Whether a display of that many colours uses the values' high byte.
inline constexpr bool is_monochrome(int display_colours) {
    return display_colours <= 2;
}

// The palette index a colour value draws with on a display of
// `display_colours` colours (2, 16 or 256); -1 for NO_COLOUR. A monochrome
// palette shows every index but 0 as white; a 16-colour display has only the
// low 16 indices.
inline constexpr int colour_index(Colour value, int display_colours) {
    if (value == NO_COLOUR) {
        return -1;
    }
    const int index = is_monochrome(display_colours) ? (value >> 8) & 0xFF : value & 0xFF;
    return display_colours == 16 ? index & 0x0F : index;
}

} // namespace common
