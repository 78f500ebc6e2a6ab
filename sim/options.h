#pragma once
// The simulator's command line.

#include "scope/serial_link.h"
#include "sim/faults.h"
#include "sim/instrument_model.h"
#include "sim/waveform_synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class RunMode { none, pty, launch };

struct SimOptions {
    RunMode mode = RunMode::none;
    std::vector<std::string> program; // --launch: the program and its arguments
    StatusBlock status = default_status();
    bool status_given = false; // --status: the instrument is as its block says
    Signal signal;
    long baud = SCOPE_BAUD;
    std::string log_path;
    FaultPlan faults;
    std::uint64_t seed = 1;
    bool help = false;
    bool version = false;
};

// Parses argv (without argv[0]). Returns false with a one-line reason in
// error when an option is unknown, lacks its value or has a bad value.
bool parse_options(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// The text that --help prints, and its first lines, which follow every
// complaint about the command line.
const char* help_text();
const char* usage_text();

} // namespace sim
