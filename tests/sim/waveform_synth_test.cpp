/*
 * Feeds known signals and settings to sim::synthesize and compares the counts in the record it
 * returns with values worked out by hand. A test builds the settings with status() and a
 * noise-free signal with clean(), then passes both with a start time and a random generator of its
 * own. The scaling tests fix how volts and timebase become counts and intervals, and the trigger
 * and noise tests build on that: at vertical index 7 one volt is 15 counts around 128, and
 * timebase index 8 samples every 50 us.
 */
#include "sim/waveform_synth.h"

#include "scope/scope_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using sim::Signal;
using sim::SignalKind;
using sim::StatusBlock;

// Starts from the default block and overwrites four bytes, so settings not named here keep their
// defaults. level_a is a raw count, not volts: 143 means (143 - 128) / 15 = +1 V at vertical index
// 7. flags6 replaces byte 6 whole; two trigger tests put the pre-trigger step there, shifted left
// by 3.
StatusBlock status(int timebase, int vertical, int level_a, int flags6 = 0) {
    StatusBlock s = sim::default_status();
    s[STATUS_TIMEBASE_INDEX.byte] = static_cast<std::uint8_t>(timebase);
    s[STATUS_VERTICAL_INDEX.byte] = static_cast<std::uint8_t>(vertical);
    s[STATUS_LEVEL_A.byte] = static_cast<std::uint8_t>(level_a);
    s[6] = static_cast<std::uint8_t>(flags6);
    return s;
}

Signal clean(SignalKind kind, double f, double vpp, double offset = 0.0) {
    return Signal{kind, f, vpp, offset, 0.0};
}

TEST(WaveformScaling, SampleIs128PlusVoltsTimes15OverVerticalValueClamped) {
    struct Case {
        double volts;
        int vertical; // index: 0 = 5 mV, 6 = 0.5 V, 7 = 1 V, 11 = 20 V
        int sample;
    };
    const Case cases[] = {
        {0.0, 7, 128},  {1.0, 7, 143},   {-1.0, 7, 113},   {0.5, 6, 143}, {0.04, 7, 129},
        {0.02, 7, 128}, {-0.04, 7, 127}, {0.1, 0, 255},    {-0.1, 0, 0},  {100.0, 11, 203},
        {8.4, 7, 254},  {8.6, 7, 255},   {1000.0, 7, 255}, {-8.6, 7, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sim::sample_of(c.volts, c.vertical), c.sample)
            << c.volts << " V at index " << c.vertical;
    }
}

TEST(WaveformScaling, SampleIntervalIsATwentiethOfTheTimebaseValue) {
    const std::pair<int, double> cases[] = {{0, 1e-7}, {2, 5e-7}, {8, 5e-5}, {17, 0.05}};
    for (auto [index, dt] : cases) {
        EXPECT_NEAR(::sampling_interval_s(static_cast<int16_t>(index)), dt, dt * 1e-9)
            << "index " << index;
    }
}

TEST(WaveformScaling, SquareWavePlateausAtPlusAndMinusHalfVpp) {
    std::mt19937_64 rng(1);
    const auto c = sim::synthesize(clean(SignalKind::square, 1000, 2.0), status(8, 7, 128), 0, rng);
    for (auto s : c.samples) {
        EXPECT_TRUE(s == 143 || s == 113) << int(s);
    }
}

TEST(WaveformScaling, TriangleSpansItsPeaksWithOffset) {
    std::mt19937_64 rng(1);
    // 1 kHz at 50 us: 20 samples a period, so the peaks are sampled exactly.
    const auto c =
        sim::synthesize(clean(SignalKind::triangle, 1000, 2.0, 1.0), status(8, 7, 143), 0, rng);
    const auto [lo, hi] = std::minmax_element(c.samples.begin(), c.samples.end());
    // The level of 143 is the signal's mid-point, +1 V, so sample 0 lies on the crossing and the
    // peaks follow 5 and 15 samples later: 0 V is 128 and 2 V is 158.
    EXPECT_EQ(*lo, 128);
    EXPECT_EQ(*hi, 158);
}

TEST(WaveformTrigger, PreTrigPutsTheLevelACrossingAQuarterRecordFurtherPerStep) {
    for (auto kind : {SignalKind::sine, SignalKind::triangle}) {
        for (int pretrig = 0; pretrig < 4; ++pretrig) {
            std::mt19937_64 rng(1);
            // Level A 143 = +1 V at 1 V per division; the signal is 4 Vpp.
            const auto c = sim::synthesize(clean(kind, 1000, 4.0), status(8, 7, 143, pretrig << 3),
                                           0.123, rng);
            // Steps 0 to 3 put the crossing at samples 0, 128, 256 and 384; at step 0 there is no
            // earlier sample to compare.
            const int at = pretrig * 128;
            ASSERT_TRUE(c.triggered);
            EXPECT_EQ(sim::trigger_sample(pretrig), at);
            EXPECT_EQ(c.samples[at], 143) << "pretrig " << pretrig;
            EXPECT_GT(c.samples[at + 1], 143) << "rising after the trigger point";
            if (at > 0) {
                EXPECT_LT(c.samples[at - 1], 143) << "below the level before it";
            }
        }
    }
}

TEST(WaveformTrigger, SquareEdgesFallOnTheTriggerPointAndRepeatEveryPeriod) {
    std::mt19937_64 rng(1);
    // 1 kHz sampled every 50 us: one rising edge every 20 samples.
    const auto c =
        sim::synthesize(clean(SignalKind::square, 1000, 2.0), status(8, 7, 128, 2 << 3), 0.5, rng);
    std::vector<int> edges;
    for (int i = 1; i < sim::SAMPLE_COUNT; ++i) {
        if (c.samples[i] > c.samples[i - 1]) {
            edges.push_back(i);
        }
    }
    ASSERT_FALSE(edges.empty());
    // Counted back in periods from the trigger point at 2 * 128 = 256, the first edge in the
    // record is at 16.
    EXPECT_EQ((256 - edges.front()) % 20, 0);
    EXPECT_NE(std::find(edges.begin(), edges.end(), 256), edges.end());
    for (std::size_t k = 1; k < edges.size(); ++k) {
        EXPECT_EQ(edges[k] - edges[k - 1], 20);
    }
}

TEST(WaveformTrigger, LevelOutsideTheSignalFreeRunsWithTime) {
    std::mt19937_64 rng(1);
    const Signal s = clean(SignalKind::sine, 1000, 1.0);
    const StatusBlock st = status(8, 7, 200); // +4.8 V, above the 0.5 V peak
    const auto a = sim::synthesize(s, st, 0.0, rng);
    const auto b = sim::synthesize(s, st, 0.00025, rng); // a quarter period later
    EXPECT_FALSE(a.triggered);
    EXPECT_NE(a.samples, b.samples);
    // A quarter period later the record starts at the positive peak.
    EXPECT_EQ(b.samples[0], sim::sample_of(0.5, 7));
}

TEST(WaveformTrigger, TriggeredRecordDoesNotDependOnTime) {
    std::mt19937_64 rng(1);
    // 7.77 s is 2564.1 periods of 330 Hz, so the two start times differ in phase and free-running
    // records would differ.
    const Signal s = clean(SignalKind::sine, 330, 3.0);
    const auto a = sim::synthesize(s, status(9, 7, 130), 0.0, rng);
    const auto b = sim::synthesize(s, status(9, 7, 130), 7.77, rng);
    EXPECT_TRUE(a.triggered);
    EXPECT_EQ(a.samples, b.samples);
}

TEST(WaveformNoise, SeededNoiseIsRepeatableAndPresent) {
    Signal noisy = clean(SignalKind::sine, 100, 2.0);
    noisy.noise_v = 0.2;
    // Equal seeds must give equal records, so a and b get separate generators; sharing one would
    // continue its sequence in the second record.
    std::mt19937_64 r1(42), r2(42), r3(1);
    const auto a = sim::synthesize(noisy, status(8, 7, 128), 0, r1);
    const auto b = sim::synthesize(noisy, status(8, 7, 128), 0, r2);
    const auto quiet = sim::synthesize(clean(SignalKind::sine, 100, 2.0), status(8, 7, 128), 0, r3);
    EXPECT_EQ(a.samples, b.samples);
    int differing = 0;
    for (int i = 0; i < sim::SAMPLE_COUNT; ++i) {
        differing += a.samples[i] != quiet.samples[i];
    }
    EXPECT_GT(differing, sim::SAMPLE_COUNT / 2); // sigma 3 counts
}

} // namespace
