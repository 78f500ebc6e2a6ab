// dravik-sim: the simulated oscilloscope on a pseudo-terminal.

#include "dravik_version.h"
#include "platform/command_line_words.h"
#include "sim/options.h"
#include "sim/pty_server.h"

#include <cstdio>
#include <string>
#include <vector>

// Skips argv[0], so args holds only the words after the program name. A refused command line ends
// with status 2 before any line is created.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sim::SimOptions options;
    std::string error;
    if (!sim::parse_options(args, options, error)) {
        std::fprintf(stderr, "dravik-sim: %s\n%s", error.c_str(), sim::usage_text());
        return 2;
    }
    // Tested before the version and the run mode, so help wins when several are given.
    if (options.help) {
        std::fputs(sim::help_text(), stdout);
        return finish_standard_output("dravik-sim", 0);
    }
    if (options.version) {
        std::printf("dravik-sim %s\n", DRAVIK_VERSION);
        return finish_standard_output("dravik-sim", 0);
    }
    return sim::run_server(options);
}
