/*
 * Checks the standard palettes, the framebuffer made for a display mode and the search for the
 * nearest colour. The tests share no state; each asks the palette functions anew and compares
 * single entries or channels with known values.
 */
#include "platform/gfx/palette.h"

#include "common/colour.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, TwoHundredFiftySixColoursBeginWithTheStandardSixteen) {
    auto p = gfx::standard_palette_256();
    const auto& base = gfx::standard_palette_16();
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(p[i].r, base[i].r);
        EXPECT_EQ(p[i].g, base[i].g);
        EXPECT_EQ(p[i].b, base[i].b);
    }
    // The rest are distinct from black, so indices above 15 show something.
    int black = 0;
    for (size_t i = 16; i < 256; ++i) {
        // The comparison adds 0 or 1, so this counts black entries among the later 240; one is
        // tolerated.
        black += p[i].r == 0 && p[i].g == 0 && p[i].b == 0;
    }
    EXPECT_LE(black, 1);
    EXPECT_EQ(base[gfx::WHITE].g, 0xFF);
    EXPECT_EQ(base[gfx::BROWN].g, 0x55);
}

TEST(Palette, FramebufferTakesTheModesSizeAndColours) {
    for (int id : {72, 79, 99, 8}) {
        const common::DisplayMode* m = common::find_display_mode(id);
        ASSERT_NE(m, nullptr);
        auto f = gfx::make_framebuffer(*m);
        EXPECT_EQ(f.width, m->width);
        EXPECT_EQ(f.height, m->height);
        EXPECT_EQ(f.colours, m->colours);
        EXPECT_EQ(f.pixels.size(), static_cast<size_t>(m->width) * m->height);
        // Index 15 is white on every display; index 1 is blue only in colour.
        EXPECT_EQ(f.palette[15].r, 0xFF);
        EXPECT_EQ(f.palette[1].r, common::is_monochrome(m->colours) ? 0xFF : 0x00);
    }
}

TEST(Palette, NearestIndexPicksTheClosestAmongTheShownColours) {
    auto p = gfx::palette_for(16);
    EXPECT_EQ(gfx::nearest_index(p, 16, {0xF0, 0xF0, 0xF0}), gfx::WHITE);
    EXPECT_EQ(gfx::nearest_index(p, 16, {0x00, 0x00, 0xB0}), gfx::BLUE);
    // The same blue that gives BLUE among sixteen colours must give BLACK when two are shown, so
    // the count has to limit the search.
    EXPECT_EQ(gfx::nearest_index(gfx::palette_for(2), 2, {0x00, 0x00, 0xB0}), gfx::BLACK);
    auto p256 = gfx::palette_for(256);
    // Just a lower bound is checked: for this purple some entry from 16 on must beat the whole
    // standard sixteen.
    EXPECT_GE(gfx::nearest_index(p256, 256, {0x87, 0x00, 0xD7}), 16);
}

} // namespace
