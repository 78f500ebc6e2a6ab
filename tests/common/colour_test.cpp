/*
 * Checks how common::colour_index picks an index from a colour value for displays of 256, 16 and 2
 * colours.
 */
#include "common/colour.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourIndex, LowByteInColourHighByteInMonochromeAndNothingForNoColour) {
    struct Case {
        common::Colour value;
        int display_colours;
        int expected;
    };
    // The value 0x1000 gives -1, but 0x10FF still gives 255. At 16 colours 0xF3 keeps its low four
    // bits, 3.
    const Case cases[] = {
        {0x0F03, 256, 3},
        {0x0F03, 2, 15},
        {0x0001, 256, 1},
        {0x0001, 2, 0},
        {0x1000, 256, -1},
        {0x1000, 2, -1},
        {0x10FF, 256, 255},
        {0x0F00, 2, 15},
        // A 16-colour display has only the low 16 indices.
        {0x00F3, 16, 3},
        {0x1000, 16, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::colour_index(c.value, c.display_colours), c.expected)
            << std::hex << c.value << " on " << std::dec << c.display_colours;
    }
}

} // namespace
