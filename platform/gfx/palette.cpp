/*
 * Builds the colour tables a framebuffer is shown with and finds the table entry closest to a
 * given colour. The 256-entry table starts from the 16 fixed colours, palette_for adapts it to the
 * display's colour count, and make_framebuffer stores the result beside zeroed pixels. No function
 * here keeps changing state, so the calls may come in any order.
 */
#include "platform/gfx/palette.h"

#include "common/colour.h"

namespace gfx {

const std::array<Rgb, 16>& standard_palette_16() {
    static constexpr std::array<Rgb, 16> palette = {{
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0xAA},
        {0x00, 0xAA, 0x00},
        {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00},
        {0xAA, 0x00, 0xAA},
        {0xAA, 0x55, 0x00},
        {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55},
        {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55},
        {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55},
        {0xFF, 0xFF, 0xFF},
    }};
    return palette;
}

std::array<Rgb, 256> standard_palette_256() {
    std::array<Rgb, 256> p{};
    const auto& base = standard_palette_16();
    for (size_t i = 0; i < base.size(); ++i) {
        p[i] = base[i];
    }
    static constexpr uint8_t levels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
    // After the loops entry 16 + 36r + 6g + b holds the cube colour: r = 1, g = 2, b = 3 gives
    // entry 67, {0x5F, 0x87, 0xAF}.
    size_t i = 16;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                p[i++] = {levels[r], levels[g], levels[b]};
            }
        }
    }
    // The cube leaves i at 232, so k runs from 0 to 23 and the greys from 8 to 238, which still
    // fits a byte.
    for (int k = 0; i < 256; ++i, ++k) {
        auto v = static_cast<uint8_t>(8 + 10 * k);
        p[i] = {v, v, v};
    }
    return p;
}

std::array<Rgb, 256> palette_for(int colours) {
    if (common::is_monochrome(colours)) {
        std::array<Rgb, 256> p{};
        for (size_t i = 1; i < p.size(); ++i) {
            p[i] = {0xFF, 0xFF, 0xFF};
        }
        return p;
    }
    std::array<Rgb, 256> p = standard_palette_256();
    if (colours <= 16) {
        // Indices above 15 cannot be shown; repeat the 16 colours so a stray
        // index still draws something sensible.
        for (size_t i = 16; i < p.size(); ++i) {
            p[i] = p[i % 16];
        }
    }
    return p;
}

Framebuffer make_framebuffer(const common::DisplayMode& mode) {
    Framebuffer f;
    f.width = mode.width;
    f.height = mode.height;
    f.colours = mode.colours;
    f.pixels.assign(static_cast<size_t>(mode.width) * static_cast<size_t>(mode.height), 0);
    f.palette = palette_for(mode.colours);
    return f;
}

uint8_t nearest_index(const std::array<Rgb, 256>& palette, int count, Rgb colour) {
    int best = 0;
    // Negative means no entry has been compared yet, so entry 0 is taken whatever its distance;
    // the strict less-than below then keeps the earlier of two equals.
    long best_distance = -1;
    if (count < 1) {
        count = 1;
    }
    if (count > 256) {
        count = 256;
    }
    for (int i = 0; i < count; ++i) {
        const Rgb& p = palette[static_cast<size_t>(i)];
        long dr = long{p.r} - colour.r;
        long dg = long{p.g} - colour.g;
        long db = long{p.b} - colour.b;
        long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

} // namespace gfx
