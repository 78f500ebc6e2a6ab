/*
 * Checks that format_text turns a format string and typed arguments into one NUL-terminated text,
 * in a buffer whose size it is told. The result is judged along with the text: the number of
 * conversions done, or -1 for a call it refuses. Real numbers run through a parameterised fixture,
 * one test for each row, while integers, texts, refusals and cuts loop over local tables or make
 * direct calls. Several tests fill the buffer with Z first, so that a stray write can be seen.
 */
#include "diag/format_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// One value and the exact text %f must give. Zero and magnitudes from 1e-4 up to and including
// 1e20 take the fixed form; other finite values get a mantissa, a signed exponent and at least
// three exponent digits. Both forms keep at most six decimals and at least one, so 2 gives 2.0 and
// 1.0 / 3 gives 0.333333.
struct RealCase {
    double value;
    const char* text;
};

class RealFormat : public ::testing::TestWithParam<RealCase> {};

// Rounding takes two steps: the value is expanded to sixteen significant digits, and that
// expansion is rounded to six decimals. 5.0000005 thus becomes 5.000000500000000, a tie that goes
// up to 5.000001.
TEST_P(RealFormat, PrintsSixteenDigitsRoundedHalfUpWithTrailingZerosRemoved) {
    char out[80];
    // A real counts as one conversion; a wrong count ends the case before the text is compared.
    ASSERT_EQ(format_text(out, sizeof out, "%f", GetParam().value), 1);
    EXPECT_STREQ(out, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RealFormat,
    ::testing::Values(RealCase{0.5, "0.5"}, RealCase{2, "2.0"}, RealCase{0, "0.0"},
                      RealCase{-3.25, "-3.25"}, RealCase{1.0 / 3, "0.333333"},
                      RealCase{0.0001, "0.0001"}, RealCase{0.005 / 15, "0.000333"},
                      RealCase{0.001 / 15, "6.666667e-005"}, RealCase{0.0000001, "1.0e-007"},
                      RealCase{0.00000025, "2.5e-007"}, RealCase{123456.789, "123456.789"},
                      RealCase{1e20, "100000000000000000000.0"}, RealCase{1e21, "1.0e+021"},
                      RealCase{-0.0000000015, "-1.5e-009"}, RealCase{0.00025, "0.00025"},
                      RealCase{0.0000999, "9.99e-005"}, RealCase{1.0 / 15, "0.066667"}));

// The form is picked from the value before rounding. 9.99999951e-5 lies below 1e-4 and takes the
// exponent form; its mantissa rounds to 10.000000 and is carried to 1.0e-004, not rewritten as
// 0.0001. Large values in fixed form show zeros after the sixteenth digit.
INSTANTIATE_TEST_SUITE_P(
    Edges, RealFormat,
    ::testing::Values(
        // Carries through every printed digit, in both forms.
        RealCase{9.9999996, "10.0"}, RealCase{-9.9999996, "-10.0"}, RealCase{0.99999995, "1.0"},
        RealCase{9.99999951e-5, "1.0e-004"}, RealCase{9.9999996e30, "1.0e+031"},
        // The 16-digit expansion decides, not the binary value: the first
        // three are stored a little below their decimal texts.
        RealCase{5.0000005, "5.000001"}, RealCase{0.1234565, "0.123457"},
        RealCase{4.0000005e-10, "4.000001e-010"}, RealCase{2.0000005, "2.000001"},
        RealCase{0.0000004, "4.0e-007"}, RealCase{1.0000004, "1.0"},
        // Negative zero is not a negative value.
        RealCase{-0.0, "0.0"},
        // Thresholds and their neighbours.
        RealCase{1e-4, "0.0001"}, RealCase{-1e-4, "-0.0001"},
        RealCase{0.00010000000000000002, "0.0001"}, RealCase{0.000099999999999999991, "1.0e-004"},
        RealCase{100000000000000016384.0, "1.0e+020"},
        RealCase{99999999999999983616.0, "99999999999999980000.0"},
        RealCase{-1e20, "-100000000000000000000.0"}, RealCase{1e40, "1.0e+040"},
        RealCase{1.0000000000000001e40, "1.0e+040"}, RealCase{9.999999e39, "9.999999e+039"},
        RealCase{1e41, "1.0e+041"},
        // Largest and smallest finite reals.
        RealCase{DBL_MAX, "1.797693e+308"}, RealCase{-DBL_MAX, "-1.797693e+308"},
        RealCase{DBL_MIN, "2.225074e-308"}, RealCase{DBL_TRUE_MIN, "4.940656e-324"},
        // Not numbers at all.
        RealCase{NAN, "nan"}, RealCase{INFINITY, "inf"}, RealCase{-INFINITY, "-inf"}));

// count is the result expected from format_text: conversions are counted, the newline in the
// format is not.
struct TextCase {
    const char* format;
    std::string expected;
    int16_t count;
};

TEST(FormatText, IntegersHexTextsAndLiteralsComposeAsGiven) {
    char out[80];
    const TextCase cases[] = {
        {"%i\n", "5258\n", 1}, {"%i\n", "-32768\n", 1}, {"%i", "32767", 1}, {"%i", "0", 1},
        {"%x", "ffff", 1},     {"%x", "11", 1},         {"%x", "0", 1},     {"%x", "8000", 1},
    };
    // Runs parallel to cases, entry k with entry k, so a row added to one needs its partner in the
    // other. %x shows the sixteen bits unsigned: -1 gives ffff and -32768 gives 8000.
    const int values[] = {5258, -32768, 32767, 0, -1, 17, 0, -32768};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(format_text(out, sizeof out, cases[k].format, static_cast<int16_t>(values[k])),
                  cases[k].count)
            << cases[k].format << " " << values[k];
        EXPECT_EQ(std::string(out), cases[k].expected) << cases[k].format << " " << values[k];
    }
}

TEST(FormatText, IntegersWiderThanSixteenBitsWrapLikeTheirLowBits) {
    char out[16];
    // 40000 is above 32767, so 40000 - 65536 = -25536 is printed.
    format_text(out, sizeof out, "%i", 40000);
    EXPECT_STREQ(out, "-25536");
    format_text(out, sizeof out, "%x", 0x12345);
    EXPECT_STREQ(out, "2345");
}

TEST(FormatText, ProgramCompositionsGiveTheirTexts) {
    char out[72];
    EXPECT_EQ(format_text(out, sizeof out, "%s%x", "RS232 status :  0x", 0), 2);
    EXPECT_STREQ(out, "RS232 status :  0x0");
    EXPECT_EQ(format_text(out, sizeof out, "%s%x", "RS232 status :  0x", -1), 2);
    EXPECT_STREQ(out, "RS232 status :  0xffff");
    EXPECT_EQ(format_text(out, sizeof out, "%s%i%s", "RS-232 port ", 2, " not found !"), 3);
    EXPECT_STREQ(out, "RS-232 port 2 not found !");
    EXPECT_EQ(format_text(out, sizeof out, "%s%f", "delta_t = ", 0.0000001), 2);
    EXPECT_STREQ(out, "delta_t = 1.0e-007");
    EXPECT_EQ(format_text(out, sizeof out, "%s%f", "delta_t = ", 0.00025), 2);
    EXPECT_STREQ(out, "delta_t = 0.00025");
    EXPECT_EQ(format_text(out, sizeof out, "%s%i", "File reading error at line ", -1), 2);
    EXPECT_STREQ(out, "File reading error at line -1");
    EXPECT_EQ(format_text(out, sizeof out, "%s%i%s%i%s", "a", -32768, "b", 32767, "c"), 5);
    EXPECT_STREQ(out, "a-32768b32767c");
    EXPECT_EQ(format_text(out, sizeof out, "%f\n", 1e-4), 1);
    EXPECT_STREQ(out, "0.0001\n");
}

TEST(FormatText, EmptyTextLeavesOnlyTheNul) {
    char out[8] = "xxxxxxx";
    // An empty argument still counts as a conversion, whereas a format without a percent sign
    // gives 0, which is success and must not be confused with the -1 of a refusal.
    EXPECT_EQ(format_text(out, sizeof out, "%s", ""), 1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(format_text(out, sizeof out, ""), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(format_text(out, sizeof out, "ab"), 0);
    EXPECT_STREQ(out, "ab");
}

TEST(FormatText, MalformedCallsReturnMinusOneAndLeaveTargetUntouched) {
    const char* null_text = nullptr;
    // One refused call behind a common signature. The lambdas capture nothing, so they convert to
    // plain function pointers, and each can pass its own number and types of arguments.
    struct Bad {
        const char* what;
        int16_t (*call)(char*, std::size_t);
    };
    const Bad cases[] = {
        {"unknown specifier", [](char* t, std::size_t n) { return format_text(t, n, "%d", 1); }},
        {"percent percent", [](char* t, std::size_t n) { return format_text(t, n, "100%%"); }},
        {"percent at end", [](char* t, std::size_t n) { return format_text(t, n, "%s%", "a"); }},
        {"too few args", [](char* t, std::size_t n) { return format_text(t, n, "%s%i", "a"); }},
        {"too many args", [](char* t, std::size_t n) { return format_text(t, n, "%i", 1, 2); }},
        {"real for %i", [](char* t, std::size_t n) { return format_text(t, n, "%i", 1.5); }},
        {"text for %x", [](char* t, std::size_t n) { return format_text(t, n, "%x", "a"); }},
        {"int for %s", [](char* t, std::size_t n) { return format_text(t, n, "%s", 3); }},
        {"modifier", [](char* t, std::size_t n) { return format_text(t, n, "%5i", 3); }},
        {"angle", [](char* t, std::size_t n) { return format_text(t, n, "a<b"); }},
        {"bracket", [](char* t, std::size_t n) { return format_text(t, n, "[%i]", 1); }},
        {"null format",
         [](char* t, std::size_t n) {
             return format_text(t, n, static_cast<const char*>(nullptr));
         }},
        {"null text",
         [](char* t, std::size_t n) {
             return format_text(t, n, "%s", static_cast<const char*>(nullptr));
         }},
        {"zero size", [](char* t, std::size_t) { return format_text(t, 0, "a"); }},
    };
    (void)null_text;
    for (const Bad& c : cases) {
        char out[16];
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(c.call(out, sizeof out), -1) << c.what;
        // Compares all sixteen bytes, not just the text up to a NUL. A mismatch found late in the
        // format, such as the second conversion of %s%i, must not leave the first one written.
        EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, 'Z')) << c.what;
    }
    // A null target has no bytes to compare, so it stands outside the table.
    EXPECT_EQ(format_text(nullptr, 8, "a"), -1);
}

TEST(FormatText, TextThatDoesNotFitIsCutToLeaveRoomForTheNul) {
    // size includes the NUL. The whole text has 17 + 4 + 4 = 25 characters, so 26 is the smallest
    // size that holds it, and 18 ends exactly after the first argument.
    struct Cut {
        std::size_t size;
        const char* expected;
    };
    const Cut cases[] = {{1, ""},
                         {2, "O"},
                         {18, "Overwrite file >>"},
                         {20, "Overwrite file >>ab"},
                         {26, "Overwrite file >>abcd<< ?"},
                         {40, "Overwrite file >>abcd<< ?"}};
    for (const Cut& c : cases) {
        // Larger than the biggest size in the table, so that out[c.size] is a valid byte to look
        // at.
        char out[48];
        std::memset(out, 'Z', sizeof out);
        // The count stays 3 even when size 1 leaves room only for the NUL: the result does not
        // tell that the text was cut.
        EXPECT_EQ(format_text(out, c.size, "%s%s%s", "Overwrite file >>", "abcd", "<< ?"), 3)
            << c.size;
        EXPECT_STREQ(out, c.expected) << c.size;
        EXPECT_EQ(out[c.size], 'Z') << "wrote past the target of size " << c.size;
    }
}

TEST(FormatText, LongPathInOverwriteQuestionFitsMessageBuffer) {
    // The path has 11 + 68 = 79 characters and the full question 17 + 79 + 4 = 100, so the cut at
    // 71 falls inside the path.
    const std::string path = "/home/user/" + std::string(68, 'p');
    char buffer[72 + 4];
    std::memset(buffer, 'Z', sizeof buffer);
    format_text(buffer, 72, "%s%s%s", "Overwrite file >>", path.c_str(), "<< ?");
    const std::string expected = ("Overwrite file >>" + path).substr(0, 71);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(buffer[72], 'Z');
}

TEST(FormatText, CutsInsideNumbersToo) {
    char out[4];
    // The cut falls on characters, not on whole conversions: three characters of -32768 remain.
    EXPECT_EQ(format_text(out, sizeof out, "%i", -32768), 1);
    EXPECT_STREQ(out, "-32");
    EXPECT_EQ(format_text(out, sizeof out, "%f", 123.5), 1);
    EXPECT_STREQ(out, "123");
}

} // namespace
