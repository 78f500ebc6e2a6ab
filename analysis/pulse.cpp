/*
 * Measures pulses in two passes over the record: the first builds a histogram that fixes the base
 * and top levels, the second walks neighbouring sample pairs and averages the distances between
 * threshold crossings. Without levels the second pass does not run and the result stays empty. The
 * walk works in counts and sample positions; seconds and volts are applied at the end, so an
 * unusable scale costs only the values that need it, and the percentages remain.
 */
#include "analysis/pulse.h"

#include "analysis/measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace analysis {

namespace {

constexpr int COUNTS = 256;

bool usable_scale(double scale) {
    return std::isfinite(scale) && scale > 0.0;
}

int clamp_count(int v) {
    return std::clamp(v, 0, COUNTS - 1);
}

struct Levels {
    int base = 0;
    int top = 0;
    int lowest = 0;
    int highest = 0;
};

std::optional<Levels> find_levels(std::span<const std::int16_t> samples) {
    if (samples.empty()) {
        return std::nullopt;
    }
    std::array<int, COUNTS> histogram = {};
    Levels l;
    l.lowest = COUNTS - 1;
    l.highest = 0;
    for (const std::int16_t s : samples) {
        const int c = clamp_count(s);
        ++histogram[static_cast<std::size_t>(c)];
        l.lowest = std::min(l.lowest, c);
        l.highest = std::max(l.highest, c);
    }
    if (l.highest - l.lowest < MIN_PULSE_SWING_COUNTS) {
        return std::nullopt;
    }
    // Lower half: 2c <= lowest + highest. Each scan starts at its extreme,
    // and only a larger count moves it inwards.
    const int sum = l.lowest + l.highest;
    l.base = l.lowest;
    // Comparing doubled counts avoids rounding the midpoint: with extremes 10 and 15 this scan
    // ends at 12 and the one for the top at 13, so no count belongs to both halves.
    for (int c = l.lowest; 2 * c <= sum; ++c) {
        l.base =
            histogram[static_cast<std::size_t>(c)] > histogram[static_cast<std::size_t>(l.base)]
                ? c
                : l.base;
    }
    l.top = l.highest;
    for (int c = l.highest; 2 * c > sum; --c) {
        l.top = histogram[static_cast<std::size_t>(c)] > histogram[static_cast<std::size_t>(l.top)]
                    ? c
                    : l.top;
    }
    // The levels can lie closer together than the extremes: 10 and 14 pass the first test, but
    // with 11 and 13 the most frequent the swing is 2. Passing here keeps the amplitude non-zero
    // for the divisions in measure_pulses.
    if (l.top - l.base < MIN_PULSE_SWING_COUNTS) {
        return std::nullopt;
    }
    return l;
}

// Where the line from (i - 1, a) to (i, b) meets `level`, if it does.
std::optional<double> crossing(std::size_t i, double a, double b, double level) {
    // Equal samples would divide by zero below. Both ends count as meeting the level. Needs i >=
    // 1; for i = 3, a = 20, b = 60 and level 30 the result is 2.25.
    if (a == b || level < std::min(a, b) || level > std::max(a, b)) {
        return std::nullopt;
    }
    return static_cast<double>(i - 1) + (level - a) / (b - a);
}

struct Mean {
    double sum = 0.0;
    int count = 0;
    void add(double v) {
        sum += v;
        ++count;
    }
    std::optional<double> times(double scale) const {
        if (count == 0 || !usable_scale(scale)) {
            return std::nullopt;
        }
        return sum / count * scale;
    }
};

struct Edges {
    Mean rise, fall, positive, negative; // in samples
};

Edges find_edges(std::span<const std::int16_t> samples, const Levels& l) {
    const double amplitude = l.top - l.base;
    const double low = l.base + 0.1 * amplitude;
    const double mid = l.base + 0.5 * amplitude;
    const double high = l.base + 0.9 * amplitude;
    enum class Side { unknown, below, above };
    Side side = Side::unknown;
    // The latest crossings in each direction: the edge in progress starts
    // at the last one before the far level is reached.
    double up_low = 0.0, up_mid = 0.0, down_high = 0.0, down_mid = 0.0;
    // The 50 % crossing of the last complete edge, to pair with the next.
    std::optional<double> last_rise_mid, last_fall_mid;
    Edges e;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamped as in find_levels, so that samples and levels share one range.
        const double b = clamp_count(samples[i]);
        if (i > 0) {
            const double a = clamp_count(samples[i - 1]);
            if (a < b) {
                up_low = crossing(i, a, b, low).value_or(up_low);
                up_mid = crossing(i, a, b, mid).value_or(up_mid);
                if (side == Side::below && b >= high) {
                    // The dereference holds because side is still below: the previous sample was
                    // under the 90 % level and this one is not. up_low must be updated first,
                    // since one step can cross every level: 50 to 150 with those as base and top
                    // gives 0.9 - 0.1 = 0.8 samples.
                    e.rise.add(*crossing(i, a, b, high) - up_low);
                    // Empty until a falling edge has completed, so the first rise in a record may
                    // yield no width.
                    if (last_fall_mid) {
                        e.negative.add(up_mid - *last_fall_mid);
                    }
                    last_rise_mid = up_mid;
                }
            } else if (a > b) {
                down_high = crossing(i, a, b, high).value_or(down_high);
                down_mid = crossing(i, a, b, mid).value_or(down_mid);
                if (side == Side::above && b <= low) {
                    e.fall.add(*crossing(i, a, b, low) - down_high);
                    if (last_rise_mid) {
                        e.positive.add(down_mid - *last_rise_mid);
                    }
                    last_fall_mid = down_mid;
                }
            }
        }
        // Set after the edge tests, which need the side before this sample. Between the levels the
        // old side stays, so 50, 100, 90, 150 is one rise despite the dip.
        side = b <= low ? Side::below : b >= high ? Side::above : side;
    }
    return e;
}

} // namespace

PulseMeasurements measure_pulses(std::span<const std::int16_t> samples, double delta_t_s,
                                 double volts_per_count) {
    PulseMeasurements m;
    const std::optional<Levels> l = find_levels(samples);
    if (!l) {
        return m;
    }
    const double amplitude = l->top - l->base;
    m.overshoot_percent = 100.0 * (l->highest - l->top) / amplitude;
    m.undershoot_percent = 100.0 * (l->base - l->lowest) / amplitude;
    if (usable_scale(volts_per_count)) {
        m.top_v = sample_volts(l->top, volts_per_count);
        m.base_v = sample_volts(l->base, volts_per_count);
    }
    const Edges e = find_edges(samples, *l);
    m.rise_time_s = e.rise.times(delta_t_s);
    m.fall_time_s = e.fall.times(delta_t_s);
    m.positive_width_s = e.positive.times(delta_t_s);
    m.negative_width_s = e.negative.times(delta_t_s);
    return m;
}

} // namespace analysis
