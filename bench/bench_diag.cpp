// Composition speed of the data file's lines and of the "%f" conversion.
#include "diag/format_text.h"
#include "diag/shared_state.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// The 506 lines of a saved waveform: six header lines and 500 samples.
void BM_ComposeDataFileLines(benchmark::State& state) {
    // The samples swing between 28 and 228 with a period of about 126, so the lines hold two or
    // three digits. The cast drops the fraction: sample 1 is 128 + 4.998, stored as 132.
    std::array<int16_t, 500> samples = {};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(128 + 100 * std::sin(static_cast<double>(i) / 20));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::size_t total = 0;
        // Measures the text now in message_buffer, so it must run after each format_text and
        // before the next one overwrites the buffer. Its strlen is part of the measured time.
        const auto line = [&total] { total += std::strlen(message_buffer); };
        format_text(message_buffer, sizeof message_buffer, "%i\n", 5258);
        line();
        format_text(message_buffer, sizeof message_buffer, "%i\n", 1);
        line();
        format_text(message_buffer, sizeof message_buffer, "%i\n", 128);
        line();
        format_text(message_buffer, sizeof message_buffer, "%f\n", 1.0 / 15);
        line();
        format_text(message_buffer, sizeof message_buffer, "%f\n", 0.0000001);
        line();
        format_text(message_buffer, sizeof message_buffer, "%i\n", 500);
        line();
        for (const int16_t s : samples) {
            format_text(message_buffer, sizeof message_buffer, "%i\n", s);
            line();
        }
        benchmark::DoNotOptimize(total);
        bytes += total;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // 506 is the six header lines plus 500 samples; keep it in step with the calls above, or the
    // rate per line is wrong.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 506);
}
BENCHMARK(BM_ComposeDataFileLines);

// Reals from 1e-300 to 1e300 with varied mantissas, both signs, both forms.
void BM_FormatRealSpread(benchmark::State& state) {
    std::array<double, 256> values = {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The exponent climbs in steps of about 2.35, from -300 at i = 0 to exactly 300 at i =
        // 255.
        const double exponent = -300.0 + 600.0 * static_cast<double>(i) / 255.0;
        // Gives 1.0 to 9.8 in tenths, in scattered order: i = 1 gives 4.7, and i = 3 gives 111 %
        // 89 = 22, so 3.2. At i = 255 it is 1.1, so the largest magnitude, 1.1e300, still fits a
        // double.
        const double mantissa = 1.0 + static_cast<double>((i * 37) % 89) / 10.0;
        values[i] = (i % 2 == 0 ? 1 : -1) * mantissa * std::pow(10.0, exponent);
    }
    for (auto _ : state) {
        for (const double v : values) {
            benchmark::DoNotOptimize(format_text(message_buffer, sizeof message_buffer, "%f", v));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_FormatRealSpread);

// The magnitudes a saved file holds: scales and intervals near 1e-7 to 1.
void BM_FormatRealFileRange(benchmark::State& state) {
    // The benchmark argument is the power of ten. The factor below runs from 1 to 10, so -7 covers
    // 1e-7 to 1e-6. The values are computed before the loop, which keeps pow out of the timing.
    const double exponent_low = static_cast<double>(state.range(0));
    std::array<double, 64> values = {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = (1.0 + static_cast<double>(i) / 7.0) * std::pow(10.0, exponent_low);
    }
    for (auto _ : state) {
        for (const double v : values) {
            benchmark::DoNotOptimize(format_text(message_buffer, sizeof message_buffer, "%f", v));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
// The argument 15 goes beyond the range of a saved file and times numbers with 16 or 17 digits
// before the point.
BENCHMARK(BM_FormatRealFileRange)->Arg(-7)->Arg(-3)->Arg(0)->Arg(15);

} // namespace

BENCHMARK_MAIN();
