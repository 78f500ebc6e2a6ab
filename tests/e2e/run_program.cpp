/*
 * Runs a program in a working directory and collects what it left there, then turns the
 * simulator's log into received bytes. run_program writes the script, spawns the program directly
 * or through the simulator, and polls until the child ends or the deadline passes. Only after the
 * child is reaped are the sanitizer reports, transcript and log read back, so their writer is no
 * longer running. The caller owns the working directory, which stays on disk for further checks.
 */
#include "tests/e2e/run_program.h"
#include "tests/e2e/spawn_headless.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

// A file that cannot be opened reads as an empty string, so a missing transcript or log gives an
// empty result, not an error.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string make_temp_dir() {
    std::string tmpl = "/tmp/dravik-e2e-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable buffer; on failure the result is
    // an empty string.
    char* made = mkdtemp(tmpl.data());
    return made != nullptr ? std::string(made) : std::string();
}

namespace {

// A final newline adds no empty line: "a\nb\n" gives two entries, and so does "a\nb".
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

ProgramRun run_program(const RunOptions& options) {
    ProgramRun run;
    run.work_dir = options.work_dir.empty() ? make_temp_dir() : options.work_dir;
    const std::string script_path = run.work_dir + "/script.txt";
    const std::string transcript_path = run.work_dir + "/transcript.txt";
    const std::string log_path = run.work_dir + "/sim.log";
    write_file(script_path, options.script);
    // A caller's directory may hold a transcript from an earlier run, which must not pass for this
    // one's.
    std::remove(transcript_path.c_str());

    const std::string program =
        options.program.empty() ? std::string(DRAVIK_BIN_DIR) + "/dravik" : options.program;
    std::vector<std::string> args;
    if (options.use_simulator) {
        args = {std::string(DRAVIK_BIN_DIR) + "/dravik-sim", "--log", log_path};
        args.insert(args.end(), options.sim_args.begin(), options.sim_args.end());
        args.insert(args.end(), {"--launch", "--", program});
    } else {
        args = {program};
    }
    // Sanitizer reports go to files of their own, read back below.
    const std::string report_prefix = run.work_dir + "/sanitizer";
    std::vector<std::string> env = options.env;
    env.push_back("ASAN_OPTIONS=log_path=" + report_prefix);
    env.push_back("UBSAN_OPTIONS=print_stacktrace=1:log_path=" + report_prefix);
    const pid_t pid =
        spawn_headless(std::move(args), run.work_dir, script_path, transcript_path, env);
    // With no child to wait for, exit_status keeps its -1000 default, outside the 0..255 of a real
    // exit.
    if (pid < 0) {
        return run;
    }

    // Bounded wait: a hung program is killed and reported as timed out.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_s);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop check the deadline
        // between short sleeps.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            run.timed_out = true;
            // The simulator passes SIGTERM on to the program and ends it
            // within a few seconds; SIGKILL only if that does not happen.
            kill(pid, SIGTERM);
            const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (waitpid(pid, &status, WNOHANG) != pid) {
                if (std::chrono::steady_clock::now() > grace) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Death by a signal leaves -1000. A timed-out run can still have a real status if SIGTERM led
    // to a normal exit.
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    }
    std::error_code ignored;
    std::filesystem::remove_all(run_config_home(run.work_dir), ignored);
    for (const auto& entry : std::filesystem::directory_iterator(run.work_dir)) {
        // The sanitizers append the process id to log_path, so reports are found by prefix and
        // joined.
        if (entry.path().filename().string().rfind("sanitizer", 0) == 0) {
            run.sanitizer_report += read_file(entry.path().string());
        }
    }
    run.transcript = split_lines(read_file(transcript_path));
    run.sim_log = read_file(log_path);
    return run;
}

std::vector<ReceivedByte> received_log(const std::string& sim_log) {
    std::vector<ReceivedByte> out;
    for (const std::string& line : split_lines(sim_log)) {
        std::istringstream in(line);
        long ms = 0;
        std::string what;
        int byte = -1;
        // "15 rx 240" gives {15, 240}; a line with another word, a missing number or a value such
        // as 256 is skipped.
        if (in >> ms >> what >> byte && what == "rx" && byte >= 0 && byte <= 255) {
            out.push_back({ms, byte});
        }
    }
    return out;
}

std::vector<int> received_bytes(const std::string& sim_log) {
    std::vector<int> out;
    for (const ReceivedByte& r : received_log(sim_log)) {
        out.push_back(r.byte);
    }
    return out;
}
