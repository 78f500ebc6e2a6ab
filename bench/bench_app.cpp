// The running program against dravik-sim at the line rate of 19200 baud,
// headless with a script: released, it acquires for a while; held, it only
// polls for events; then it quits.
//
// Counters:
//   wf_per_s      waveform requests (244) per second while acquiring, from
//                 the simulator's log
//   limit_per_s   the protocol's limit: back-to-back transfers with no time
//                 lost anywhere but in the protocol's own polls on the tick
//                 clock
//   ratio         wf_per_s / limit_per_s (goal: at least 0.98)
//   cpu_acq_pct   CPU of the program while acquiring, % of one core (goal < 2)
//   cpu_held_pct  CPU of the program while held, % of one core (goal < 1)
//   panel_ms      from starting the simulator (which starts the program) to
//                 the first script line: the panel loaded, shown, the link
//                 set up and the panel filled from the instrument's status
//   peak_mb       the program's peak resident memory, VmHWM (goal < 30 MB)
//
// Argument 0 runs our panel, whose readouts in seconds and volts are updated
// every acquisition; argument 1 a panel with only the contract's controls
// (the test fixture), which has none, for comparison; argument 2 our panel
// recording every waveform it acquires (File > Record waveforms), with the
// counter `files`: the data files written, one per request while recording;
// argument 3 our panel with the views on (View > Both, Persistence 32,
// Analysis > Average 16): the spectrum, 33 traces and the average on every
// acquisition.

#include "bench/protocol_limit.h"
#include "bench/run_figures.h"
#include "platform/serial/clock.h"
#include "tests/e2e/spawn_headless.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using bench_support::cpu_seconds;
using bench_support::protocol_limit_per_s;
using bench_support::read_text;
using bench_support::request_rate;
using SteadyClock = std::chrono::steady_clock;

constexpr double ACQUIRE_S = 8.0;
constexpr double HOLD_S = 4.0;
// Left out at both ends of a phase: the switch-over and its first cycle.
constexpr double SETTLE_S = 1.0;

long peak_kb(pid_t pid) {
    std::istringstream in(read_text("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// The simulator's child: the process whose parent it is.
pid_t child_of(pid_t parent) {
    DIR* d = opendir("/proc");
    if (d == nullptr) {
        return -1;
    }
    pid_t found = -1;
    while (dirent* e = readdir(d)) {
        const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
        if (pid <= 0) {
            continue;
        }
        const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        if (rest >> state >> ppid && ppid == parent) {
            found = pid;
            break;
        }
    }
    closedir(d);
    return found;
}

struct Sample {
    double t_s = 0;        // since the start of the run
    double cpu_s = 0;      // the program's CPU time
    std::size_t lines = 0; // transcript lines so far
};

struct RunFigures {
    bool ok = false;
    std::string error;
    double wf_per_s = 0;
    double cpu_acquiring = 0; // fraction of one core
    double cpu_held = 0;
    double panel_ms = 0;
    double peak_mb = 0;
    int files = 0; // data files written by a recording run
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

// Index of the first transcript line that starts with `prefix`, or -1.
long find_line(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// CPU share between two times, from the samples nearest inside them.
double cpu_share(const std::vector<Sample>& samples, double from_s, double to_s) {
    const Sample* a = nullptr;
    const Sample* b = nullptr;
    for (const Sample& s : samples) {
        if (a == nullptr && s.t_s >= from_s) {
            a = &s;
        }
        if (s.t_s <= to_s) {
            b = &s;
        }
    }
    if (a == nullptr || b == nullptr || b->t_s <= a->t_s) {
        return -1.0;
    }
    return (b->cpu_s - a->cpu_s) / (b->t_s - a->t_s);
}

// Time (simulator milliseconds) of the first received byte `byte` after `after_ms`.
long first_rx(const std::string& sim_log, int byte, long after_ms) {
    std::istringstream in(sim_log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        long ms = 0;
        std::string what;
        int b = 0;
        if (l >> ms >> what >> b && what == "rx" && b == byte && ms >= after_ms) {
            return ms;
        }
    }
    return -1;
}

RunFigures run_once(int mode) {
    const bool contract_panel = mode == 1;
    const bool record = mode == 2;
    const bool views = mode == 3;
    RunFigures f;
    char tmpl[] = "/tmp/dravik-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        f.error = "no temporary directory";
        return f;
    }
    const std::string dir = tmpl;
    const std::string bin = DRAVIK_BIN_DIR;
    const std::string script = dir + "/script.txt";
    const std::string transcript = dir + "/transcript.txt";
    const std::string log = dir + "/sim.log";
    if (contract_panel) {
        // The program takes the resource file in its working directory first.
        std::ifstream from(DRAVIK_CONTRACT_UIR, std::ios::binary);
        std::ofstream to(dir + "/dravik.UIR", std::ios::binary);
        to << from.rdbuf();
    }
    {
        // The default instrument starts with its hold bit set, so the
        // program acquires from the start; releasing the hold switch once
        // more toggles the instrument into running (command 17), and setting
        // it holds the instrument again (17).
        std::ofstream s(script);
        s << "values\n";
        if (views) {
            // Both graphs, persistence of 32 traces, an average of 16.
            s << "menu 803\nmenu 813\nmenu 823\n";
        }
        s << "set 9 0\n";
        if (record) {
            s << "menu 5\nfile " << dir << "/rec.sig\n";
        }
        s << "sleep " << ACQUIRE_S << "\nset 9 1\nsleep " << HOLD_S << "\n";
        // While recording the latest waveform is on disk: quitting asks nothing.
        s << (record ? "menu 768\n" : "menu 768\nyes\n");
    }
    std::vector<std::string> args = {bin + "/dravik-sim", "--log", log,
                                     "--launch",          "--",    bin + "/dravik"};
    const auto start = SteadyClock::now();
    const pid_t sim = spawn_headless(std::move(args), dir, script, transcript);
    if (sim < 0) {
        f.error = "cannot start dravik-sim";
        return f;
    }
    auto since_start = [&] {
        return std::chrono::duration<double>(SteadyClock::now() - start).count();
    };

    // Sample the program every 10 ms until it ends (bounded).
    std::vector<Sample> samples;
    pid_t program = -1;
    long peak = -1;
    double first_line_s = -1.0;
    int status = 0;
    const double limit_s = ACQUIRE_S + HOLD_S + 30.0;
    for (;;) {
        if (waitpid(sim, &status, WNOHANG) == sim) {
            break;
        }
        if (since_start() > limit_s) {
            kill(sim, SIGKILL);
            waitpid(sim, &status, 0);
            f.error = "the run did not end in time";
            return f;
        }
        if (program < 0) {
            program = child_of(sim);
        }
        if (program > 0) {
            Sample s;
            s.t_s = since_start();
            s.cpu_s = cpu_seconds(program);
            s.lines = lines_of(read_text(transcript)).size();
            if (s.lines > 0 && first_line_s < 0) {
                first_line_s = s.t_s;
            }
            if (s.cpu_s >= 0) {
                samples.push_back(s);
            }
            peak = std::max(peak, peak_kb(program));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const auto lines = lines_of(read_text(transcript));
    const std::string sim_log = read_text(log);
    const long release = find_line(lines, "action: set 9 0");
    const long hold = find_line(lines, "action: set 9 1");
    const long quit = find_line(lines, "action: menu 768");
    if (release < 0 || hold < 0 || quit < 0 || samples.empty()) {
        f.error = "the script did not run through (see " + dir + ")";
        return f;
    }
    // When each action line appeared, from the samples.
    auto appeared = [&](long index) {
        for (const Sample& s : samples) {
            if (static_cast<long>(s.lines) > index) {
                return s.t_s;
            }
        }
        return samples.back().t_s;
    };
    const double t_release = appeared(release);
    const double t_hold = appeared(hold);
    const double t_quit = appeared(quit);
    f.cpu_acquiring = cpu_share(samples, t_release + SETTLE_S, t_hold - 0.2);
    f.cpu_held = cpu_share(samples, t_hold + SETTLE_S, t_quit - 0.2);
    // The acquiring phase in the simulator's time: from the first request
    // after the release (its 17) to the hold command (the next 17).
    const long release_cmd = first_rx(sim_log, 17, 0);
    const long first_request = first_rx(sim_log, 244, release_cmd < 0 ? 0 : release_cmd);
    const long hold_cmd = first_rx(sim_log, 17, first_request);
    f.wf_per_s = request_rate(sim_log, first_request + static_cast<long>(SETTLE_S * 1000),
                              hold_cmd < 0 ? first_request + 100000 : hold_cmd);
    f.panel_ms = first_line_s * 1000.0;
    f.peak_mb = static_cast<double>(peak) / 1024.0;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && f.cpu_acquiring >= 0 &&
           f.cpu_held >= 0 && f.wf_per_s > 0;
    if (!f.ok) {
        f.error = "incomplete figures (see " + dir + ")";
        return f;
    }
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        f.files += e.path().extension() == ".sig" ? 1 : 0;
    }
    std::filesystem::remove_all(dir);
    return f;
}

void BM_ProgramAgainstSimulator(benchmark::State& state) {
    if (access(DRAVIK_BIN_DIR "/dravik", X_OK) != 0 ||
        access(DRAVIK_BIN_DIR "/dravik-sim", X_OK) != 0) {
        state.SkipWithError("dravik or dravik-sim not built");
        return;
    }
    RunFigures f;
    for (auto _ : state) {
        f = run_once(static_cast<int>(state.range(0)));
    }
    if (!f.ok) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const double limit = protocol_limit_per_s();
    state.counters["wf_per_s"] = f.wf_per_s;
    state.counters["limit_per_s"] = limit;
    state.counters["ratio"] = f.wf_per_s / limit;
    state.counters["cpu_acq_pct"] = f.cpu_acquiring * 100.0;
    state.counters["cpu_held_pct"] = f.cpu_held * 100.0;
    state.counters["panel_ms"] = f.panel_ms;
    state.counters["peak_mb"] = f.peak_mb;
    if (state.range(0) == 2) {
        state.counters["files"] = f.files;
    }
}

BENCHMARK(BM_ProgramAgainstSimulator)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
