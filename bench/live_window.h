#pragma once
// The program in a real X window (a private Xvfb server) against dravik-sim,
// probed the way a user meets it: input through XTest at random phases of
// the acquisition cycle, the window's pixels read back (XGetImage) until the
// input shows. One probe for every build of the program: a Launcher starts
// the instrument and the program on the benchmark's display.

#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace bench_live {

// What a launcher started: the processes the benchmark ends (last first,
// after `finish` if there is one), those whose CPU time is the program's,
// and the simulator's log.
struct Launched {
    std::vector<pid_t> owned;
    std::vector<pid_t> cpu;
    std::string log;
    std::function<void()> finish;
};

// Starts the instrument and the program on X display `display`, in the
// benchmark's folder `dir`; false with `error` when it could not.
using Launcher = std::function<bool(const std::string& display, const std::string& dir,
                                    Launched& out, std::string& error)>;

// A program under the benchmark's display: none of this process's DRAVIK_
// settings or display, its settings in `dir`/config, its output silenced.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& dir);

// Runs the whole probe once in `state` with the program that `launch`
// starts; `window_wait_ms` bounds the wait for its window.
void run_live_window(benchmark::State& state, const Launcher& launch, int window_wait_ms);

} // namespace bench_live
