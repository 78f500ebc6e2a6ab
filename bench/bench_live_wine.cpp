// The Windows build in a GDI window under wine, probed as bench_live probes
// the Linux program (bench/live_window.cpp, the same counters): dravik.exe
// runs with --port COM2, a link in its own wine prefix to the pseudo-terminal
// of dravik-sim. The CPU figures are dravik.exe's and the wineserver's.
//
// The Windows build's folder: DRAVIK_WINDOWS_BUILD in the environment, else
// the CMake cache value of that name. Without its bin/dravik.exe, or without
// wine, the benchmark is skipped and says why.

#include "bench/live_window.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

std::string windows_build() {
    const char* dir = std::getenv("DRAVIK_WINDOWS_BUILD");
    return dir != nullptr && *dir != '\0' ? dir : DRAVIK_WINDOWS_BUILD;
}

// Waits at most `ms` for `pid` to end; its exit status, or -1 (then it is
// killed; -1 too for a program that did not start).
int wait_bounded(pid_t pid, int ms) {
    if (pid <= 0) {
        return -1;
    }
    for (int waited = 0; waited <= ms; waited += 20) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return -1;
}

// The first line of a file once it is whole, within `ms`.
std::string first_line(const std::string& path, int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
        std::ifstream in(path);
        std::string line;
        if (std::getline(in, line) && !in.eof()) {
            return line;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return {};
}

// A fresh wine prefix with one wineserver for the run, wine's windows drawn
// without a window manager, dravik-sim on a pseudo-terminal linked as COM2,
// and dravik.exe on it.
bool launch_wine(const std::string& display, const std::string& dir, bench_live::Launched& out,
                 std::string& error) {
    const std::string prefix = dir + "/wine";
    const std::vector<std::string> env = {"DISPLAY=" + display, "WINEPREFIX=" + prefix,
                                          "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
    mkdir(prefix.c_str(), 0755);
    const pid_t server = bench_live::spawn({"wineserver", "-f", "-p"}, env, dir);
    if (server < 0) {
        error = "skipped: wine is not installed (no wineserver to start)";
        return false;
    }
    out.owned.push_back(server);
    // Every wine process of the prefix ends with it (its services outlive a
    // killed server).
    out.finish = [env, dir] {
        wait_bounded(bench_live::spawn({"wineserver", "-k"}, env, dir), 20000);
    };
    if (wait_bounded(bench_live::spawn({"wineboot", "-i"}, env, dir), 120000) != 0) {
        error = "wineboot failed";
        return false;
    }
    if (wait_bounded(bench_live::spawn({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver",
                                        "/v", "Managed", "/d", "N", "/f"},
                                       env, dir),
                     30000) != 0) {
        error = "cannot set wine's X11 driver to unmanaged";
        return false;
    }
    const std::string bin = DRAVIK_BIN_DIR;
    out.log = dir + "/sim.log";
    const std::string pty_file = dir + "/pty";
    const pid_t sim = bench_live::spawn({"/bin/sh", "-c", "exec \"$0\" --pty --log \"$1\" >\"$2\"",
                                         bin + "/dravik-sim", out.log, pty_file},
                                        {}, dir);
    if (sim < 0) {
        error = "cannot start dravik-sim";
        return false;
    }
    out.owned.push_back(sim);
    const std::string pty = first_line(pty_file, 10000);
    const std::string com2 = prefix + "/dosdevices/com2";
    unlink(com2.c_str());
    if (pty.empty() || symlink(pty.c_str(), com2.c_str()) != 0) {
        error = "no pseudo-terminal for COM2";
        return false;
    }
    std::vector<std::string> program_env = env;
    program_env.push_back("DRAVIK_SCALE=1");
    const pid_t program = bench_live::spawn(
        {"wine", windows_build() + "/bin/dravik.exe", "--port", "COM2"}, program_env, dir);
    if (program < 0) {
        error = "cannot start wine";
        return false;
    }
    out.owned.push_back(program);
    out.cpu = {program, server}; // wine's loader becomes dravik.exe in this process
    return true;
}

void BM_LiveWindowWine(benchmark::State& state) {
    const std::string exe = windows_build() + "/bin/dravik.exe";
    if (access(exe.c_str(), R_OK) != 0) {
        state.SkipWithError(
            ("skipped: no Windows build (" + exe + "); make windows, or set DRAVIK_WINDOWS_BUILD")
                .c_str());
        return;
    }
    // The first start in a fresh prefix waits ~10 s for wine's services.
    bench_live::run_live_window(state, launch_wine, 60000);
}
BENCHMARK(BM_LiveWindowWine)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
