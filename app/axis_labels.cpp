/*
 * Computes where the numbers along the graph's axes go and what they say. The time, voltage and
 * linear frequency axes share one path: pick_prefix() chooses a unit from the largest magnitude,
 * round_step() a spacing, and linear_ticks() places and labels the multiples. The logarithmic
 * frequency axis and the dB levels build their ticks themselves. Input that cannot give an axis
 * yields an AxisTicks with count 0.
 */
#include "app/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/measure.h"

namespace {

// Both limits stay below MAX_TICKS, so the arrays have room for the ticks round_step() allows.
constexpr std::size_t MAX_TIME_TICKS = 7;
constexpr std::size_t MAX_FREQUENCY_TICKS = 7;
// Tolerance of a multiple of the step against rounding of the ends.
constexpr double EDGE = 1e-9;

// False for NaN and infinity as well as for zero and negatives; the values tested here later serve
// as divisors, steps or arguments of a logarithm.
bool usable(double v) {
    return std::isfinite(v) && v > 0.0;
}

// The smallest 1-2-5 step that gives at most `most` multiples in lo..hi.
double round_step(double lo, double hi, std::size_t most) {
    for (int e = -15; e <= 15; ++e) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double s = m * std::pow(10.0, e);
            // Counts the multiples of s in the range, both ends included. For 0..10 with at most
            // 7, step 1 gives 11 and is refused, step 2 gives 5 - 0 + 1 = 6 and is taken.
            const double n = std::floor(hi / s + EDGE) - std::ceil(lo / s - EDGE) + 1.0;
            if (n <= static_cast<double>(most)) {
                return s;
            }
        }
    }
    return hi - lo;
}

struct Unit {
    // Multiplies a value in the base unit to give the number shown: 1e3 turns 0.0125 s into 12.5
    // for "ms".
    double scale;
    const char* name;
};

// "-12.5 ms": the value in the unit, up to three decimals, trailing zeros
// dropped; "-0" reads as 0.
void write_value(std::array<char, TICK_TEXT_SIZE>& out, double value, const Unit& unit,
                 const char* prefix) {
    double shown = value * unit.scale;
    // Anything smaller would print as 0.000 or -0.000. Setting it to exactly zero removes the sign
    // and lets the comparison below drop the prefix.
    if (std::fabs(shown) < 5e-4) {
        shown = 0.0;
    }
    char number[TICK_TEXT_SIZE] = {};
    std::snprintf(number, sizeof number, "%.3f", shown);
    char* end = number + std::strlen(number);
    // The three printed decimals make the stripping stop at the point: "100.000" becomes "100."
    // and then "100", never "1".
    while (end > number && end[-1] == '0') {
        *--end = '\0';
    }
    if (end > number && end[-1] == '.') {
        *--end = '\0';
    }
    // Zero needs no prefix: "0 V" on an axis of millivolts.
    std::snprintf(out.data(), out.size(), "%s %s%s", number, shown == 0.0 ? "" : prefix, unit.name);
}

// The prefix that puts `magnitude` at 1 or more, from `first` (the
// smallest) up: prefixes[i] stands for 10^(3 i) times `first`.
struct Prefix {
    double scale;
    const char* text;
};

Prefix pick_prefix(double magnitude, const Prefix* prefixes, std::size_t count) {
    // Tries the largest unit first and leaves entry 0 as the fallback, so the table must run from
    // the smallest unit to the largest. 1 / scale is the magnitude that shows as 1: 0.25 s fails
    // at 1 s, passes at 0.001 s and reads 250 ms.
    for (std::size_t i = count; i-- > 1;) {
        if (magnitude >= 1.0 / prefixes[i].scale * (1.0 - EDGE)) {
            return prefixes[i];
        }
    }
    return prefixes[0];
}

// Ticks at every multiple of the step in lo..hi, graph x of value v at
// origin + v / per_unit.
AxisTicks linear_ticks(double lo, double hi, std::size_t most, double origin, double per_unit,
                       const Prefix& prefix, const char* unit, const char* zero_text) {
    AxisTicks t;
    t.step = round_step(lo, hi, most);
    // Ticks are counted in whole steps and multiplied out, so rounding does not build up along the
    // axis and the zero tick is found exactly by i == 0.
    const long first = std::lround(std::ceil(lo / t.step - EDGE));
    const long last = std::lround(std::floor(hi / t.step + EDGE));
    for (long i = first; i <= last && t.count < MAX_TICKS; ++i) {
        const double v = static_cast<double>(i) * t.step;
        t.at[t.count] = origin + v / per_unit;
        if (i == 0 && zero_text != nullptr) {
            std::snprintf(t.text[t.count].data(), TICK_TEXT_SIZE, "%s", zero_text);
        } else {
            write_value(t.text[t.count], v, Unit{prefix.scale, unit}, prefix.text);
        }
        ++t.count;
    }
    return t;
}

} // namespace

AxisTicks time_ticks(double delta_t_s, double trigger_sample, int samples, const char* micro) {
    if (!usable(delta_t_s) || samples < 2) {
        return {};
    }
    // With 512 samples 1e-5 s apart and the trigger at 256, the range is -2.56 to 2.56 ms. The
    // step becomes 1 ms, and the ticks from -2 to 2 ms stand at x = 56, 156, 256, 356 and 456.
    const double lo = -trigger_sample * delta_t_s;
    const double hi = (samples - trigger_sample) * delta_t_s;
    const Prefix prefixes[] = {{1e6, micro}, {1e3, "m"}, {1.0, ""}};
    const Prefix p = pick_prefix(std::fmax(std::fabs(lo), std::fabs(hi)), prefixes, 3);
    return linear_ticks(lo, hi, MAX_TIME_TICKS, trigger_sample, delta_t_s, p, "s", "T");
}

AxisTicks volt_ticks(double volts_per_count, int lowest, int highest, std::size_t most,
                     const char* micro) {
    if (!usable(volts_per_count) || highest <= lowest || most < 2) {
        return {};
    }
    const double lo = (lowest - analysis::ZERO_VOLT_COUNT) * volts_per_count;
    const double hi = (highest - analysis::ZERO_VOLT_COUNT) * volts_per_count;
    const Prefix prefixes[] = {{1e6, micro}, {1e3, "m"}, {1.0, ""}};
    const Prefix p = pick_prefix(std::fmax(std::fabs(lo), std::fabs(hi)), prefixes, 3);
    // Capping the number here makes round_step() choose a wider step; otherwise linear_ticks()
    // would stop at MAX_TICKS and leave the top of the axis bare.
    return linear_ticks(lo, hi, std::min(most, MAX_TICKS), analysis::ZERO_VOLT_COUNT,
                        volts_per_count, p, "V", nullptr);
}

AxisTicks level_ticks(double lowest, double highest, double step) {
    AxisTicks t;
    // Written as a negated comparison so that a NaN limit is refused too.
    if (!usable(step) || !(highest > lowest)) {
        return t;
    }
    t.step = step;
    // EDGE keeps the tick at the highest level when the repeated addition ends slightly above it.
    // The caller's step is used as given, so levels beyond MAX_TICKS get no tick.
    for (double v = lowest; v <= highest + EDGE && t.count < MAX_TICKS; v += step) {
        t.at[t.count] = v;
        std::snprintf(t.text[t.count].data(), TICK_TEXT_SIZE, "%.0f", v);
        ++t.count;
    }
    return t;
}

// Needs positive frequencies and at least 3 bins; with 2, lo equals hi and the division is by
// zero. For 10 Hz bins, 1001 bins and 301 columns, 100 Hz lies at (2 - 1) / (4 - 1) * 300 = 100.
double log_frequency_x(double hz, double bin_hz, int bins, int columns) {
    const double lo = std::log10(bin_hz);
    const double hi = std::log10(bin_hz * (bins - 1));
    return (std::log10(hz) - lo) / (hi - lo) * (columns - 1);
}

AxisTicks frequency_ticks(double bin_hz, int bins, int columns, bool log) {
    if (!usable(bin_hz) || bins < 3 || columns < 2) {
        return {};
    }
    const Prefix prefixes[] = {{1.0, ""}, {1e-3, "k"}, {1e-6, "M"}};
    const double top = bin_hz * (bins - 1);
    if (!log) {
        AxisTicks t = linear_ticks(0.0, top, MAX_FREQUENCY_TICKS, 0.0, bin_hz,
                                   pick_prefix(top, prefixes, 3), "Hz", nullptr);
        return t;
    }
    AxisTicks t;
    const int first_decade = static_cast<int>(std::ceil(std::log10(bin_hz) - EDGE));
    const int last_decade = static_cast<int>(std::floor(std::log10(top) + EDGE));
    const bool fill = last_decade - first_decade < 2;
    // Starts a decade early because 2 and 5 times a lower power may still be in range. From 30 Hz
    // to 3 kHz the first decade is 100 Hz, yet 50 Hz comes from the one below; the range check
    // discards 10 and 20 Hz.
    for (int d = first_decade - 1; d <= last_decade; ++d) {
        for (double m : {1.0, 2.0, 5.0}) {
            if ((m != 1.0 && !fill) || t.count >= MAX_TICKS) {
                continue;
            }
            const double hz = m * std::pow(10.0, d);
            if (hz < bin_hz * (1.0 - EDGE) || hz > top * (1.0 + EDGE)) {
                continue;
            }
            t.at[t.count] = log_frequency_x(hz, bin_hz, bins, columns);
            // Each label picks its own prefix, since one axis can span several: 500 Hz may stand
            // beside 1 kHz.
            write_value(t.text[t.count], hz, Unit{pick_prefix(hz, prefixes, 3).scale, "Hz"},
                        pick_prefix(hz, prefixes, 3).text);
            ++t.count;
        }
    }
    t.step = 10.0;
    return t;
}
