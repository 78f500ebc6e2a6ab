#include "analysis/si_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string_view>

namespace {

using analysis::format_si;
using analysis::MicroSign;

TEST(FormatSi, PrefixesSignsDigitsAndCarries) {
    struct Row {
        std::optional<double> value;
        const char* unit;
        // Significant digits, not decimals: with 4, 12345678 becomes 12.35 MHz and -0.48 becomes
        // -480.0 mV.
        int digits;
        const char* text;
    };
    const Row rows[] = {
        {1000.0, "Hz", 4, "1.000 kHz"},
        {2.03, "V", 3, "2.03 V"},
        {2.03, "V", 4, "2.030 V"},
        {-0.48, "V", 3, "-480 mV"},
        {-0.48, "V", 4, "-480.0 mV"},
        {33.3e-6, "s", 3, "33.3 \xC2\xB5s"},
        {0.99996, "V", 4, "1.000 V"},    // 999.96 mV carries into the next prefix
        {0.0099996, "V", 4, "10.00 mV"}, // carries into the next digit
        {999.4, "Hz", 3, "999 Hz"},
        {999.6, "Hz", 3, "1.00 kHz"},
        {-999.96e-3, "V", 4, "-1.000 V"},
        {1e-7, "s", 4, "100.0 ns"},
        {1.5e-12, "F", 2, "1.5 pF"},
        {2.5e12, "B", 2, "2.5 TB"},
        {12345678.0, "Hz", 4, "12.35 MHz"},
        {4.56e9, "Hz", 3, "4.56 GHz"},
        {1.0, "", 4, "1.000"},
        {1500.0, "", 2, "1.5 k"},
        {0.0, "V", 4, "0.000 V"},
        {-0.0, "V", 3, "0.00 V"},
        {0.0, "V", 1, "0 V"},
        {7.0, "V", 1, "7 V"},
        {1e-15, "s", 4, "1.000e-15 s"},
        {3.2e20, "Hz", 2, "3.2e+20 Hz"},
        {std::nullopt, "Hz", 4, "---"},
        {std::numeric_limits<double>::infinity(), "Hz", 4, "---"},
        {std::nan(""), "V", 4, "---"},
    };
    for (const Row& r : rows) {
        // A failing row prints its value, or -1.0 when the row has none.
        EXPECT_EQ(format_si(r.value, r.unit, r.digits, MicroSign::utf8), r.text)
            << (r.value ? *r.value : -1.0);
    }
}

TEST(FormatSi, MicroSignInEachSpellingAndFourDigitsByDefault) {
    EXPECT_EQ(format_si(33.3e-6, "s"), "33.30 \xC2\xB5s");
    // The bool picks the ASCII u and is not taken as a digit count of 1: four digits still appear.
    EXPECT_EQ(format_si(33.3e-6, "s", true), "33.30 us");
    EXPECT_EQ(format_si(33.3e-6, "s", 3, MicroSign::latin1), "33.3 \xB5s");
    EXPECT_EQ(format_si(1000.0, "Hz"), "1.000 kHz");
    EXPECT_EQ(format_si(std::nullopt, "V", true), "---");
}

TEST(FormatSi, IntoABufferTheLongestFitsAndAShortBufferIsCut) {
    // The longest number: negative, nine digits, a three-digit exponent.
    constexpr std::string_view LONGEST = "-1.23456789e-300 Hz";
    char exact[analysis::SI_NUMBER_LENGTH + 2 + 1];
    EXPECT_EQ(format_si(exact, -1.23456789e-300, "Hz", 9, MicroSign::utf8), LONGEST.size());
    EXPECT_EQ(std::string_view(exact), LONGEST);

    char shorter[8];
    EXPECT_EQ(format_si(shorter, 33.3e-6, "s", 3, MicroSign::latin1), 7u);
    EXPECT_EQ(std::string_view(shorter), "33.3 \xB5s");
    EXPECT_EQ(format_si(shorter, 1234.6, "Hz", 4, MicroSign::ascii), 7u);
    EXPECT_EQ(std::string_view(shorter), "1.235 k");
    EXPECT_EQ(format_si(std::span<char>(shorter, 0), 1.0, "V", 3, MicroSign::ascii), 0u);
    EXPECT_EQ(std::string_view(shorter), "1.235 k"); // an empty buffer is left alone
}

// The digits a record resolves: a volt readout's resolution is a tenth of
// one count's step (33.3 mV at 500 mV/div resolves to millivolts).
TEST(FormatResolved, NoDigitBeyondTheResolution) {
    constexpr double STEP_500_MV = 0.5 / 15.0; // 33.3 mV a count
    constexpr double STEP_5_MV = 0.005 / 15.0; // 333 uV a count
    struct Row {
        std::optional<double> value;
        double resolution;
        int max_digits;
        const char* text;
    };
    const Row rows[] = {
        {-417e-6, STEP_500_MV / 10, 3, "0 mV"}, // a mean below the resolution
        {833e-6, STEP_500_MV / 10, 3, "1 mV"},
        {-12.6e-3, STEP_500_MV / 10, 3, "-13 mV"},
        {STEP_500_MV, STEP_500_MV / 10, 3, "33 mV"}, // one count
        {122 * STEP_500_MV, STEP_500_MV / 10, 3, "4.07 V"},
        {0.0, STEP_500_MV / 10, 3, "0 mV"},
        {0.0, 0.05, 3, "0.00 V"}, // resolved to 10 mV: two decimals of volts
        {0.0, 2e-4, 3, "0.0 mV"},
        {0.0, 30.0, 3, "0.00 kV"},
        {-0.4, 0.005, 3, "-400 mV"},       // resolved to 1 mV, three digits
        {0.0994, 0.05, 3, "100 mV"},       // to 10 mV: 99.4 mV rounds up
        {1.2345, 1e-6, 3, "1.23 V"},       // the digit limit still holds
        {1.23456e-3, 1e-6, 9, "1.235 mV"}, // resolved to 1 uV
        {STEP_5_MV * 3, STEP_5_MV / 10, 3, "1.00 mV"},
        {-0.001, 0.001, 3, "-1 mV"}, // a resolution of exactly a decade
        {1.5, 0.0, 3, "1.50 V"},     // no resolution: the digit limit alone
        {1.5, std::nan(""), 3, "1.50 V"},
        {std::nullopt, 0.001, 3, "---"},
        {std::numeric_limits<double>::infinity(), 0.001, 3, "---"},
    };
    for (const Row& r : rows) {
        char out[analysis::SI_NUMBER_LENGTH + 2];
        const std::size_t n = analysis::format_resolved(out, r.value, "V", r.max_digits,
                                                        r.resolution, MicroSign::ascii);
        EXPECT_EQ(std::string_view(out, n), r.text)
            << (r.value ? *r.value : -1.0) << " at " << r.resolution;
    }
}

} // namespace
