// Loading a reference waveform as File > Load reference does once its file
// is chosen: reading a 500-sample data file, measuring it and placing it on
// the live trace's scales. Goal: under 5 ms.

#include <cmath>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "analysis/measure.h"
#include "app/reference.h"
#include "diag/waveform_reader.h"

namespace {

// A data file of 500 samples of a sine, written as the program saves one.
std::string write_reference_file() {
    const std::string path = "/tmp/dravik-bench-reference.sig";
    std::string text = "5258\r\n1\r\n128\r\n0.033333\r\n5.0e-005\r\n500\r\n";
    for (int i = 0; i < 500; ++i) {
        text += std::to_string(static_cast<int>(128 + 90 * std::sin(i / 16.0))) + "\r\n";
    }
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

void BM_LoadReference(benchmark::State& st) {
    const std::string path = write_reference_file();
    const RecordScales live{1.0e-4, 0.066667}; // another timebase and volts/div
    for (auto _ : st) {
        WaveformFileData data;
        WaveformReadError error;
        if (read_waveform_file(path.c_str(), data, error) != WAVEFORM_READ_OK ||
            data.samples.size() != 500) {
            st.SkipWithError("the reference file cannot be read");
            break;
        }
        const analysis::Measurements m =
            analysis::measure_record(data.samples, data.sampling_interval, data.vertical_scale);
        const ReferencePlacement at =
            place_reference(static_cast<int>(data.samples.size()),
                            {data.sampling_interval, data.vertical_scale}, live, 0.0, 500.0);
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(at);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadReference)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
