// The Alt+letter codes and the function keys' codes under each modifier.

#include "common/key_codes.h"

#include <gtest/gtest.h>

namespace {

using common::KEY_ALT;
using common::KEY_CTRL;
using common::KEY_SHIFT;

struct AltCase {
    char c;
    uint16_t code;
};
class AltKeys : public ::testing::TestWithParam<AltCase> {};

TEST_P(AltKeys, LetterOrDigitGivesItsAltCode) {
    EXPECT_EQ(common::alt_key_code(GetParam().c), GetParam().code);
}

// Both cases of a letter share a code. The digits run from 0x78 for 1 to 0x80 for 9, with 0 after
// them at 0x81. Characters without an Alt code give 0.
INSTANTIATE_TEST_SUITE_P(Letters, AltKeys,
                         ::testing::Values(AltCase{'F', 0x0921}, AltCase{'f', 0x0921},
                                           AltCase{'A', 0x091E}, AltCase{'Q', 0x0910},
                                           AltCase{'M', 0x0932}, AltCase{'Z', 0x092C},
                                           AltCase{'1', 0x0978}, AltCase{'9', 0x0980},
                                           AltCase{'0', 0x0981}, AltCase{' ', 0}, AltCase{'!', 0}));

TEST(FunctionKeys, ScanCodeFollowsTheFirstOfAltCtrlShiftAndEveryModifierAddsItsBit) {
    struct Case {
        int index;
        uint16_t modifiers;
        uint16_t code;
    };
    // The high byte is 0x08 plus 1 for Alt, 2 for Ctrl and 4 for Shift, so Ctrl+Shift gives 0x0E.
    // Indices count from 0, F1 being 0. The plain scan codes run on from 0x3B to 0x44 for F10, but
    // F11 jumps to 0x85, which is why both sides of that step are tested.
    const Case cases[] = {
        {0, 0, 0x083B},
        {9, 0, 0x0844},
        {10, 0, 0x0885},
        {11, 0, 0x0886},
        {10, KEY_SHIFT, 0x0C87},
        {11, KEY_CTRL, 0x0A8A},
        {10, KEY_ALT, 0x098B},
        {11, KEY_ALT, 0x098C},
        // Ctrl wins over Shift for the scan code; both bits are set.
        {0, KEY_CTRL | KEY_SHIFT, 0x0E5E},
        {9, KEY_ALT | KEY_CTRL, 0x0B71},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::function_key_code(c.index, c.modifiers), c.code)
            << "F" << c.index + 1 << " modifiers " << std::hex << c.modifiers;
    }
}

} // namespace
