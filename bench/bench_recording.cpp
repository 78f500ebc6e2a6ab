// Recording's work per waveform in the acquisition's pass: the data file
// (partial file, sync, rename) and the log line (append, sync), with the
// measurements for that line. The goal is well under the time the
// instrument needs for the next waveform; see bench_app for the rate. The
// figure on a disk is mostly the disk's (file creation, two syncs); the
// in-memory run shows the program's own share.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/handlers.h"

namespace {

namespace fs = std::filesystem;

// Records into a fresh folder under `parent`.
void record_into(benchmark::State& state, const fs::path& parent) {
    const fs::path dir = parent / ("dravik-bench-record-" + std::to_string(getpid()));
    fs::create_directories(dir);
    MainState main;
    for (std::size_t i = 0; i < main.samples.size(); ++i) {
        main.samples[i] = static_cast<int16_t>(128 + std::lround(100 * std::sin(i * 0.0628)));
    }
    main.recording.active = true;
    main.recording.base = (dir / "bench").string();
    for (auto _ : state) {
        record_waveform(main);
        if (!main.recording.active) {
            state.SkipWithError("a write failed");
            break;
        }
    }
    state.counters["files"] = static_cast<double>(main.recording.written);
    fs::remove_all(dir);
}

// On the disk of the temporary folder: what a recording costs there.
void BM_RecordOneWaveformAndLogLine(benchmark::State& state) {
    record_into(state, fs::temp_directory_path());
}
BENCHMARK(BM_RecordOneWaveformAndLogLine)->Unit(benchmark::kMicrosecond);

// In memory (tmpfs), where creating and syncing a file costs next to
// nothing: the program's own share of the work above.
void BM_RecordOneWaveformAndLogLineInMemory(benchmark::State& state) {
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    if (!fs::is_directory(shm, ec)) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    record_into(state, shm);
}
BENCHMARK(BM_RecordOneWaveformAndLogLineInMemory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
