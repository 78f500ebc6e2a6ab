// Measuring one shown record (500 samples), as the program does every
// acquisition with its readouts on; the goal is under 5 us.
#include "analysis/measure.h"
#include "analysis/si_format.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

std::array<int16_t, 500> noisy_sine(double period) {
    std::array<int16_t, 500> r = {};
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

} // namespace

BENCHMARK_MAIN();
