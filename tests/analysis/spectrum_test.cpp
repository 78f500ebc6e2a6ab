// Spectra of synthetic records whose answers follow from the signal alone:
// sines on and between bins, a square wave's odd harmonics at 1/n, a
// constant, and noise of known power.
#include "analysis/result.h"
#include "analysis/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

using analysis::SpectrumPlan;
using analysis::Window;

// A sampling rate of 2 MHz; one bin of a 500-sample record is 4 kHz wide.
constexpr double DT_S = 5e-7;
constexpr double VOLTS = 0.2 / 15.0; // per count
// Swings between 28 and 228 around the zero-volt count of 128, so the sines stay within a byte.
constexpr double AMPLITUDE = 100.0;  // counts
// The tolerance and bandwidth tables below are indexed in this order; change them together.
constexpr Window WINDOWS[] = {Window::hann, Window::rectangular, Window::flat_top};

// The bin need not be whole: 20.5 puts the tone halfway between two bins. The phase is in radians
// at sample 0.
struct Tone {
    double bin = 0.0; // cycles in the record
    double amplitude = 0.0;
    double phase = 0.0;
};

// Counts around the zero-volt count, rounded as the instrument's are.
std::vector<std::int16_t> record(std::size_t n, std::initializer_list<Tone> tones) {
    std::vector<std::int16_t> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = 128.0;
        for (const Tone& t : tones) {
            v += t.amplitude * std::sin(2.0 * std::numbers::pi * t.bin * static_cast<double>(i) /
                                            static_cast<double>(n) +
                                        t.phase);
        }
        r[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return r;
}

// Converts a sine's peak in counts to the RMS level in dB relative to 1 V. For 100 counts that is
// 1.333 V peak, 0.943 V RMS, about -0.51 dBV.
double dbv_of_amplitude(double counts) {
    return 20.0 * std::log10(counts * VOLTS / std::numbers::sqrt2);
}

TEST(Spectrum, ASineReadsItsFrequencyAndLevelOnAndBetweenBins) {
    // Bin error and level error allowed per window: the flat-top's flat lobe
    // says little about where in it the sine lies.
    struct Tolerance {
        double bins;
        double db;
    };
    // One row per entry of WINDOWS: Hann, rectangular, flat-top.
    const Tolerance tolerance[] = {{0.01, 0.02}, {0.02, 0.05}, {0.15, 0.02}};
    for (const std::size_t n : {500u, 512u}) {
        // Whole, quarter and half bins: halfway between two bins the highest bin falls furthest
        // below the sine's true level, so there the interpolation has most to make up.
        for (const double bin : {20.0, 20.25, 20.5, 63.8, 101.1}) {
            for (std::size_t w = 0; w < std::size(WINDOWS); ++w) {
                SCOPED_TRACE(testing::Message()
                             << "length " << n << ", bin " << bin << ", window " << w);
                SpectrumPlan plan(n, WINDOWS[w]);
                ASSERT_EQ(plan.analyse(record(n, {{bin, AMPLITUDE, 0.3}}), VOLTS),
                          analysis::ANALYSIS_OK);
                const auto peak = analysis::highest_peak(plan, DT_S);
                ASSERT_TRUE(peak);
                EXPECT_NEAR(peak->bin, bin, tolerance[w].bins);
                ASSERT_TRUE(peak->frequency_hz);
                // Checks the conversion alone, against the bin that was found and not the true
                // one. Bin 20.25 of 500 samples is 20.25 / 250 us = 81 kHz.
                EXPECT_NEAR(*peak->frequency_hz, peak->bin / (static_cast<double>(n) * DT_S), 1e-6);
                EXPECT_NEAR(peak->level_dbv, dbv_of_amplitude(AMPLITUDE), tolerance[w].db);
            }
        }
    }
}

TEST(Spectrum, ABinCentredSineReadsItsLevelInItsBinWithEveryWindow) {
    for (const Window w : WINDOWS) {
        SpectrumPlan plan(512, w);
        ASSERT_EQ(plan.analyse(record(512, {{32.0, AMPLITUDE, 1.0}}), VOLTS),
                  analysis::ANALYSIS_OK);
        // With a whole number of periods no interpolation is needed, so the raw bin must already
        // hold the level for each window's own gain.
        EXPECT_NEAR(plan.dbv()[32], dbv_of_amplitude(AMPLITUDE), 0.01);
        EXPECT_NEAR(plan.rms_volts()[32], AMPLITUDE * VOLTS / std::numbers::sqrt2, 1e-3);
    }
}

TEST(Spectrum, ASquareWavesOddHarmonicsFallAsOneOverN) {
    // 64-sample periods, 8 in the record: harmonic n lies on bin 8 n. A
    // sampled square's harmonics stand sin(pi / 64) / sin(n pi / 64) to the
    // fundamental, within 0.2 dB of 1/n for n <= 7.
    const std::size_t n = 512;
    std::vector<std::int16_t> square(n);
    for (std::size_t i = 0; i < n; ++i) {
        square[i] = static_cast<std::int16_t>(i % 64 < 32 ? 228 : 28);
    }
    for (const Window w : WINDOWS) {
        SpectrumPlan plan(n, w);
        ASSERT_EQ(plan.analyse(square, VOLTS), analysis::ANALYSIS_OK);
        const auto db = plan.dbv();
        for (const int h : {3, 5, 7}) {
            // The third harmonic, on bin 24, must lie 9.54 dB below the fundamental on bin 8.
            EXPECT_NEAR(db[8 * h] - db[8], -20.0 * std::log10(h), 0.2) << "harmonic " << h;
        }
        for (const int h : {2, 4}) {
            // The second half of each period mirrors the first around 128, so even harmonics
            // cancel and only rounding noise of the transform may remain.
            EXPECT_LT(db[8 * h] - db[8], -200.0) << "harmonic " << h;
        }
        const auto peak = analysis::highest_peak(plan, DT_S);
        ASSERT_TRUE(peak);
        EXPECT_NEAR(peak->bin, 8.0, 1e-6);
        const auto thd = analysis::total_harmonic_distortion(plan, *peak);
        ASSERT_TRUE(thd);
        // The sum covers harmonics 2 to 5. The sixth, on bin 48, would still fit below bin 256, so
        // it is the limit on the order that ends the sum here, not the sampling rate.
        EXPECT_EQ(thd->harmonics, 4);
        // sqrt(1/9 + 1/25) of an ideal square, 38.87 %.
        EXPECT_NEAR(thd->percent, 38.87, 0.5);
        EXPECT_NEAR(thd->db, 20.0 * std::log10(thd->ratio), 1e-9);
    }
}

TEST(Spectrum, DistortionSumsTheHarmonicsThatLieBelowHalfTheSamplingRate) {
    // Harmonics of 10 % and 5 % give sqrt(0.01 + 0.0025) = 11.18 %.
    SpectrumPlan plan(512);
    ASSERT_EQ(plan.analyse(record(512, {{20.0, AMPLITUDE, 0.0},
                                        {40.0, AMPLITUDE * 0.10, 0.5},
                                        {60.0, AMPLITUDE * 0.05, 1.0}}),
                           VOLTS),
              analysis::ANALYSIS_OK);
    auto peak = analysis::highest_peak(plan, DT_S);
    ASSERT_TRUE(peak);
    auto thd = analysis::total_harmonic_distortion(plan, *peak);
    ASSERT_TRUE(thd);
    EXPECT_NEAR(thd->percent, 11.18, 0.1);
    // The same ratio in decibels: 20 log10(0.1118) = -19.03.
    EXPECT_NEAR(thd->db, -19.03, 0.1);

    // A clean sine: what quantising to counts leaves.
    ASSERT_EQ(plan.analyse(record(512, {{20.0, AMPLITUDE, 0.0}}), VOLTS), analysis::ANALYSIS_OK);
    thd = analysis::total_harmonic_distortion(plan, *analysis::highest_peak(plan, DT_S));
    ASSERT_TRUE(thd);
    EXPECT_LT(thd->percent, 0.2);

    // Fundamental at bin 100 of 256: harmonic 2 only; at 130: none fits.
    ASSERT_EQ(plan.analyse(record(512, {{100.0, AMPLITUDE, 0.0}}), VOLTS), analysis::ANALYSIS_OK);
    thd = analysis::total_harmonic_distortion(plan, *analysis::highest_peak(plan, DT_S));
    ASSERT_TRUE(thd);
    // The second harmonic falls on bin 200, below 256; the third would need bin 300.
    EXPECT_EQ(thd->harmonics, 1);
    ASSERT_EQ(plan.analyse(record(512, {{130.0, AMPLITUDE, 0.0}}), VOLTS), analysis::ANALYSIS_OK);
    peak = analysis::highest_peak(plan, DT_S);
    ASSERT_TRUE(peak);
    // The second harmonic would need bin 260, so there is no value at all, which is not the same
    // as 0 %.
    EXPECT_FALSE(analysis::total_harmonic_distortion(plan, *peak));
}

TEST(Spectrum, AConstantReadsInBinZeroAndHasNoPeak) {
    for (const Window w : WINDOWS) {
        SpectrumPlan plan(500, w);
        const std::vector<std::int16_t> dc(500, 178); // 50 counts above 0 V
        ASSERT_EQ(plan.analyse(dc, VOLTS), analysis::ANALYSIS_OK);
        // A constant's RMS is its own value, without the division by the square root of 2 that a
        // sine needs: 50 counts are 0.667 V, or -3.52 dBV.
        EXPECT_NEAR(plan.dbv()[0], 20.0 * std::log10(50.0 * VOLTS), 1e-9);
        // The window spreads the constant over the first lobe_bins bins, so silence is demanded
        // only from there on. The comparison is exact: rounding residue must read as SILENT_DBV
        // too.
        for (std::size_t k = plan.shape().lobe_bins; k < plan.bins(); ++k) {
            ASSERT_EQ(plan.dbv()[k], analysis::SILENT_DBV) << k;
        }
        // The energy around bin 0 must not be taken for a tone.
        EXPECT_FALSE(analysis::highest_peak(plan, DT_S));

        const std::vector<std::int16_t> zero(500, 128);
        ASSERT_EQ(plan.analyse(zero, VOLTS), analysis::ANALYSIS_OK);
        // Zero power has no logarithm, so the fixed silent level stands in for it.
        EXPECT_EQ(plan.dbv()[0], analysis::SILENT_DBV);
    }
}

TEST(Spectrum, NoiseSpreadsItsPowerOverTheWindowsNoiseBandwidth) {
    // The windows' equivalent noise bandwidths, in bins.
    const double bandwidth[] = {1.5, 1.0, 3.77};
    const std::size_t n = 512;
    const double spread = 40.0; // uniform noise of -40..40 counts
    // Uniform noise of half-width a has a variance of a x a / 3, here 533.3 square counts;
    // rounding to whole counts adds 1/12.
    const double variance_v2 = (spread * spread / 3.0 + 1.0 / 12.0) * VOLTS * VOLTS;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-spread, spread);
    for (std::size_t w = 0; w < std::size(WINDOWS); ++w) {
        SpectrumPlan plan(n, WINDOWS[w]);
        EXPECT_NEAR(plan.shape().noise_bandwidth_bins, bandwidth[w], 0.01);
        // Mean power per bin over 16 records, away from DC and N/2.
        double power = 0.0;
        int count = 0;
        for (int rep = 0; rep < 16; ++rep) {
            std::vector<std::int16_t> r(n);
            for (auto& v : r) {
                v = static_cast<std::int16_t>(std::lround(128.0 + noise(rng)));
            }
            ASSERT_EQ(plan.analyse(r, VOLTS), analysis::ANALYSIS_OK);
            // Skips the bins that DC leaks into and the last one, N/2, which has no mirrored half
            // to double its power.
            for (std::size_t k = plan.shape().lobe_bins; k + 1 < plan.bins(); ++k) {
                power += plan.rms_volts()[k] * plan.rms_volts()[k];
                ++count;
            }
        }
        // Each bin gathers the noise of its bandwidth, twice (both halves).
        const double expected = 2.0 * variance_v2 * bandwidth[w] / static_cast<double>(n);
        // Averages power first and takes the logarithm last, as a mean of decibel values would
        // come out too low. For Hann the expected value is about 5.6e-4 V² per bin.
        EXPECT_NEAR(10.0 * std::log10(power / count), 10.0 * std::log10(expected), 0.3)
            << "window " << w;
    }
}

TEST(Spectrum, TheRectangularWindowKeepsTheRecordsPower) {
    // Parseval: the bins' mean squares add up to the record's.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> count(0, 255);
    // Lengths 500 and 512 have a bin at N/2 that must not be doubled, while 499 has none, so a
    // wrong one-sided scaling at the top end would upset the sum.
    for (const std::size_t n : {499u, 500u, 512u}) {
        std::vector<std::int16_t> r(n);
        double mean_square = 0.0;
        for (auto& v : r) {
            v = static_cast<std::int16_t>(count(rng));
            const double volts = (v - 128) * VOLTS;
            mean_square += volts * volts / static_cast<double>(n);
        }
        SpectrumPlan plan(n, Window::rectangular);
        ASSERT_EQ(plan.analyse(r, VOLTS), analysis::ANALYSIS_OK);
        double sum = 0.0;
        for (const double v : plan.rms_volts()) {
            sum += v * v;
        }
        EXPECT_NEAR(sum, mean_square, 1e-9 * mean_square) << n;
    }
}

TEST(Spectrum, ARefusedRecordLeavesEveryBinSilent) {
    SpectrumPlan plan(500);
    const auto good = record(500, {{20.0, AMPLITUDE, 0.0}});
    ASSERT_EQ(plan.analyse(good, VOLTS), analysis::ANALYSIS_OK);
    // Follows a successful analysis on purpose: the old spectrum must not survive the refusal and
    // yield a peak.
    EXPECT_EQ(plan.analyse(std::span(good).first(499), VOLTS), analysis::ANALYSIS_ERR_LENGTH);
    EXPECT_FALSE(analysis::highest_peak(plan, DT_S));
    ASSERT_EQ(plan.analyse(good, VOLTS), analysis::ANALYSIS_OK);
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        EXPECT_EQ(plan.analyse(good, bad), analysis::ANALYSIS_ERR_SCALE);
        EXPECT_TRUE(std::all_of(plan.dbv().begin(), plan.dbv().end(),
                                [](double v) { return v == analysis::SILENT_DBV; }));
    }
    // A record without a usable sampling interval still has a peak, in bins.
    ASSERT_EQ(plan.analyse(good, VOLTS), analysis::ANALYSIS_OK);
    // The peak's position in bins needs no sampling interval; only its frequency does, so that
    // stays empty.
    const auto peak = analysis::highest_peak(plan, 0.0);
    ASSERT_TRUE(peak);
    EXPECT_FALSE(peak->frequency_hz);
    EXPECT_NEAR(peak->bin, 20.0, 0.01);
}

TEST(Spectrum, SwitchingTheWindowKeepsTheLevelsOfABinCentredSine) {
    SpectrumPlan plan(512, Window::rectangular);
    const auto r = record(512, {{16.0, AMPLITUDE, 0.0}, {100.0, AMPLITUDE / 10.0, 0.0}});
    // Starts with a window other than the constructor's and returns to that one last, so every
    // step is a real change.
    for (const Window w : {Window::flat_top, Window::hann, Window::rectangular}) {
        plan.set_window(w);
        EXPECT_EQ(plan.window(), w);
        ASSERT_EQ(plan.analyse(r, VOLTS), analysis::ANALYSIS_OK);
        // A tenth of the amplitude is -20 dB. Both tones lie on whole bins, so the difference does
        // not depend on the window's shape.
        EXPECT_NEAR(plan.dbv()[100] - plan.dbv()[16], -20.0, 0.05);
    }
}

} // namespace
