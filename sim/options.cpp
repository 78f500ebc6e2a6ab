/*
 * Turns the command line of the simulator into a SimOptions, or into one error text for the user.
 * parse_options walks the words with getopt_long and hands each value to a small parser that
 * checks the whole text before it stores anything. Options take effect in the order given, so a
 * repeated one replaces the earlier value, except that faults add up in one plan. The launch
 * option ends the walk, because the words after it belong to the program to start. The usage and
 * help texts stand at the end and share their first lines.
 */
#include "sim/options.h"

#include "platform/command_line_words.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace sim {

namespace {

// Accepts the text only when strtod used all of it, so "1.5x" fails. Empty text needs its own
// test, because there the end pointer equals the start and would look like a full match. errno is
// cleared first since strtod sets it on a range error but does not reset it on success. Spellings
// such as "nan" and "inf" pass here and are left to the caller's range checks.
bool parse_number(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0) {
        return false;
    }
    out = v;
    return true;
}

// The bound high is inclusive. A leading sign is refused by hand because strtoull accepts a minus
// and wraps, turning -1 into the largest value.
bool parse_unsigned(const std::string& text, unsigned long long high, unsigned long long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno != 0 || v > high) {
        return false;
    }
    out = v;
    return true;
}

// Returns -1 for a character that is not a hexadecimal digit; letters count in either case.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads two digits a byte, high digit first, so "8F" becomes 8 * 16 + 15 = 143. The length is
// checked before the loop, which keeps every index inside the text. The bytes are collected in a
// local block, so a bad digit leaves out as it was.
bool parse_status(const std::string& text, StatusBlock& out) {
    if (text.size() != 2 * STATUS_SIZE) {
        return false;
    }
    StatusBlock s = {};
    for (int i = 0; i < STATUS_SIZE; ++i) {
        const int hi = hex_digit(text[2 * i]);
        const int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = s;
    return true;
}

// Keeps empty parts: "a,,b" gives three, and empty text gives one empty part. For the last part at
// is npos, and substr cuts the oversized length at the end of the text.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(sep, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

bool parse_signal(const std::string& text, Signal& out) {
    const auto parts = split(text, ',');
    // The count must be exact, so no field can be left to a default. A trailing comma does make a
    // fifth part, but an empty one, which parse_number then refuses.
    if (parts.size() != 5) {
        return false;
    }
    Signal s;
    if (parts[0] == "sine") {
        s.kind = SignalKind::sine;
    } else if (parts[0] == "square") {
        s.kind = SignalKind::square;
    } else if (parts[0] == "triangle") {
        s.kind = SignalKind::triangle;
    } else {
        return false;
    }
    if (!parse_number(parts[1], s.frequency_hz) || !parse_number(parts[2], s.vpp_v) ||
        !parse_number(parts[3], s.offset_v) || !parse_number(parts[4], s.noise_v)) {
        return false;
    }
    // Written as negated ranges so that NaN is refused too: every comparison with NaN is false,
    // and the negation makes that a failure. Infinity falls outside the upper bounds.
    if (!(s.frequency_hz > 0.0 && s.frequency_hz <= 1e9) || !(s.vpp_v >= 0.0 && s.vpp_v <= 1e6) ||
        !(s.offset_v >= -1e6 && s.offset_v <= 1e6) || !(s.noise_v >= 0.0 && s.noise_v <= 1e6)) {
        return false;
    }
    out = s;
    return true;
}

} // namespace

// Each return of false has set error first. Options read before the failure stay stored in o, so
// after false the caller should not use it.
bool parse_options(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
    // Starts at 256 to stay clear of the character codes that getopt_long also returns, such as
    // 'h', 'V', ':' and '?'.
    enum Option {
        OPT_PTY = 256,
        OPT_LAUNCH,
        OPT_STATUS,
        OPT_SIGNAL,
        OPT_BAUD,
        OPT_SEED,
        OPT_LOG,
        OPT_FAULT
    };
    static constexpr option LONG_OPTIONS[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"pty", no_argument, nullptr, OPT_PTY},
        {"launch", no_argument, nullptr, OPT_LAUNCH},
        {"status", required_argument, nullptr, OPT_STATUS},
        {"signal", required_argument, nullptr, OPT_SIGNAL},
        {"baud", required_argument, nullptr, OPT_BAUD},
        {"seed", required_argument, nullptr, OPT_SEED},
        {"log", required_argument, nullptr, OPT_LOG},
        {"fault", required_argument, nullptr, OPT_FAULT},
        {nullptr, 0, nullptr, 0},
    };
    GetoptWords words("dravik-sim", args);
    char** argv = words.argv();
    const int argc = words.argc();
    for (;;) {
        // "+": the first word that is not an option ends them (--launch's program).
        int index = -1;
        // The colon after the plus makes a missing value come back as ':' instead of '?', and
        // keeps getopt_long from printing messages of its own. index is filled in for long options
        // only.
        const int c = getopt_long(argc, argv, "+:hV", LONG_OPTIONS, &index);
        if (c == -1) {
            break;
        }
        // optarg is null for an option without a value, and a std::string must not be built from
        // null.
        const std::string value = optarg != nullptr ? optarg : "";
        // Sets the error and returns false, so that a case can end with a single return. It reads
        // LONG_OPTIONS[index], so it may be used only for long options; those with a value have no
        // short form here.
        auto bad = [&](const char* what) {
            error = std::string("bad value for --") + LONG_OPTIONS[index].name + ": '" + value +
                    "' (" + what + ")";
            return false;
        };
        switch (c) {
        case 'h':
            o.help = true;
            break;
        case 'V':
            o.version = true;
            break;
        case OPT_PTY:
            o.mode = RunMode::pty;
            break;
        case OPT_LAUNCH: {
            // optind counts from the program name in argv[0], which args does not have, hence the
            // minus one. For --seed 3 --launch -- prog -x, optind is 4 and first is 3, the "--";
            // skipping it leaves 4, and program becomes prog and -x.
            std::size_t first = static_cast<std::size_t>(optind) - 1; // index into args
            if (first < args.size() && args[first] == "--") {
                ++first;
            }
            if (first >= args.size()) {
                error = "--launch needs a program: --launch -- PROGRAM [ARGS]";
                return false;
            }
            o.mode = RunMode::launch;
            o.program.assign(args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
            // Returns at once, so the program's own options are never read as options of the
            // simulator, and the checks after the loop do not apply. Simulator options must
            // therefore come before --launch.
            return true;
        }
        case OPT_STATUS:
            if (!parse_status(value, o.status)) {
                return bad("44 hexadecimal digits");
            }
            // Records that the block came from the user, which the bytes alone cannot tell when
            // they equal the default ones.
            o.status_given = true;
            break;
        case OPT_SIGNAL:
            if (!parse_signal(value, o.signal)) {
                return bad("KIND,FREQ,VPP,OFFSET,NOISE with KIND sine, square or triangle, "
                           "FREQ > 0, VPP and NOISE >= 0");
            }
            break;
        case OPT_BAUD: {
            unsigned long long b = 0;
            // Zero is refused because a byte takes 10 bits divided by the baud, about 0.52 ms at
            // 19200. The upper bound also makes the cast to long safe where long has 32 bits.
            if (!parse_unsigned(value, 10'000'000ULL, b) || b == 0) {
                return bad("a positive whole number");
            }
            o.baud = static_cast<long>(b);
            break;
        }
        case OPT_SEED: {
            unsigned long long seed = 0;
            // The bound is the largest value of the type, so only the range error from strtoull
            // can refuse a number as too large.
            if (!parse_unsigned(value, ~0ULL, seed)) {
                return bad("a whole number");
            }
            o.seed = seed;
            break;
        }
        case OPT_LOG:
            if (value.empty()) {
                return bad("a file name");
            }
            o.log_path = value;
            break;
        case OPT_FAULT:
            // Adds to the plan already in o.faults, so several --fault options work together; a
            // refused text leaves the plan unchanged.
            if (!add_fault(o.faults, value)) {
                return bad("see --help for the faults");
            }
            break;
        case ':':
            error = "option " + refused_option_word(argv) + " needs a value";
            return false;
        // Reached for an unknown option and also for a known one given a value it does not take,
        // such as --pty=x; the two get different messages.
        default:
            error = refused_for_its_value(argv)
                        ? "option " + refused_option_word(argv) + " takes no value"
                        : unknown_option_text(argv);
            return false;
        }
    }
    // Because of the "+", the walk stops at the first plain word, so --pty extra is refused with
    // 'extra' named, even if valid options follow it.
    if (optind < argc) {
        error = std::string("unexpected argument '") + argv[optind] + "' (see --help)";
        return false;
    }
    // Help and version need no run mode, so they are let through without one.
    if (!o.help && !o.version && o.mode == RunMode::none) {
        error = "give --pty or --launch -- PROGRAM (see --help)";
        return false;
    }
    return true;
}

const char* usage_text() {
    return "Usage: dravik-sim [OPTIONS] --pty\n"
           "       dravik-sim [OPTIONS] --launch -- PROGRAM [ARGS...]\n";
}

const char* help_text() {
    // Built once, on the first call, and kept for the life of the program, so the returned pointer
    // stays valid. The raw string opens with a line break, which leaves a blank line after the
    // usage text.
    static const std::string text = usage_text() + std::string(R"(
A simulated digital storage oscilloscope on a pseudo-terminal. It echoes
every byte it receives; it answers 240 with the 22-byte status block and 244
with the status block followed by 512 samples. Replies go out at the line
rate: 10 bits a byte at the configured baud.

Modes:
  --pty                 create a pseudo-terminal, print its device path on the
                        first line of stdout, and serve until killed or until
                        the program side closes the line
  --launch -- PROGRAM [ARGS...]
                        create the pseudo-terminal, start PROGRAM with
                        DRAVIK_COM2 set to its path, serve until PROGRAM exits
                        and exit with its status (128 + signal if it was killed);
                        SIGINT, SIGTERM or SIGHUP hang up the line like an
                        unplugged adapter and let PROGRAM end by itself, which
                        a second signal, or 5 seconds, end with SIGKILL

Options:
  --status HEX44        the 22 status bytes at start, as 44 hex digits
                        (default: timebase 8, level A 143, three-way 1,
                        vertical 6, level B 100, Auto, hold bit
                        set: the program starts acquiring)
  --signal KIND,FREQ,VPP,OFFSET,NOISE
                        the input signal: KIND sine, square or triangle;
                        frequency in Hz, peak-to-peak volts, offset volts,
                        noise as the standard deviation in volts
                        (default: sine,100,4,0,0.02)
  --baud N              line rate for pacing the replies (default 19200)
  --seed N              seed for the noise and the noise fault (default 1)
  --log FILE            one line per byte received and per reply sent:
                          MS rx BYTE          a received byte (decimal)
                          MS tx echo BYTE     the echo sent back
                          MS tx status N      a status reply of N bytes
                          MS tx waveform N    a waveform reply of N bytes
                          MS tx noise BYTE    a stray byte
                          MS fault WHAT       a fault taking effect
                          MS line closed      the line hung up
                          MS program ended N  the launched program's status
                        MS is the time in milliseconds since the start
  --fault FAULT         may be given several times:
    no-echo@N           the Nth command (counted from 1) is lost: no echo,
                        no reply, no effect
    wrong-echo@N[=B]    the Nth command is echoed as byte B (default: the
                        command plus 1); the command still acts and its reply
                        still follows
    short-status=N      every status reply carries N bytes (fewer than 22
                        cut it short; more pad it with zero bytes)
    short-waveform=N    every waveform reply carries N bytes of the 534
                        (more pad it with zero bytes)
    silent-after=N      commands after the Nth get no answer and no effect
    hangup-after=N      the line is closed once the Nth command is answered
    noise=P             after each reply a stray byte with probability P
    chaos=SEED[,RATE]   each command meets a fault with probability RATE
                        (default 0.05), of a kind drawn at random: lost, wrong
                        echo, garbled, cut or padded reply, stray bytes before
                        the echo, a noise burst larger than the program's input
                        queue, a reply up to 1.5 s late, the line hung up; the
                        same SEED gives the same faults
  -h, --help            this text
  -V, --version         the version

Exit status: 0 after serving, 1 when the line cannot be set up or standard
output cannot be written, 2 for a bad option; with --launch the program's
status, 127 when PROGRAM cannot be started.

Commands understood: 240 status, 244 waveform; 99/115/103/119 select
timebase (0..17), vertical (0..11), level A and level B (0..255; byte 5
holds 255 minus level B) for the step keys q a A Q (index +3 +1 -3 -1,
level -30 -2 +30 +2); 17 hold; 71 PreTrig 0-1-2-3; 127 three-way 0-1-2;
87 trigger mode Auto-Manual-Normal-Single; 95, 111, 79 toggle byte 1 bit 7,
byte 3 bit 7 and byte 3 bit 6; 51 Autoset: the shortest timebase showing
two periods of the --signal in 500 samples, the most sensitive volts/div
keeping its peaks within 6 divisions of zero, level A at its middle and
level B at its upper peak (both within 8..248), and a held single shot
re-armed. Other bytes are echoed and ignored.
)");
    return text.c_str();
}

} // namespace sim
