// Statistics over acquisitions: hand-checkable sequences, a long random one
// against a two-pass computation, and the measurements' quantities.
#include "analysis/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using analysis::Quantity;
using analysis::RunningStatistics;

// Feeds values to the running statistics and checks count, current value, extremes, mean and
// sample standard deviation against numbers worked out separately. The first tests go through this
// helper, which adds the values in order to a fresh accumulator, so the last one is the current
// value. A later test adds values by hand to show how an absent value and a reset act on the kept
// state. The last test passes whole measurement records through the per-quantity collection and
// looks up the result for one quantity at a time.
RunningStatistics of(const std::vector<double>& values) {
    RunningStatistics s;
    for (const double v : values) {
        s.add(v);
    }
    return s;
}

TEST(Statistics, HandCheckedSequences) {
    struct Case {
        std::vector<double> values;
        double min, mean, max, variance; // sample variance
    };
    // The variance divides by n - 1. The first row has mean 5 and squared deviations
    // 9+1+1+1+0+0+4+16 = 32, hence 32/7; the large row deviates by -6, -3, 3 and 6, so 90/3 = 30.
    const Case cases[] = {
        {{2, 4, 4, 4, 5, 5, 7, 9}, 2, 5, 9, 32.0 / 7.0},
        {{-3, 3}, -3, 0, 3, 18},
        // A large value with small changes: a naive sum of squares would
        // lose them all.
        {{1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, 1e9 + 4, 1e9 + 10, 1e9 + 16, 30},
        {{0.1, 0.1, 0.1}, 0.1, 0.1, 0.1, 0},
    };
    for (const Case& c : cases) {
        const RunningStatistics s = of(c.values);
        EXPECT_EQ(s.count(), c.values.size());
        EXPECT_EQ(s.current(), c.values.back());
        EXPECT_EQ(s.minimum(), c.min);
        EXPECT_EQ(s.maximum(), c.max);
        ASSERT_TRUE(s.mean() && s.standard_deviation());
        // The tolerance scales with the expected mean, so for the row -3, 3 it is zero and the
        // mean must come out as exactly 0.
        EXPECT_NEAR(*s.mean(), c.mean, 1e-15 * std::fabs(c.mean));
        EXPECT_NEAR(*s.standard_deviation(), std::sqrt(c.variance), 1e-12);
    }
}

TEST(Statistics, AgreesWithATwoPassComputationOverManyValues) {
    std::mt19937_64 rng(3);
    std::normal_distribution<double> value(1e6, 25.0);
    std::vector<double> v(10000);
    for (double& x : v) {
        x = value(rng);
    }
    const RunningStatistics s = of(v);
    double mean = 0.0;
    for (const double x : v) {
        // Dividing before adding keeps the partial sums near 1e6 instead of letting them grow to
        // 1e10.
        mean += x / static_cast<double>(v.size());
    }
    double squares = 0.0;
    for (const double x : v) {
        squares += (x - mean) * (x - mean);
    }
    EXPECT_NEAR(*s.mean(), mean, 1e-9);
    EXPECT_NEAR(*s.standard_deviation(), std::sqrt(squares / (v.size() - 1.0)), 1e-9);
}

TEST(Statistics, AnAcquisitionWithoutAValueLeavesTheStatisticsAndClearsTheCurrent) {
    RunningStatistics s;
    EXPECT_FALSE(s.current() || s.minimum() || s.maximum() || s.mean() || s.standard_deviation());
    s.add(5.0);
    EXPECT_FALSE(s.standard_deviation()); // one value has no spread
    s.add(std::nullopt);
    EXPECT_FALSE(s.current());
    EXPECT_EQ(s.count(), 1u);
    EXPECT_EQ(s.mean(), 5.0);
    s.add(7.0);
    EXPECT_EQ(s.mean(), 6.0);
    // 5 and 7 lie 1 away from their mean 6, so the variance is (1 + 1) / 1 = 2.
    EXPECT_NEAR(*s.standard_deviation(), std::sqrt(2.0), 1e-15);
    s.reset();
    EXPECT_EQ(s.count(), 0u);
    EXPECT_FALSE(s.mean() || s.current());
    s.add(-1.0); // the first value after a reset sets the extremes afresh
    EXPECT_EQ(s.minimum(), -1.0);
    EXPECT_EQ(s.maximum(), -1.0);
}

TEST(Statistics, EveryQuantityFollowsItsOwnMeasurement) {
    analysis::MeasurementStatistics stats;
    analysis::Measurements m;
    analysis::PulseMeasurements p;
    m.frequency_hz = 1000.0;
    p.rise_time_s = 2e-6;
    stats.update(m, p);
    m.frequency_hz = 3000.0;
    // The second update carries no rise time: its count must stay at 1 and its current value must
    // go, while frequency counts 2.
    p.rise_time_s.reset();
    p.overshoot_percent = 4.0;
    stats.update(m, p);
    EXPECT_EQ(stats.of(Quantity::frequency).mean(), 2000.0);
    EXPECT_EQ(stats.of(Quantity::frequency).count(), 2u);
    EXPECT_EQ(stats.of(Quantity::rise_time).count(), 1u);
    EXPECT_FALSE(stats.of(Quantity::rise_time).current());
    EXPECT_EQ(stats.of(Quantity::overshoot).current(), 4.0);
    EXPECT_EQ(stats.of(Quantity::period).count(), 0u);
    // Each quantity reads its own field: a distinct value in each.
    analysis::Measurements all;
    analysis::PulseMeasurements pulse;
    double next = 1.0;
    // The pointers must stand in the order of the Quantity values, because the check below expects
    // quantity i to hold i + 1.
    for (auto* f : {&all.frequency_hz, &all.period_s, &all.duty_cycle, &all.vpp_v, &all.vmax_v,
                    &all.vmin_v, &all.vmean_v, &all.vrms_v}) {
        *f = next++;
    }
    for (auto* f : {&pulse.top_v, &pulse.base_v, &pulse.rise_time_s, &pulse.fall_time_s,
                    &pulse.positive_width_s, &pulse.negative_width_s, &pulse.overshoot_percent,
                    &pulse.undershoot_percent}) {
        *f = next++;
    }
    // Without this reset the counts from the two earlier updates would break the expectation of
    // exactly one.
    stats.reset();
    stats.update(all, pulse);
    for (std::size_t i = 0; i < analysis::QUANTITY_COUNT; ++i) {
        EXPECT_EQ(stats.of(static_cast<Quantity>(i)).current(), static_cast<double>(i + 1)) << i;
        EXPECT_EQ(stats.of(static_cast<Quantity>(i)).count(), 1u) << i;
    }
}

} // namespace
