/*
 * Compares a drawn framebuffer with a stored PNG, or rewrites that PNG when the environment asks
 * for it. In a comparing run the stored size is checked first, then each frame index is looked up
 * in the frame's palette and compared by colour. When pixels differ, the drawn frame is saved as a
 * scratch file and a single failure reports the count and the first position.
 */
#include "tests/gfx/golden_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/png.h"
#include "tests/gfx/png_reader.h"
#include "tests/scratch_path.h"

namespace golden {

bool updating() {
    const char* update = std::getenv("DRAVIK_UPDATE_GOLDEN");
    // Just the first character counts: "1" and "10" both switch updating on, while an unset or
    // empty variable or "0" leaves it off.
    return update != nullptr && *update == '1';
}

void expect_matches_stored(const gfx::Framebuffer& frame, const std::string& path) {
    if (updating()) {
        ASSERT_EQ(gfx::write_png(frame, path.c_str()), 0) << path;
        return;
    }
    png_reader::Picture stored;
    std::string error;
    ASSERT_TRUE(png_reader::read(path, stored, error)) << "cannot read " << path << ": " << error;
    // A size mismatch returns here, so the loops below cannot index stored.rgba with dimensions it
    // does not have.
    ASSERT_EQ(stored.width, frame.width);
    ASSERT_EQ(stored.height, frame.height);
    int differing = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = stored.rgba.data() + static_cast<size_t>(y) * stored.width * 4;
        for (int x = 0; x < frame.width; ++x) {
            const gfx::Rgb& c = frame.palette[frame.at(x, y)];
            const uint8_t* got = row + static_cast<size_t>(x) * 4;
            // Alpha and the stored file's own indices play no part: two palettes in different
            // order match if the colours shown are equal.
            if (got[0] != c.r || got[1] != c.g || got[2] != c.b) {
                if (differing++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
        }
    }
    if (differing > 0) {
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
