#pragma once
// Runs the real program headless against the simulated instrument, for the
// end-to-end tests.

#include <string>
#include <vector>

struct ProgramRun {
    int exit_status = -1000; // the program's exit status as the shell sees it (0..255)
    bool timed_out = false;
    std::vector<std::string> transcript; // lines of DRAVIK_TRANSCRIPT
    std::string sim_log;                 // the simulator's --log file
    std::string work_dir;                // where the program ran (saved files land here)
    // What the address and undefined-behaviour sanitizers reported about the
    // program or the simulator (a sanitized build); empty when nothing.
    std::string sanitizer_report;
};

struct RunOptions {
    std::string script;                // the script's text
    std::vector<std::string> sim_args; // extra simulator options
    bool use_simulator = true;         // false: the program runs without an instrument
    std::string program;               // default: the built dravik
    std::vector<std::string> env;      // extra NAME=VALUE
    std::string work_dir;              // default: a new temporary directory
    int timeout_s = 60;
};

ProgramRun run_program(const RunOptions& options);

// One byte the simulator received, with its time in milliseconds since its start.
struct ReceivedByte {
    long ms = 0;
    int byte = 0;
};

// The command bytes the simulator received, in order, taken from its log
// (its "MS rx BYTE" lines; every other line is a reply or a fault).
std::vector<ReceivedByte> received_log(const std::string& sim_log);
std::vector<int> received_bytes(const std::string& sim_log);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
std::string make_temp_dir();
