// The program in a real X window (a private Xvfb server) against dravik-sim
// paced at the line rate: the user's input goes in through XTest, the way a
// keyboard and mouse give it, at random phases of the acquisition cycle, and
// the window's pixels are read back (XGetImage) until the input shows.
// The probe is bench/live_window.cpp's; bench_live_wine runs it on the
// Windows build under wine.
//
// Counters (latency: from the input to the first read-back that shows it):
//   acq_median_ms, acq_p99_ms, acq_max_ms     while acquiring: Tab moves the
//        focus mark, an arrow key moves the active cursor, a click opens
//        the File menu (goal: median <= 20 ms, max <= 40 ms)
//   held_median_ms, held_p99_ms, held_max_ms  the same with the hold switch on
//   burst_menu_ms  30 arrow presses on a cursor at key-repeat pace, then a
//        click on File: until the menu shows (goal < 400 ms)
//   drag_fps       distinct frames shown per second while a cursor is
//        dragged during acquisition (goal >= 30)
//   wf_per_s, ratio  waveform requests a second while acquiring, and their
//        share of the protocol's limit (goal >= 0.98)
//   cpu_acq_pct, cpu_held_pct  the program's CPU while acquiring and while
//        held, without input, % of one core (goals < 2 and < 1)

#include "bench/live_window.h"
#include "bench/run_figures.h"

#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The program's process: the simulator's child.
pid_t child_of(pid_t parent) {
    const std::string text = bench_support::read_text("/proc/" + std::to_string(parent) + "/task/" +
                                                      std::to_string(parent) + "/children");
    std::istringstream in(text);
    pid_t pid = -1;
    in >> pid;
    return pid;
}

// dravik-sim launches the program on its pseudo-terminal.
bool launch_linux(const std::string& display, const std::string& dir, bench_live::Launched& out,
                  std::string& error) {
    const std::string bin = DRAVIK_BIN_DIR;
    out.log = dir + "/sim.log";
    const pid_t sim = bench_live::spawn(
        {bin + "/dravik-sim", "--log", out.log, "--launch", "--", bin + "/dravik"},
        {"DISPLAY=" + display, "DRAVIK_SCALE=1"}, dir);
    if (sim < 0) {
        error = "cannot start dravik-sim";
        return false;
    }
    out.owned.push_back(sim); // its hang-up ends the program
    pid_t program = -1;
    for (int i = 0; i < 250 && program <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        program = child_of(sim);
    }
    if (program <= 0) {
        error = "dravik-sim started no program";
        return false;
    }
    out.cpu.push_back(program);
    return true;
}

void BM_LiveWindow(benchmark::State& state) {
    bench_live::run_live_window(state, launch_linux, 10000);
}
BENCHMARK(BM_LiveWindow)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
