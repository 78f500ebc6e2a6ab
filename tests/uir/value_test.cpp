// Value fields: a number stored little-endian in the width of its data type.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uir/model.h"

namespace {

using namespace uir;

// `raw` is the exact content make_value must leave for `number`, and `read_back` is what
// value_as_double must then give, which differs from `number` where the type cannot hold it.
struct ValueCase {
    uint16_t data_type;
    double number;
    double read_back;
    std::array<uint8_t, 8> raw;
};
class Values : public ::testing::TestWithParam<ValueCase> {};

// The whole array is compared, so the bytes past the type's width must be zero too.
TEST_P(Values, NumberIsStoredInItsTypesWidthAndReadBack) {
    const ValueCase& c = GetParam();
    Value v = make_value(c.number, c.data_type);
    EXPECT_EQ(v.raw, c.raw);
    EXPECT_EQ(value_as_double(v, c.data_type), c.read_back);
    EXPECT_FALSE(v.text);
}

// INT16 cuts toward zero (64.9 gives 64) and stops at its limits (1e9 gives 32767, stored FF 7F);
// NaN gives 0. A number given to a string type stores nothing and reads back as 0.
INSTANTIATE_TEST_SUITE_P(
    Types, Values,
    ::testing::Values(ValueCase{VALUE_INT16, -2, -2, {0xFE, 0xFF, 0, 0, 0, 0, 0, 0}},
                      ValueCase{VALUE_INT16, 64.9, 64, {64, 0, 0, 0, 0, 0, 0, 0}},
                      ValueCase{VALUE_INT16, 1e9, 32767, {0xFF, 0x7F, 0, 0, 0, 0, 0, 0}},
                      ValueCase{VALUE_INT16, -1e9, -32768, {0x00, 0x80, 0, 0, 0, 0, 0, 0}},
                      ValueCase{VALUE_INT16, std::nan(""), 0, {0, 0, 0, 0, 0, 0, 0, 0}},
                      ValueCase{VALUE_INT32, 128, 128, {0x80, 0, 0, 0, 0, 0, 0, 0}},
                      ValueCase{VALUE_INT32, -1e12, -2147483648.0, {0, 0, 0, 0x80, 0, 0, 0, 0}},
                      ValueCase{VALUE_DOUBLE, 1.5, 1.5, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
                      ValueCase{VALUE_FLOAT, 1.5, 1.5, {0, 0, 0xC0, 0x3F, 0, 0, 0, 0}},
                      ValueCase{VALUE_STRING, 7, 0, {0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(StoredStrings, TextEndsAtTheFirstZeroByteAndMakeTextAddsOne) {
    EXPECT_EQ(text_of(std::nullopt), "");
    EXPECT_EQ(text_of(make_text("abc")), "abc");
    EXPECT_EQ(make_text("abc")->size(), 4u);
    // The explicit length keeps the zero byte inside the string; built from the bare literal it
    // would already end at "ab".
    EXPECT_EQ(text_of(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(text_of(std::string("no zero")), "no zero");
}

} // namespace
