/*
 * Checks the measurements on records whose true values are known in advance. Each table case
 * describes an ideal signal; synthesise turns it into sample counts, measure_record evaluates
 * them, and the results are compared with values derived from the signal's own parameters. A
 * case's flags choose which groups of results are compared, because noise, clipping or too few
 * periods make some ideal values inapplicable. Separate tests cover empty records, unusable
 * scales, the zero-volt count and the cursor distances.
 */
#include "analysis/measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using analysis::measure_record;
using analysis::sample_volts;

constexpr double DT_S = 5e-7;         // 10 us per division, 20 samples per division
constexpr double VOLTS = 0.2 / 15.0;  // 200 mV per division, 15 counts per division
constexpr double ONE_COUNT_V = VOLTS; // amplitude tolerance
// Relative to the true frequency: a period of 100 samples is 20 kHz, so 100 Hz either way passes.
// The duty tolerance is absolute instead, so 0.25 allows 0.23 to 0.27.
constexpr double FREQ_TOLERANCE = 0.005;
constexpr double DUTY_TOLERANCE = 0.02;
// Fixes how many periods a case sees: a period of 160 samples gives 3.1 of them, one of 800 only
// 0.6.
constexpr std::size_t RECORD = 500;

enum class Shape { sine, square, triangle, dc };

// Amplitude and offset are in sample counts, amplitude being half the swing: 100 around 128 spans
// 28 to 228. The table fills the fields by position, so their order must not change.
struct Signal {
    Shape shape = Shape::sine;
    double period = 100.0; // samples
    double amplitude = 100.0;
    double offset = 128.0;
    double duty = 0.5;  // square only
    double phase = 0.0; // fraction of a period at sample 0
    double noise = 0.0; // peak of uniform noise, as a fraction of the peak-to-peak swing
};

// The ideal waveform, -1..1, at phase fraction u (0..1).
double unit_wave(const Signal& s, double u) {
    switch (s.shape) {
    case Shape::sine:
        return std::sin(2.0 * std::numbers::pi * u);
    case Shape::square:
        return u < s.duty ? 1.0 : -1.0;
    case Shape::triangle:
        // Starts at the bottom, unlike the sine: -1 at u = 0, 0 at 0.25, the peak of 1 at 0.5.
        return u < 0.5 ? 4.0 * u - 1.0 : 3.0 - 4.0 * u;
    case Shape::dc:
        return 0.0;
    }
    return 0.0;
}

std::vector<int16_t> synthesise(const Signal& s, unsigned seed, std::size_t n = RECORD) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / s.period + s.phase;
        u -= std::floor(u);
        double v = s.offset + s.amplitude * unit_wave(s, u);
        // Noise of 0.02 on an amplitude of 60 moves a sample by up to 2.4 counts either way.
        v += s.noise * 2.0 * s.amplitude * noise(rng);
        // Clamping is what produces the clipped records: a sine of 128 +/- 160 would run from -32
        // to 288 and is cut to 0..255.
        out[i] = static_cast<int16_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return out;
}

// Mean and RMS of the ideal waveform over whole periods, in counts from 0 V.
double ideal_mean(const Signal& s) {
    const double o = s.offset - 128.0;
    // A square spends the fraction duty at o + a and the rest at o - a. With duty 0.25, a = 50 and
    // o = -28 the mean is -53.
    return s.shape == Shape::square ? o + s.amplitude * (2.0 * s.duty - 1.0) : o;
}
double ideal_rms(const Signal& s) {
    const double o = s.offset - 128.0;
    const double a = s.amplitude;
    switch (s.shape) {
    case Shape::sine:
        return std::sqrt(o * o + a * a / 2.0);
    case Shape::triangle:
        // The mean square of a centred triangle is a third of its squared amplitude, and the
        // offset adds its own square: a = 90 and o = -8 give sqrt(64 + 2700), about 52.6 counts.
        return std::sqrt(o * o + a * a / 3.0);
    case Shape::square:
        return std::sqrt(s.duty * (o + a) * (o + a) + (1.0 - s.duty) * (o - a) * (o - a));
    case Shape::dc:
        return std::fabs(o);
    }
    return 0.0;
}

// Single bits, so that a case can combine them with |.
enum Checks : unsigned {
    TIMING = 1,    // frequency, period and duty cycle as the signal's
    NO_TIMING = 2, // no frequency, period or duty cycle
    EXTREMES = 4,  // maximum, minimum, peak-to-peak as the signal's (clipped to 0..255)
    AVERAGES = 8,  // mean and RMS as the signal's
};

struct Case {
    const char* name;
    Signal signal;
    unsigned checks;
    // Compared in every case, whatever the flags.
    bool clipped;
};

// Noisy cases omit EXTREMES, since noise can pass the ideal peaks by more than the one-count
// tolerance, and the clipped sine omits AVERAGES, since the ideal formulas know no clipping. DC at
// 0 or 255 is expected to count as clipped although nothing was cut off. The jitter case
// alternates between 129 and 128 and must not be taken for a signal.
const Case CASES[] = {
    {"sine, five periods", {Shape::sine, 100.0, 100.0, 128.0}, TIMING | EXTREMES | AVERAGES, false},
    {"sine, three periods, offset, 2% noise",
     {Shape::sine, 160.0, 60.0, 150.0, 0.5, 0.3, 0.02},
     TIMING | AVERAGES,
     false},
    {"sine below zero volts",
     {Shape::sine, 90.0, 40.0, 60.0, 0.5, 0.7},
     TIMING | EXTREMES | AVERAGES,
     false},
    {"square, duty 50%",
     {Shape::square, 125.0, 80.0, 128.0, 0.5, 0.1},
     TIMING | EXTREMES | AVERAGES,
     false},
    {"square, duty 25%, offset",
     {Shape::square, 77.7, 50.0, 100.0, 0.25, 0.6},
     TIMING | EXTREMES | AVERAGES,
     false},
    {"square, duty 80%, 2% noise",
     {Shape::square, 50.3, 70.0, 140.0, 0.8, 0.45, 0.02},
     TIMING | AVERAGES,
     false},
    {"square, duty 10%",
     {Shape::square, 64.9, 90.0, 128.0, 0.1, 0.33},
     TIMING | EXTREMES | AVERAGES,
     false},
    {"triangle",
     {Shape::triangle, 140.0, 90.0, 120.0, 0.5, 0.2},
     TIMING | EXTREMES | AVERAGES,
     false},
    {"triangle, just over three periods, 2% noise",
     {Shape::triangle, 166.0, 100.0, 128.0, 0.5, 0.9, 0.02},
     TIMING | AVERAGES,
     false},
    {"sine near the sampling limit", {Shape::sine, 4.3, 100.0, 128.0, 0.5, 0.1}, TIMING, false},
    {"square near the sampling limit",
     {Shape::square, 6.2, 100.0, 128.0, 0.5, 0.05},
     TIMING,
     false},
    {"sine clipped at both ends", {Shape::sine, 120.0, 160.0, 128.0}, TIMING | EXTREMES, true},
    {"sine under one period", {Shape::sine, 800.0, 100.0, 128.0}, NO_TIMING, false},
    {"DC", {Shape::dc, 1.0, 0.0, 150.0}, NO_TIMING | EXTREMES | AVERAGES, false},
    {"DC at the bottom", {Shape::dc, 1.0, 0.0, 0.0}, NO_TIMING | EXTREMES | AVERAGES, true},
    {"DC at the top", {Shape::dc, 1.0, 0.0, 255.0}, NO_TIMING | EXTREMES | AVERAGES, true},
    {"flat line with one count of jitter", {Shape::square, 2.0, 0.5, 128.5}, NO_TIMING, false},
};

TEST(MeasureRecord, SynthesisedRecordsGiveTheirSignalsValues) {
    unsigned seed = 12;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Signal& s = c.signal;
        // The seed follows the position in the table, so inserting a case changes the noise of
        // those after it.
        const std::vector<int16_t> rec = synthesise(s, seed++);
        const analysis::Measurements m = measure_record(rec, DT_S, VOLTS);
        EXPECT_EQ(m.clipped, c.clipped);
        if (c.checks & TIMING) {
            const double f = 1.0 / (s.period * DT_S);
            // Guards the dereferences below. A failure here ends the whole test, so the remaining
            // cases are not run.
            ASSERT_TRUE(m.frequency_hz && m.period_s && m.duty_cycle);
            EXPECT_NEAR(*m.frequency_hz / f, 1.0, FREQ_TOLERANCE);
            EXPECT_NEAR(*m.period_s * *m.frequency_hz, 1.0, 1e-12);
            // With few samples per period the duty cycle is too coarse to compare: at a period of
            // 6.2 one sample is already 16% of it.
            if (s.period > 10.0) {
                EXPECT_NEAR(*m.duty_cycle, s.shape == Shape::square ? s.duty : 0.5, DUTY_TOLERANCE);
            }
        }
        if (c.checks & NO_TIMING) {
            EXPECT_FALSE(m.frequency_hz);
            EXPECT_FALSE(m.period_s);
            EXPECT_FALSE(m.duty_cycle);
        }
        if (c.checks & EXTREMES) {
            // For the clipped sine these limits become 255 and 0, so the expected peak-to-peak
            // value is 255 counts or 3.4 V.
            const double hi = std::min(255.0, s.offset + s.amplitude);
            const double lo = std::max(0.0, s.offset - s.amplitude);
            ASSERT_TRUE(m.vmax_v && m.vmin_v && m.vpp_v);
            EXPECT_NEAR(*m.vmax_v, (hi - 128.0) * VOLTS, ONE_COUNT_V);
            EXPECT_NEAR(*m.vmin_v, (lo - 128.0) * VOLTS, ONE_COUNT_V);
            EXPECT_NEAR(*m.vpp_v, (hi - lo) * VOLTS, ONE_COUNT_V);
        }
        if (c.checks & AVERAGES) {
            ASSERT_TRUE(m.vmean_v && m.vrms_v);
            // The ideal mean holds for whole periods. The plain triangle fills 3.57 periods, and
            // averaging all 500 samples would land about 6 counts too high, well outside the
            // tolerance.
            EXPECT_NEAR(*m.vmean_v, ideal_mean(s) * VOLTS, ONE_COUNT_V);
            EXPECT_NEAR(*m.vrms_v, ideal_rms(s) * VOLTS, ONE_COUNT_V);
        }
        // The amplitude values are there whenever there are samples.
        EXPECT_TRUE(m.vpp_v && m.vmax_v && m.vmin_v && m.vmean_v && m.vrms_v);
    }
}

TEST(MeasureRecord, EmptyRecordHasNoValues) {
    const analysis::Measurements m = measure_record({}, DT_S, VOLTS);
    EXPECT_FALSE(m.frequency_hz || m.period_s || m.duty_cycle);
    EXPECT_FALSE(m.vpp_v || m.vmax_v || m.vmin_v || m.vmean_v || m.vrms_v);
    EXPECT_FALSE(m.clipped);
}

TEST(MeasureRecord, ScaleThatIsNotAPositiveNumberGivesNoValuesInItsUnit) {
    const std::vector<int16_t> rec = synthesise({Shape::sine, 100.0, 100.0, 128.0}, 1);
    // NaN needs its own entry because it compares false with everything, so a test for <= 0 would
    // let it through.
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        const analysis::Measurements no_time = measure_record(rec, bad, VOLTS);
        EXPECT_FALSE(no_time.frequency_hz || no_time.period_s);
        // The duty cycle is a ratio of times and needs no time scale; likewise the frequency below
        // survives a bad voltage scale.
        EXPECT_TRUE(no_time.duty_cycle && no_time.vpp_v);
        const analysis::Measurements no_volts = measure_record(rec, DT_S, bad);
        EXPECT_FALSE(no_volts.vpp_v || no_volts.vmax_v || no_volts.vmin_v || no_volts.vmean_v ||
                     no_volts.vrms_v);
        EXPECT_TRUE(no_volts.frequency_hz);
    }
}

TEST(MeasureRecord, CountOf128IsZeroVolts) {
    EXPECT_DOUBLE_EQ(sample_volts(128, VOLTS), 0.0);
    // 15 counts above 128 at 1/15 V each make 1 V; 120 counts below at 0.5 V make -60 V.
    EXPECT_DOUBLE_EQ(sample_volts(143, 1.0 / 15.0), 1.0);
    EXPECT_DOUBLE_EQ(sample_volts(8, 0.5), -60.0);
}

TEST(CursorDistances, FollowTheIntegerReadoutsAndTheScales) {
    struct Row {
        int dx, dy;
        double dt_s, dv, inverse_hz;
    };
    // The second row has the cursors in reverse order: the time keeps its sign at -20 us, while
    // the inverse uses the magnitude and stays positive at 50 kHz.
    const Row rows[] = {
        {60, -30, 60 * DT_S, -30 * VOLTS, 1.0 / (60 * DT_S)},
        {-40, 15, -40 * DT_S, 15 * VOLTS, 1.0 / (40 * DT_S)},
    };
    for (const Row& r : rows) {
        const analysis::CursorDistances d = analysis::cursor_distances(r.dx, r.dy, DT_S, VOLTS);
        ASSERT_TRUE(d.delta_t_s && d.delta_v && d.inverse_dt_hz);
        EXPECT_DOUBLE_EQ(*d.delta_t_s, r.dt_s);
        EXPECT_DOUBLE_EQ(*d.delta_v, r.dv);
        EXPECT_DOUBLE_EQ(*d.inverse_dt_hz, r.inverse_hz);
    }
    // Cursors at the same x still have a time distance, namely zero, but no inverse, which would
    // divide by zero.
    const analysis::CursorDistances same_x = analysis::cursor_distances(0, 5, DT_S, VOLTS);
    EXPECT_EQ(same_x.delta_t_s, 0.0);
    EXPECT_FALSE(same_x.inverse_dt_hz);
}

} // namespace
