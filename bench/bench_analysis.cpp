// Measuring one shown record (500 samples), as the program does every
// acquisition with its readouts on; the goal is under 5 us. The spectrum of
// one record with its window and magnitudes: under 20 us; one update of the
// statistics of every measurement: under 2 us.
#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "analysis/spectrum.h"
#include "analysis/statistics.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

template <std::size_t N = 500> std::array<int16_t, N> noisy_sine(double period) {
    std::array<int16_t, N> r = {};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (std::size_t i = 0; i < r.size(); ++i) {
        const double v =
            128.0 + 100.0 * std::sin(6.283185307179586 * static_cast<double>(i) / period);
        r[i] = static_cast<int16_t>(std::lround(v) + noise(rng));
    }
    return r;
}

void BM_MeasureRecord(benchmark::State& state) {
    const auto record = noisy_sine(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        analysis::Measurements m = analysis::measure_record(record, 5e-7, 0.2 / 15.0);
        benchmark::DoNotOptimize(m);
    }
}
// A few long periods, and many short ones (more crossings).
BENCHMARK(BM_MeasureRecord)->Arg(160)->Arg(8);

// The text of every readout of one acquisition: eight measurements.
void BM_FormatReadouts(benchmark::State& state) {
    const auto record = noisy_sine(160.0);
    const analysis::Measurements m = analysis::measure_record(record, 5e-7, 0.2 / 15.0);
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& v : {m.frequency_hz, m.period_s, m.vpp_v, m.vmax_v, m.vmin_v, m.vmean_v,
                              m.vrms_v, m.duty_cycle}) {
            n += analysis::format_si(v, "V", 3, analysis::MicroSign::latin1).size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FormatReadouts);

// The shown record (500, mixed radix), the read one (512, radix 4 and 2),
// and a length with a large prime factor (the chirp transform).
void BM_Spectrum(benchmark::State& state) {
    const auto record = noisy_sine<512>(37.0);
    const auto n = static_cast<std::size_t>(state.range(0));
    analysis::SpectrumPlan plan(n, analysis::Window::hann);
    const std::span<const int16_t> samples(record.data(), n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plan.analyse(samples, 0.2 / 15.0));
        benchmark::DoNotOptimize(plan.dbv().data());
    }
}
BENCHMARK(BM_Spectrum)->Arg(500)->Arg(512)->Arg(499);

// What the spectrum's readout row needs after the transform.
void BM_SpectrumPeakAndDistortion(benchmark::State& state) {
    const auto record = noisy_sine(37.0);
    analysis::SpectrumPlan plan(record.size(), analysis::Window::hann);
    plan.analyse(record, 0.2 / 15.0);
    for (auto _ : state) {
        const auto peak = analysis::highest_peak(plan, 5e-7);
        benchmark::DoNotOptimize(analysis::total_harmonic_distortion(plan, *peak));
    }
}
BENCHMARK(BM_SpectrumPeakAndDistortion);

// One acquisition added to the statistics of every measurement.
void BM_StatisticsUpdate(benchmark::State& state) {
    const auto record = noisy_sine(160.0);
    const analysis::Measurements m = analysis::measure_record(record, 5e-7, 0.2 / 15.0);
    const analysis::PulseMeasurements p = analysis::measure_pulses(record, 5e-7, 0.2 / 15.0);
    analysis::MeasurementStatistics stats;
    for (auto _ : state) {
        stats.update(m, p);
        benchmark::DoNotOptimize(stats);
    }
}
BENCHMARK(BM_StatisticsUpdate);

// The edge and pulse measurements of one record.
void BM_MeasurePulses(benchmark::State& state) {
    const auto record = noisy_sine(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::measure_pulses(record, 5e-7, 0.2 / 15.0));
    }
}
BENCHMARK(BM_MeasurePulses)->Arg(160)->Arg(8);

} // namespace

BENCHMARK_MAIN();
