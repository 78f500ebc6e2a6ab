/*
 * Turns the program's arguments into either an immediate answer with an exit status or the setup
 * for a normal run. parse_command_line() only fills a CommandLine or gives a reason for refusal;
 * act_on_command_line() then acts on it. Help, version and port list return before any settings
 * are loaded. For a normal run the settings must be loaded first, because the window settings and
 * the fallback port are taken from them.
 */
#include "app/command_line.h"
#include "app/settings.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "diag/shared_state.h"
#include "dravik_version.h"
#include "platform/command_line_words.h"
#include "platform/display/backend.h"
#include "platform/folders.h"
#include "platform/serial/com.h"
#include "platform/serial/port_device.h"
#include "platform/serial/port_list.h"

namespace {

// The one port the program uses (it is fixed for the run).

constexpr option LONG_OPTIONS[] = {
    {"port", required_argument, nullptr, 'p'}, {"no-config", no_argument, nullptr, 'n'},
    {"list-ports", no_argument, nullptr, 'l'}, {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},    {nullptr, 0, nullptr, 0},
};

// Returns the status so that a caller can report the error and leave in one statement.
int usage_error(const std::string& why) {
    std::fprintf(stderr, "dravik: %s\n%s", why.c_str(), usage_text());
    return EXIT_BAD_USAGE;
}

} // namespace

const char* usage_text() {
    return "usage: dravik [--port DEVICE] [--list-ports] [--help] [--version]\n";
}

// The string is static because the caller gets a pointer into it; it is built on the first call
// and kept until the program ends.
const char* help_text() {
    // The device names and the settings file's place are the system's.
    static const std::string text =
        std::string(R"(usage: dravik [--port DEVICE] [--list-ports] [--help] [--version]

Remote control of a serial-port digital storage oscilloscope: the panel
shows the instrument's settings, acquires waveforms onto a graph and saves
them to .sig files. The line runs at 19200 baud, 8 data bits, no parity,
1 stop bit, with RTS/CTS handshake.

Options:
  -p, --port DEVICE   the serial device of the instrument, e.g.
                      )") +
        serial_device_examples() + R"(
                      (default: $DRAVIK_COM2, else the last port that
                      answered, else )" +
        system_device_path(SCOPE_PORT) + R"()
      --no-config     neither read nor write the settings file
                      ()" +
        user_folder_name(UserFolderKind::config) + R"(/dravik/dravik.conf)
  -l, --list-ports    list the serial devices with their adapters' names,
                      whether you may open them and whether another
                      program holds them, and exit
  -h, --help          this text
  -V, --version       the version, and exit

Environment: DRAVIK_DISPLAY (window or headless), DRAVIK_SCRIPT,
DRAVIK_TRANSCRIPT, DRAVIK_VIDEO_MODE, DRAVIK_SCALE, DRAVIK_FONT_DIR,
DRAVIK_COM2; see dravik(1).
)";
    return text.c_str();
}

bool parse_command_line(int argc, char** argv, CommandLine& line, std::string& error) {
    opterr = 0; // our own messages
    // Zero, rather than one, also makes glibc reset its internal scanning state, so parsing can be
    // repeated within one process.
    optind = 0; // a fresh scan
    for (;;) {
        // The leading colon makes getopt_long return ':' for a missing value, instead of the '?'
        // it gives for other errors, so the two get different messages.
        const int c = getopt_long(argc, argv, ":p:nlhV", LONG_OPTIONS, nullptr);
        if (c == -1) {
            break;
        }
        switch (c) {
        case 'p':
            // getopt_long accepts "--port=" with an empty value. Since line.port is also empty
            // when the option is absent, the two could not be told apart later.
            if (*optarg == '\0') {
                error = "--port needs a device, e.g. --port /dev/ttyUSB0";
                return false;
            }
            line.port = optarg;
            break;
        case 'n':
            line.no_config = true;
            break;
        case 'l':
            line.list_ports = true;
            break;
        case 'h':
            line.help = true;
            break;
        case 'V':
            line.version = true;
            break;
        case ':':
            error = "option '" + refused_option_word(argv) + "' needs a value";
            return false;
        // Both an unknown option and a value given to an option that takes none, such as --help=x,
        // arrive here, so the message depends on which it was.
        default:
            error = refused_for_its_value(argv)
                        ? "option '" + refused_option_word(argv) + "' takes no value"
                        : unknown_option_text(argv);
            return false;
        }
    }
    // glibc moves arguments that are not options to the end, so optind now points at the first of
    // them. One stray word refuses the whole line, even beside --help.
    if (optind < argc) {
        error = std::string("unexpected argument '") + argv[optind] + "'";
        return false;
    }
    return true;
}

int act_on_command_line(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parse_command_line(argc, argv, line, error)) {
        return usage_error(error);
    }
    // When several of these options are given, help wins over version, and version over the port
    // list.
    if (line.help) {
        std::fputs(help_text(), stdout);
        return finish_standard_output("dravik", 0);
    }
    if (line.version) {
        std::printf("dravik %s\n", DRAVIK_VERSION);
        return finish_standard_output("dravik", 0);
    }
    if (line.list_ports) {
        std::fputs(format_serial_devices(find_serial_devices(serial_device_folder())).c_str(),
                   stdout);
        return finish_standard_output("dravik", 0);
    }
    if (!line.no_config) {
        load_lasting_settings();
    }
    // Fullscreen is on only for the exact text "yes"; any other text counts as off.
    display::set_saved_window_settings({lasting_settings().value(SETTING_SCALE),
                                        lasting_settings().value(SETTING_FULLSCREEN) == "yes"});
    if (const std::string problem = display::settings_problem(); !problem.empty()) {
        std::fprintf(stderr, "dravik: %s\n", problem.c_str());
        return EXIT_BAD_USAGE;
    }
    // getenv gives null for an unset variable, from which no string may be built, so it becomes an
    // empty entry below.
    const char* env_port = std::getenv("DRAVIK_COM2");
    // The order of the list is the order of preference. If all three are empty, the device path is
    // not set here.
    if (const std::string port =
            first_set({line.port, env_port != nullptr ? env_port : "", settings_port()});
        !port.empty()) {
        com_set_device_path(SCOPE_PORT, port);
    }
    return -1;
}
