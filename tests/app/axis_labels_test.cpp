// The graph's scale numbers in seconds, volts and hertz: every timebase and
// volts/div setting (probe x1 and x10, pretrigger off and on) gives round
// steps whose texts read back as the positions they stand at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/measure.h"
#include "app/axis_labels.h"
#include "scope/scope_status.h"

namespace {

// Builds the tick marks for the time, voltage, frequency and level axes and checks both their
// positions and their texts. The sweeping tests turn each setting into a scale, ask for ticks,
// parse every text back into a number and compare it with the value at the tick's position, so
// text and position cannot drift apart unnoticed. A table then pins the exact texts for chosen
// scales, including the trigger mark that replaces a zero time. The last test checks where
// logarithmic frequency ticks are placed, which the texts alone would not show.
constexpr int TIMEBASE_SETTINGS = 18;
constexpr int VERTICAL_SETTINGS = 12;

// Splits the step into a power of ten and a factor that must be 1, 2 or 5: 0.005 gives exponent -3
// and factor 5. The small addend before floor keeps a logarithm that lands just under a whole
// number from dropping a decade and giving a factor near 10.
bool is_round_step(double step) {
    const double e = std::floor(std::log10(step) + 1e-9);
    const double m = step / std::pow(10.0, e);
    return std::fabs(m - 1.0) < 1e-9 || std::fabs(m - 2.0) < 1e-9 || std::fabs(m - 5.0) < 1e-9;
}

// The value a text names ("-12.5 ms" is -0.0125), or NaN for a text of
// another form or unit.
double read_back(const char* text, const char* unit) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // At least one digit must have been read and a space must follow at once, so a bare number
    // without a unit is rejected.
    if (end == text || *end != ' ') {
        return std::nan("");
    }
    const std::string rest(end + 1);
    const struct {
        const char* prefix;
        double scale;
    } prefixes[] = {{"u", 1e-6}, {"m", 1e-3}, {"", 1.0}, {"k", 1e3}, {"M", 1e6}};
    // The whole remainder is compared, not just its start: "ms" matches with unit "s" but falls
    // through to NaN with unit "V". NaN then fails the caller's nearness check.
    for (const auto& p : prefixes) {
        if (rest == std::string(p.prefix) + unit) {
            return number * p.scale;
        }
    }
    return std::nan("");
}

std::vector<std::string> texts(const AxisTicks& t) {
    std::vector<std::string> out;
    // Entries past count are not ticks, so they are left out of the comparison.
    for (std::size_t i = 0; i < t.count; ++i) {
        out.emplace_back(t.text[i].data());
    }
    return out;
}

TEST(AxisLabels, TimeTicksAtEveryTimebaseReadBackAsTheirPositions) {
    for (int tb = 0; tb < TIMEBASE_SETTINGS; ++tb) {
        // 0 puts the trigger at the left edge; 256 puts it near the middle of the 500 samples,
        // which gives negative times to its left.
        for (double trigger : {0.0, 256.0}) {
            SCOPED_TRACE("timebase " + std::to_string(tb) + " trigger " + std::to_string(trigger));
            const double dt = sampling_interval_s(static_cast<int16_t>(tb));
            const AxisTicks t = time_ticks(dt, trigger, 500, "u");
            ASSERT_GE(t.count, 4u);
            ASSERT_LE(t.count, 7u);
            EXPECT_TRUE(is_round_step(t.step)) << t.step;
            bool trigger_marked = false;
            for (std::size_t i = 0; i < t.count; ++i) {
                EXPECT_GE(t.at[i], -1e-6);
                EXPECT_LE(t.at[i], 500.0 + 1e-6);
                if (i > 0) {
                    // Positions are in samples and the step is in seconds, so the spacing is
                    // multiplied by the sampling interval before the two are compared.
                    EXPECT_NEAR((t.at[i] - t.at[i - 1]) * dt, t.step, t.step * 1e-9);
                }
                const double seconds = (t.at[i] - trigger) * dt;
                if (std::strcmp(t.text[i].data(), "T") == 0) {
                    EXPECT_NEAR(t.at[i], trigger, 1e-9);
                    trigger_marked = true;
                    // "T" carries no number and would read back as NaN, so its position is checked
                    // instead and the numeric check is skipped.
                    continue;
                }
                EXPECT_NEAR(read_back(t.text[i].data(), "s"), seconds, t.step * 1e-6)
                    << t.text[i].data();
            }
            EXPECT_TRUE(trigger_marked);
        }
    }
}

TEST(AxisLabels, VoltTicksAtEveryVerticalSettingAndProbeReadBackAsTheirPositions) {
    for (int v = 0; v < VERTICAL_SETTINGS; ++v) {
        for (double probe : {1.0, 10.0}) {
            SCOPED_TRACE("vertical " + std::to_string(v) + " probe x" + std::to_string(probe));
            // A x10 probe divides the signal by ten, so one count stands for ten times the volts
            // at the input.
            const double vpc = vertical_scale(static_cast<int16_t>(v)) * probe;
            const AxisTicks t = volt_ticks(vpc, 0, 255, 9, "u");
            ASSERT_GE(t.count, 5u);
            ASSERT_LE(t.count, 9u);
            EXPECT_TRUE(is_round_step(t.step)) << t.step;
            bool zero = false;
            for (std::size_t i = 0; i < t.count; ++i) {
                EXPECT_GE(t.at[i], -1e-6);
                EXPECT_LE(t.at[i], 255.0 + 1e-6);
                // Zero volts lies at ZERO_VOLT_COUNT, not at count 0, so positions below it must
                // read as negative voltages.
                const double volts = (t.at[i] - analysis::ZERO_VOLT_COUNT) * vpc;
                EXPECT_NEAR(read_back(t.text[i].data(), "V"), volts, t.step * 1e-6)
                    << t.text[i].data();
                zero = zero || std::strcmp(t.text[i].data(), "0 V") == 0;
            }
            EXPECT_TRUE(zero) << "0 V is marked";
            // A low graph gets fewer numbers of a step no finer.
            const AxisTicks low = volt_ticks(vpc, 0, 255, 5, "u");
            EXPECT_LE(low.count, 5u);
            EXPECT_GE(low.step, t.step);
        }
    }
}

TEST(AxisLabels, ExactTexts) {
    struct Case {
        const char* name;
        AxisTicks ticks;
        std::vector<std::string> expected;
    };
    // 25 ms over 500 samples is 50 us a sample. With the trigger at sample 256 the graph runs from
    // -12.8 ms to 12.2 ms, which is why the pretrigger row below ends at -10 and 10 ms. Likewise
    // 251 bins of 40 Hz end at 250 x 40 = 10 kHz.
    const double ms_dt = sampling_interval_s(8); // 1 ms/div: 25 ms on the graph
    const Case cases[] = {
        {"1 ms/div",
         time_ticks(ms_dt, 0.0, 500, "u"),
         {"T", "5 ms", "10 ms", "15 ms", "20 ms", "25 ms"}},
        {"1 ms/div pretrigger",
         time_ticks(ms_dt, 256.0, 500, "u"),
         {"-10 ms", "-5 ms", "T", "5 ms", "10 ms"}},
        {"2 us/div",
         time_ticks(sampling_interval_s(0), 0.0, 500, "u"),
         {"T", "10 us", "20 us", "30 us", "40 us", "50 us"}},
        {"1 s/div",
         time_ticks(sampling_interval_s(17), 0.0, 500, "u"),
         {"T", "5 s", "10 s", "15 s", "20 s", "25 s"}},
        {"1 V/div",
         volt_ticks(vertical_scale(7), 0, 255, 9, "u"),
         {"-8 V", "-6 V", "-4 V", "-2 V", "0 V", "2 V", "4 V", "6 V", "8 V"}},
        {"1 V/div probe x10",
         volt_ticks(vertical_scale(7) * 10.0, 0, 255, 9, "u"),
         {"-80 V", "-60 V", "-40 V", "-20 V", "0 V", "20 V", "40 V", "60 V", "80 V"}},
        {"5 mV/div",
         volt_ticks(vertical_scale(0), 0, 255, 9, "u"),
         {"-40 mV", "-30 mV", "-20 mV", "-10 mV", "0 V", "10 mV", "20 mV", "30 mV", "40 mV"}},
        {"500 mV/div",
         volt_ticks(vertical_scale(6), 0, 255, 5, "u"),
         {"-4 V", "-2 V", "0 V", "2 V", "4 V"}},
        {"spectrum 40 Hz bins",
         frequency_ticks(40.0, 251, 251, false),
         {"0 Hz", "2 kHz", "4 kHz", "6 kHz", "8 kHz", "10 kHz"}},
        {"spectrum log", frequency_ticks(40.0, 251, 251, true), {"100 Hz", "1 kHz", "10 kHz"}},
        {"spectrum log, two decades",
         frequency_ticks(400.0, 26, 251, true),
         {"500 Hz", "1 kHz", "2 kHz", "5 kHz", "10 kHz"}},
        {"dB", level_ticks(-120.0, 40.0, 40.0), {"-120", "-80", "-40", "0", "40"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(c.ticks), c.expected) << c.name;
    }
    // No ticks without a usable scale.
    EXPECT_EQ(time_ticks(0.0, 0.0, 500, "u").count, 0u);
    // NaN compares false with everything, so a plain test for a scale at or below zero would let
    // it through; it must give no ticks as well.
    EXPECT_EQ(volt_ticks(std::nan(""), 0, 255, 9, "u").count, 0u);
    EXPECT_EQ(frequency_ticks(-1.0, 251, 251, true).count, 0u);
}

TEST(AxisLabels, LogFrequencyTicksLieWhereTheirFrequencyIsDrawn) {
    const AxisTicks t = frequency_ticks(40.0, 251, 251, true);
    ASSERT_EQ(t.count, 3u);
    // Bin 1 at column 0, bin 250 (10 kHz) at column 250, evenly in log.
    EXPECT_NEAR(log_frequency_x(40.0, 40.0, 251, 251), 0.0, 1e-9);
    EXPECT_NEAR(t.at[2], 250.0, 1e-9);
    // The middle tick is 1 kHz, which is bin 25. Its column is 250 x 1.398 / 2.398, about 145.7,
    // whereas a linear axis would put it at 25.
    EXPECT_NEAR(t.at[1], 250.0 * std::log10(25.0) / std::log10(250.0), 1e-9);
}

} // namespace
