// dravik-convert's work for one data file of 500 samples: reading and
// checking it, building each output, and writing it safely (partial file,
// sync, rename), as the tool does per input and format.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "diag/file_replace.h"
#include "diag/waveform_reader.h"
#include "platform/gfx/png.h"
#include "tools/convert/convert.h"

namespace {

namespace fs = std::filesystem;

// The lambda runs on the first call only, so whichever benchmark comes first creates the directory
// and in.sig, and later calls just return the path. The process id in the name keeps two runs at
// the same time apart.
const fs::path& work_dir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("dravik-bench-convert-" + std::to_string(getpid()));
        fs::create_directories(d);
        // Six header lines with CRLF endings; the last, 500, matches the number of sample lines
        // appended below, so change both together.
        std::string text = "5258\r\n1\r\n128\r\n0.066667\r\n1.0e-007\r\n500\r\n";
        for (int i = 0; i < 500; ++i) {
            text +=
                std::to_string(128 + static_cast<int>(std::lround(100 * std::sin(i * 0.0628)))) +
                "\r\n";
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a caller can read it. Binary mode keeps the line endings as composed.
        std::ofstream(d / "in.sig", std::ios::binary) << text;
        return d;
    }();
    return dir;
}

// Called inside the timed loops, so each conversion figure includes reading and checking the
// input.
WaveformFileData read_input(benchmark::State& state) {
    WaveformFileData data;
    WaveformReadError error;
    if (read_waveform_file((work_dir() / "in.sig").string(), data, error) != 0) {
        state.SkipWithError(error.text.c_str());
    }
    return data;
}

void BM_ReadDataFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_input(state));
    }
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMicrosecond);

void BM_ConvertToCsv(benchmark::State& state) {
    const std::string out = (work_dir() / "out.csv").string();
    for (auto _ : state) {
        const WaveformFileData data = read_input(state);
        if (replace_file_contents(out, convert::csv_table(data)) != 0) {
            state.SkipWithError("cannot write");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    }
}
BENCHMARK(BM_ConvertToCsv)->Unit(benchmark::kMicrosecond);

void BM_ConvertToSigrokSession(benchmark::State& state) {
    const std::string out = (work_dir() / "out.sr").string();
    for (auto _ : state) {
        const WaveformFileData data = read_input(state);
        std::string bytes;
        std::string error;
        // The short circuit means that a failed conversion writes nothing to the output path.
        if (!convert::sigrok_session(data, bytes, error) ||
            replace_file_contents(out, bytes) != 0) {
            state.SkipWithError("cannot convert");
            break;
        }
    }
}
BENCHMARK(BM_ConvertToSigrokSession)->Unit(benchmark::kMicrosecond);

void BM_ConvertToPng(benchmark::State& state) {
    // Has to come before load_plot_font. The font is then loaded once, ahead of the loop, so its
    // cost stays out of the figure.
    setenv("DRAVIK_FONT_DIR", DRAVIK_BIN_DIR "/fonts", 1);
    gfx::Font font;
    std::string error;
    if (convert::load_plot_font(font, error) != 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string out = (work_dir() / "out.png").string();
    for (auto _ : state) {
        const WaveformFileData data = read_input(state);
        std::string bytes;
        if (gfx::encode_png(convert::plot(data, "in.sig", font), bytes) != 0 ||
            replace_file_contents(out, bytes) != 0) {
            state.SkipWithError("cannot convert");
            break;
        }
    }
}
BENCHMARK(BM_ConvertToPng)->Unit(benchmark::kMicrosecond);

} // namespace

// Written out instead of BENCHMARK_MAIN so that the work directory can be removed after the last
// benchmark. If a filter selected none, work_dir creates the directory here just before it is
// deleted.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(work_dir());
    return 0;
}
