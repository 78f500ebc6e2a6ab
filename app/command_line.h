#pragma once
// The program's command line and the settings it checks before it starts:
//   dravik [--port DEVICE] [--no-config] [--list-ports] [--help] [--version]
// (the usage line leaves --no-config to the help text)
// Without arguments the program runs as it always has.

#include <string>

struct CommandLine {
    std::string port;       // --port: the device of the program's serial port
    bool no_config = false; // run as if there were no settings file
    bool list_ports = false;
    bool help = false;
    bool version = false;
};

inline constexpr int EXIT_BAD_USAGE = 2;
inline constexpr int EXIT_NO_DISPLAY = 1;

// Parses argv with getopt_long. False with a one-line reason in `error` for
// an unknown option, a missing or empty value, or a stray argument.
bool parse_command_line(int argc, char** argv, CommandLine& line, std::string& error);

// The usage line and the help text (--help, on stdout).
const char* usage_text();
const char* help_text();

// Does what the command line asks before the program proper runs: prints
// help, the version or the port list and gives the exit status, or names
// the port (the command line's, else DRAVIK_COM2, else the settings
// file's), reads the settings file and checks the display settings. -1 when
// the program is to run.
int act_on_command_line(int argc, char** argv);
