/*
 * Checks entry fields in both directions: a stored value turned into the text shown, and typed
 * text turned into a value or refused. Both tables start from field(), which builds a body without
 * bounds; the display rows then set its current value, while the parse rows replace its flags and
 * set bounds of -10 to 100. A last test covers string fields, where length and emptiness decide.
 */
#include "platform/ui/entry_format.h"

#include <gtest/gtest.h>

namespace {

// The minimum and maximum are not set here, so a test that clears the no-bounds flags has to set
// both itself.
uir::EntryBody field(uint16_t type, uint8_t format, uint8_t digits, uint8_t max_length = 20) {
    uir::EntryBody b;
    b.data_type = type;
    b.format = format;
    b.digits = digits;
    b.max_length = max_length;
    b.entry_flags = 0x06; // no bounds
    return b;
}

struct FormatCase {
    uint16_t type;
    uint8_t format;
    uint8_t digits;
    // Held as a double for every type; make_value converts it, so 65 is stored as an int16 and
    // format 4 shows it as "A".
    double value;
    uint8_t max_length;
    const char* shown;
};

class EntryShows : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EntryShows, ValueByFormatDigitsAndLength) {
    const FormatCase& c = GetParam();
    uir::EntryBody b = field(c.type, c.format, c.digits, c.max_length);
    b.current_value = uir::make_value(c.value, c.type);
    EXPECT_EQ(ui::shown_entry_text(b), c.shown);
}

// For integers format 1 is hexadecimal, 2 octal, 3 unsigned and 4 a character; for doubles 1 is
// the exponent form. Format 0 moves a double to that form from a magnitude of 1000000 up or
// 0.000001 down, but keeps zero plain. Text longer than max_length becomes that many '#', while
// 1234 just fits in 4.
INSTANTIATE_TEST_SUITE_P(
    Formats, EntryShows,
    ::testing::Values(
        FormatCase{uir::VALUE_INT16, 0, 0, -42, 20, "-42"},
        FormatCase{uir::VALUE_INT16, 1, 0, 255, 20, "FF"},
        FormatCase{uir::VALUE_INT16, 1, 0, -1, 20, "FFFF"},     // 16-bit pattern
        FormatCase{uir::VALUE_INT32, 1, 0, -1, 20, "FFFFFFFF"}, // 32-bit pattern
        FormatCase{uir::VALUE_INT16, 2, 0, 8, 20, "10"},
        FormatCase{uir::VALUE_INT16, 3, 0, -1, 20, "65535"},
        FormatCase{uir::VALUE_INT16, 4, 0, 65, 20, "A"},
        FormatCase{uir::VALUE_DOUBLE, 0, 2, 3.14159, 20, "3.14"},
        FormatCase{uir::VALUE_DOUBLE, 1, 1, 150000, 20, "1.5e+5"},
        FormatCase{uir::VALUE_DOUBLE, 1, 1, 2e-12, 20, "2.0e-12"},
        FormatCase{uir::VALUE_DOUBLE, 0, 1, 1000000, 20, "1.0e+6"},     // magnitude forces exponent
        FormatCase{uir::VALUE_DOUBLE, 0, 1, -2500000, 20, "-2.5e+6"},   // also when negative
        FormatCase{uir::VALUE_DOUBLE, 0, 2, 0.000001, 20, "1.00e-6"},   // tiny positive
        FormatCase{uir::VALUE_DOUBLE, 0, 2, -0.000001, 20, "-1.00e-6"}, // tiny negative too
        FormatCase{uir::VALUE_DOUBLE, 0, 2, -5e-7, 20, "-5.00e-7"},
        FormatCase{uir::VALUE_DOUBLE, 0, 2, -0.0000011, 20, "-0.00"}, // just above the bound
        FormatCase{uir::VALUE_DOUBLE, 0, 2, 0, 20, "0.00"},
        FormatCase{uir::VALUE_DOUBLE, 0, 16, 2.5, 20, "2.5"}, // 16 digits: zeros trimmed
        FormatCase{uir::VALUE_DOUBLE, 0, 16, 2, 20, "2"},
        FormatCase{uir::VALUE_FLOAT, 0, 1, 0.5, 20, "0.5"},
        FormatCase{uir::VALUE_INT16, 0, 0, 12345, 4, "####"}, // too long
        FormatCase{uir::VALUE_INT16, 0, 0, 1234, 4, "1234"}));

struct ParseCase {
    uint16_t type;
    uint8_t format;
    uint8_t flags; // entry_flags
    const char* text;
    bool valid;
    // Compared only when the text is valid and not empty; the other rows hold 0 as a filler.
    double value;
};

class EntryTakes : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EntryTakes, TextByTypeBoundsAndEmptyRule) {
    const ParseCase& c = GetParam();
    uir::EntryBody b = field(c.type, c.format, 2, 8);
    // Replaces the 0x06 from field(), so a row with flags 0 has both bounds in force.
    b.entry_flags = c.flags;
    b.minimum = uir::make_value(-10, c.type);
    b.maximum = uir::make_value(100, c.type);
    uir::Value v;
    bool empty = false;
    ASSERT_EQ(ui::parse_entry_text(b, c.text, v, empty), c.valid) << c.text;
    if (c.valid && !empty) {
        EXPECT_DOUBLE_EQ(uir::value_as_double(v, c.type), c.value);
    }
}

// The 40000 row lifts both bounds, so the int16 limit of 32767 is what refuses it. 1F in format 1
// is read as hexadecimal: 1 * 16 + 15 = 31.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryTakes,
    ::testing::Values(ParseCase{uir::VALUE_INT16, 0, 0, "42", true, 42},
                      ParseCase{uir::VALUE_INT16, 0, 0, " 42 ", true, 42},
                      ParseCase{uir::VALUE_INT16, 0, 0, "4x", false, 0},
                      ParseCase{uir::VALUE_INT16, 0, 0, "4.5", false, 0},
                      ParseCase{uir::VALUE_INT16, 0, 0, "101", false, 0},      // above maximum
                      ParseCase{uir::VALUE_INT16, 0, 0, "-11", false, 0},      // below minimum
                      ParseCase{uir::VALUE_INT16, 0, 0x04, "101", true, 101},  // no maximum
                      ParseCase{uir::VALUE_INT16, 0, 0x06, "40000", false, 0}, // not 16-bit
                      ParseCase{uir::VALUE_INT16, 1, 0, "1F", true, 31},
                      ParseCase{uir::VALUE_INT16, 0, 0, "", false, 0},
                      ParseCase{uir::VALUE_INT16, 0, 0x08, "", true, 0}, // may be empty
                      ParseCase{uir::VALUE_DOUBLE, 0, 0, "2.5e1", true, 25},
                      ParseCase{uir::VALUE_DOUBLE, 0, 0, "1e300", false, 0},
                      ParseCase{uir::VALUE_DOUBLE, 0, 0, "123456789", false, 0})); // too long

TEST(EntryTakes, TextFieldTakesAnyTextUpToItsLength) {
    uir::EntryBody b = field(uir::VALUE_STRING, 0, 0, 5);
    uir::Value v;
    bool empty = false;
    EXPECT_TRUE(ui::parse_entry_text(b, "abc", v, empty));
    EXPECT_EQ(uir::text_of(v.text), "abc");
    EXPECT_FALSE(ui::parse_entry_text(b, "abcdef", v, empty));
    // field() leaves 0x08 clear, so an empty text is refused for strings as well.
    EXPECT_FALSE(ui::parse_entry_text(b, "", v, empty));
}

} // namespace
