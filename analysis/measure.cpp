#include "analysis/measure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace analysis {

namespace {

constexpr int CLIP_LOW_COUNT = 0;
constexpr int CLIP_HIGH_COUNT = 255;
// A swing below this is taken for a flat line with a count of jitter, which
// has no frequency.
constexpr int MIN_SWING_COUNTS = 4;
// Half width of the band around the mid level that a signal must leave on
// the other side before a crossing counts: a tenth of the swing, and never
// less than one count.
constexpr double HYSTERESIS_FRACTION = 0.1;
constexpr double MIN_HYSTERESIS_COUNTS = 1.0;

bool usable_scale(double scale) {
    return std::isfinite(scale) && scale > 0.0;
}

// Crossings of one direction: how many, the first and last time, and the
// time spent on the far side of the mid level by the half periods that
// start at one of them and end before the last one.
struct EdgeRun {
    int count = 0;
    double first_t = 0.0;
    double last_t = 0.0;
    double side_time_to_last = 0.0; // snapshot of `side_time` at `last_t`
    double side_time = 0.0;         // completed half periods since `first_t`
    double side_start = 0.0;

    void on_edge(double t) {
        if (count == 0) {
            first_t = t;
        } else {
            side_time_to_last = side_time;
        }
        last_t = t;
        side_start = t;
        ++count;
    }
    // The opposite crossing ends the half period begun by the last of ours.
    void on_opposite_edge(double t) {
        if (count > 0) {
            side_time += t - side_start;
        }
    }
    int periods() const { return count > 0 ? count - 1 : 0; }
    double span() const { return last_t - first_t; }
};

// Time of the mid-level crossing between sample `from` (on one side of the
// band) and sample `to` (the first beyond the other side): the least-squares
// line through every sample in between, so that noise inside the band is
// averaged; a pair of samples gives plain interpolation.
double crossing_time(std::span<const std::int16_t> s, std::size_t from, std::size_t to,
                     double mid) {
    // Positions relative to `from`, sums in integers: exact and one pass.
    std::int64_t n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = from; i <= to; ++i) {
        const std::int64_t x = static_cast<std::int64_t>(i - from);
        const std::int64_t y = s[i];
        ++n;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double span = static_cast<double>(to - from);
    const double var_x = static_cast<double>(n * sxx - sx * sx); // n^2 times the variances
    const double cov = static_cast<double>(n * sxy - sx * sy);
    double t = span / 2.0;
    if (var_x > 0.0 && cov != 0.0) {
        const double mean_x = static_cast<double>(sx) / static_cast<double>(n);
        const double mean_y = static_cast<double>(sy) / static_cast<double>(n);
        t = std::clamp(mean_x + (mid - mean_y) * var_x / cov, 0.0, span);
    }
    return static_cast<double>(from) + t;
}

struct Crossings {
    EdgeRun rising;
    EdgeRun falling;
};

Crossings find_crossings(std::span<const std::int16_t> s, int lowest, int highest) {
    Crossings c;
    const double swing = highest - lowest;
    const double mid = (highest + lowest) / 2.0;
    const double band = std::max(HYSTERESIS_FRACTION * swing, MIN_HYSTERESIS_COUNTS);
    // Samples are whole counts: at or below `low`, at or above `high`.
    const int low = static_cast<int>(std::floor(mid - band));
    const int high = static_cast<int>(std::ceil(mid + band));
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] > low && s[i] < high) {
        ++i;
    }
    if (i == n) {
        return c;
    }
    bool is_high = s[i] >= high;
    // The newest sample beyond the band on the current side; the scans keep
    // it without a branch, so that only a crossing costs a jump.
    std::size_t last_beyond = i;
    for (++i; i < n; ++i) {
        if (is_high) {
            for (; i < n && s[i] > low; ++i) {
                last_beyond = s[i] >= high ? i : last_beyond;
            }
            if (i < n) {
                const double t = crossing_time(s, last_beyond, i, mid);
                c.falling.on_edge(t);
                c.rising.on_opposite_edge(t);
            }
        } else {
            for (; i < n && s[i] < high; ++i) {
                last_beyond = s[i] <= low ? i : last_beyond;
            }
            if (i < n) {
                const double t = crossing_time(s, last_beyond, i, mid);
                c.rising.on_edge(t);
                c.falling.on_opposite_edge(t);
            }
        }
        is_high = !is_high;
        last_beyond = i;
    }
    return c;
}

struct Sums {
    double count = 0.0;
    // Of the distance from the zero-volt count.
    double mean = 0.0;
    double mean_square = 0.0;
};

// Samples with index in [from, to), from < to.
Sums sum_samples(std::span<const std::int16_t> s, std::size_t from, std::size_t to) {
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::int64_t d = s[i] - ZERO_VOLT_COUNT;
        sum += d;
        squares += d * d;
    }
    Sums r;
    r.count = static_cast<double>(to - from);
    r.mean = static_cast<double>(sum) / r.count;
    r.mean_square = static_cast<double>(squares) / r.count;
    return r;
}

} // namespace

double sample_volts(int count, double volts_per_count) {
    return (count - ZERO_VOLT_COUNT) * volts_per_count;
}

Measurements measure_record(std::span<const std::int16_t> samples, double delta_t_s,
                            double volts_per_count) {
    Measurements m;
    if (samples.empty()) {
        return m;
    }
    int lowest = samples[0];
    int highest = samples[0];
    for (const std::int16_t v : samples) {
        lowest = std::min<int>(lowest, v);
        highest = std::max<int>(highest, v);
    }
    m.clipped = lowest <= CLIP_LOW_COUNT || highest >= CLIP_HIGH_COUNT;

    // The whole periods, as a window of sample times: from the first to the
    // last crossing of the direction that has more of them.
    bool periodic = false;
    double window_start = 0.0;
    double window_end = 0.0;
    if (highest - lowest >= MIN_SWING_COUNTS) {
        const Crossings c = find_crossings(samples, lowest, highest);
        const int periods = c.rising.periods() + c.falling.periods();
        if (periods > 0) {
            periodic = true;
            const double period = (c.rising.span() + c.falling.span()) / periods;
            const bool by_rising = c.rising.periods() >= c.falling.periods();
            const EdgeRun& ref = by_rising ? c.rising : c.falling;
            window_start = ref.first_t;
            window_end = ref.last_t;
            // High time: after a rising crossing until the falling one; the
            // falling run counts the low time instead.
            const double side = ref.side_time_to_last / ref.span();
            m.duty_cycle = by_rising ? side : 1.0 - side;
            if (usable_scale(delta_t_s)) {
                m.period_s = period * delta_t_s;
                m.frequency_hz = 1.0 / *m.period_s;
            }
        }
    }

    if (!usable_scale(volts_per_count)) {
        return m;
    }
    m.vmax_v = sample_volts(highest, volts_per_count);
    m.vmin_v = sample_volts(lowest, volts_per_count);
    m.vpp_v = (highest - lowest) * volts_per_count;
    std::size_t from = 0;
    std::size_t to = samples.size();
    if (periodic) {
        from = static_cast<std::size_t>(std::ceil(window_start));
        to = std::min(samples.size(), static_cast<std::size_t>(std::ceil(window_end)));
        if (from >= to) { // cannot happen: whole periods span at least one sample
            from = 0;
            to = samples.size();
        }
    }
    const Sums sums = sum_samples(samples, from, to);
    m.vmean_v = sums.mean * volts_per_count;
    m.vrms_v = std::sqrt(sums.mean_square) * volts_per_count;
    return m;
}

CursorDistances cursor_distances(int dx_samples, int dy_counts, double delta_t_s,
                                 double volts_per_count) {
    CursorDistances d;
    if (usable_scale(delta_t_s)) {
        d.delta_t_s = dx_samples * delta_t_s;
        if (dx_samples != 0) {
            d.inverse_dt_hz = 1.0 / std::fabs(*d.delta_t_s);
        }
    }
    if (usable_scale(volts_per_count)) {
        d.delta_v = dy_counts * volts_per_count;
    }
    return d;
}

} // namespace analysis
