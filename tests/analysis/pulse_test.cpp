// Edge and pulse measurements of trapezoid pulses with linear edges, whose
// 10-90 % times and 50 % widths follow from their shape.
#include "analysis/pulse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using analysis::measure_pulses;

constexpr double DT_S = 5e-7;
constexpr double VOLTS = 0.2 / 15.0;
constexpr double BASE = 28.0;
constexpr double TOP = 228.0;

struct Pulse {
    double start = 0.0; // where the rising edge leaves the base, in samples
    double rise = 0.0;  // edge durations, 0 % to 100 %
    double high = 0.0;  // at the top, between the edges
    double fall = 0.0;
};

// The base with trapezoid pulses on it, sampled and rounded to counts.
std::vector<std::int16_t> pulses(std::initializer_list<Pulse> list, std::size_t n = 500) {
    std::vector<std::int16_t> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        double v = BASE;
        for (const Pulse& p : list) {
            const double up = std::clamp((t - p.start) / p.rise, 0.0, 1.0);
            const double down = std::clamp((t - p.start - p.rise - p.high) / p.fall, 0.0, 1.0);
            v += (TOP - BASE) * (up - down);
        }
        r[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return r;
}

TEST(Pulse, LinearEdgesGiveTheirTimesWhereverTheyLie) {
    // Rounding to counts moves a crossing by up to half a count over the
    // slope: rise / 400 samples for the 200-count step. An edge shorter than
    // ten samples starts on a sample, so that the samples around its 10 %
    // and 90 % crossings lie on the ramp, not past its corners.
    const Pulse cases[] = {
        {37.0, 20.0, 100.0, 10.0}, {100.5, 10.0, 60.0, 30.0}, {250.25, 50.0, 20.0, 50.0},
        {4.0, 4.0, 200.0, 4.0},    {300.0, 1.0, 50.0, 1.0},   {123.4, 33.3, 77.7, 12.5},
    };
    for (const Pulse& p : cases) {
        SCOPED_TRACE(testing::Message() << "pulse at " << p.start << " rising over " << p.rise);
        const double tol_rise = (p.rise / 400.0 * 2.0 + 1e-9) * DT_S;
        const double tol_fall = (p.fall / 400.0 * 2.0 + 1e-9) * DT_S;
        const auto m = measure_pulses(pulses({p}), DT_S, VOLTS);
        ASSERT_TRUE(m.top_v && m.base_v);
        EXPECT_NEAR(*m.top_v, (TOP - 128.0) * VOLTS, 1e-12);
        EXPECT_NEAR(*m.base_v, (BASE - 128.0) * VOLTS, 1e-12);
        ASSERT_TRUE(m.rise_time_s && m.fall_time_s);
        EXPECT_NEAR(*m.rise_time_s, 0.8 * p.rise * DT_S, tol_rise);
        EXPECT_NEAR(*m.fall_time_s, 0.8 * p.fall * DT_S, tol_fall);
        ASSERT_TRUE(m.positive_width_s);
        EXPECT_NEAR(*m.positive_width_s, (p.rise / 2.0 + p.high + p.fall / 2.0) * DT_S,
                    tol_rise + tol_fall);
        EXPECT_FALSE(m.negative_width_s); // one pulse: no falling edge followed by a rising one
        EXPECT_NEAR(*m.overshoot_percent, 0.0, 1e-12);
        EXPECT_NEAR(*m.undershoot_percent, 0.0, 1e-12);
    }
}

TEST(Pulse, TimesAreMeansOverEveryEdgeAndTheGapGivesTheNegativeWidth) {
    // Two pulses: rises of 10 and 30 samples (mean 16 at 10-90 %), falls of
    // 20 and 40 (mean 24); the negative width runs from the first pulse's
    // 50 % fall to the second one's 50 % rise.
    const Pulse a = {20.0, 10.0, 50.0, 20.0};
    const Pulse b = {250.0, 30.0, 80.0, 40.0};
    const auto m = measure_pulses(pulses({a, b}), DT_S, VOLTS);
    ASSERT_TRUE(m.rise_time_s && m.fall_time_s && m.positive_width_s && m.negative_width_s);
    EXPECT_NEAR(*m.rise_time_s, 16.0 * DT_S, 0.1 * DT_S);
    EXPECT_NEAR(*m.fall_time_s, 24.0 * DT_S, 0.1 * DT_S);
    const double width_a = a.rise / 2 + a.high + a.fall / 2;
    const double width_b = b.rise / 2 + b.high + b.fall / 2;
    EXPECT_NEAR(*m.positive_width_s, (width_a + width_b) / 2.0 * DT_S, 0.2 * DT_S);
    const double fall_a_mid = a.start + a.rise + a.high + a.fall / 2;
    const double rise_b_mid = b.start + b.rise / 2;
    EXPECT_NEAR(*m.negative_width_s, (rise_b_mid - fall_a_mid) * DT_S, 0.2 * DT_S);
}

TEST(Pulse, RingingAboveTheTopAndBelowTheBaseIsOvershootNotALevel) {
    auto r = pulses({{100.0, 10.0, 200.0, 10.0}});
    r[112] = r[113] = 248; // 20 counts over the top: 10 % of 200
    r[322] = 18;           // 10 counts under the base: 5 %
    const auto m = measure_pulses(r, DT_S, VOLTS);
    ASSERT_TRUE(m.top_v && m.overshoot_percent && m.undershoot_percent);
    EXPECT_NEAR(*m.top_v, (TOP - 128.0) * VOLTS, 1e-12);
    EXPECT_NEAR(*m.overshoot_percent, 10.0, 1e-9);
    EXPECT_NEAR(*m.undershoot_percent, 5.0, 1e-9);
    ASSERT_TRUE(m.rise_time_s);
    EXPECT_NEAR(*m.rise_time_s, 8.0 * DT_S, 0.05 * DT_S);
}

TEST(Pulse, WhatTheRecordCannotGiveHasNoValue) {
    EXPECT_FALSE(measure_pulses({}, DT_S, VOLTS).top_v);
    // A swing of three counts is jitter on a flat line.
    std::vector<std::int16_t> flat(500, 128);
    flat[10] = 131;
    const auto f = measure_pulses(flat, DT_S, VOLTS);
    EXPECT_FALSE(f.top_v || f.base_v || f.rise_time_s || f.overshoot_percent);

    // One rising edge that never falls: a rise time and nothing else timed.
    const auto step = measure_pulses(pulses({{200.0, 20.0, 1000.0, 1.0}}), DT_S, VOLTS);
    EXPECT_TRUE(step.rise_time_s);
    EXPECT_FALSE(step.fall_time_s || step.positive_width_s || step.negative_width_s);

    // An edge that starts before the record: the signal was never seen at
    // or below the 10 % level before reaching the 90 % one.
    const auto cut = measure_pulses(pulses({{-10.0, 20.0, 100.0, 20.0}}), DT_S, VOLTS);
    EXPECT_FALSE(cut.rise_time_s);
    EXPECT_TRUE(cut.fall_time_s);

    // Unusable scales: no times, no volts; the percentages stay.
    const auto r = pulses({{100.0, 10.0, 100.0, 10.0}});
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        const auto no_dt = measure_pulses(r, bad, VOLTS);
        EXPECT_FALSE(no_dt.rise_time_s || no_dt.positive_width_s);
        EXPECT_TRUE(no_dt.top_v && no_dt.overshoot_percent);
        const auto no_v = measure_pulses(r, DT_S, bad);
        EXPECT_FALSE(no_v.top_v || no_v.base_v);
        EXPECT_TRUE(no_v.rise_time_s && no_v.overshoot_percent);
    }
}

} // namespace
