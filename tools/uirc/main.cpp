// dravik-uirc: compiles a JSON panel description into a panel resource file.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line_words.h"
#include "tools/uirc/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string diagnostics;
    std::string printed;
    int status = uirc::EXIT_USAGE;
    try {
        status = uirc::run_uirc(args, diagnostics, &printed);
    } catch (...) {
        // run_uirc reports every fault itself; this only keeps an exhausted
        // allocator from ending the process without a word.
        diagnostics += "dravik-uirc: internal error\n";
        status = uirc::EXIT_USAGE;
    }
    std::fputs(printed.c_str(), stdout);
    std::fputs(diagnostics.c_str(), stderr);
    return finish_standard_output("dravik-uirc", status);
}
