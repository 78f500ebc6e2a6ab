/*
 * Compares a palette framebuffer with a stored PNG by turning both into 24-bit colour, so two
 * different palette indices of the same colour count as equal. In update mode the frame is written
 * to the path and nothing is compared.
 */
#include "tests/gfx/golden_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/gfx/png.h"
#include "tests/scratch_path.h"

namespace golden {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

} // namespace

// Only the first character counts, so "1" and "10" turn updating on, while "0", an empty value or
// no variable leaves it off.
bool updating() {
    const char* update = std::getenv("DRAVIK_UPDATE_GOLDEN");
    return update != nullptr && *update == '1';
}

void expect_matches_stored(const gfx::Framebuffer& frame, const std::string& path) {
    if (updating()) {
        ASSERT_EQ(gfx::write_png(frame, path.c_str()), 0) << path;
        return;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> stored(IMG_Load(path.c_str()));
    ASSERT_TRUE(stored) << "cannot read " << path;
    // The PNG may load in another pixel layout; converting gives one 32-bit 0xRRGGBB word per
    // pixel. The size checks below must precede the loop, or it could read outside the surface.
    std::unique_ptr<SDL_Surface, SurfaceFree> rgb(
        SDL_ConvertSurfaceFormat(stored.get(), SDL_PIXELFORMAT_RGB888, 0));
    ASSERT_TRUE(rgb);
    ASSERT_EQ(rgb->w, frame.width);
    ASSERT_EQ(rgb->h, frame.height);
    int differing = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = 0; y < frame.height; ++y) {
        // Rows are found by pitch, in bytes, because a surface row may be padded beyond its
        // pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch);
        for (int x = 0; x < frame.width; ++x) {
            const gfx::Rgb& c = frame.palette[frame.at(x, y)];
            const uint32_t want = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
            if ((row[x] & 0xFFFFFF) != want) {
                if (differing++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
        }
    }
    if (differing > 0) {
        // The name keeps only the file's stem: a/panel.png gives panel.actual.png in the scratch
        // place, leaving the stored image untouched.
        const std::string got =
            scratch_path(std::filesystem::path(path).stem().string() + ".actual.png");
        gfx::write_png(frame, got.c_str());
        ADD_FAILURE() << differing << " pixels differ, the first at (" << first_x << "," << first_y
                      << "); the drawn image is in " << got
                      << " (after a deliberate change of the look, run with "
                         "DRAVIK_UPDATE_GOLDEN=1 and commit the new image)";
    }
}

} // namespace golden
