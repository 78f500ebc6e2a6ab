/*
 * Runs the converter's command line: it parses options and operands, refuses wrong usage before
 * any input is read, and then describes inputs, converts one input to one output, or converts many
 * into a folder. Conversions meet in read_input, which fills a WaveformFileData, and write_output,
 * which has make_output build the complete output in memory before a file is touched. Faults are
 * mostly printed where they are found and travel up as false or an exit status, so that a batch
 * can go on with its next input. One PlotFont is shared by all outputs of a run.
 */
#include "tools/convert/run.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "diag/file_replace.h"
#include "dravik_version.h"
#include "platform/command_line_words.h"
#include "platform/gfx/png.h"
#include "tools/convert/convert.h"
#include "tools/convert/plot_render.h"

namespace convert {

namespace {

namespace fs = std::filesystem;

constexpr const char* PROGRAM = "dravik-convert";

// The operand that stands for standard input or standard output.
constexpr const char* STANDARD_STREAM = "-";

// Ends in the middle of a word on purpose: help_text appends the extensions in braces and the line
// break.
constexpr const char* HELP_USAGE = "usage: dravik-convert [OPTIONS] IN.sig OUT.";

constexpr const char* HELP_FORMATS =
    "       dravik-convert [OPTIONS] --to FORMAT[,FORMAT...] IN.sig... FOLDER\n"
    "       dravik-convert --info IN.sig...\n"
    "\n"
    "Converts waveform data files (.sig) of dravik into files other tools read.\n"
    "An input named - is standard input (once); an output named - is standard\n"
    "output, for one input in a text format (csv, the default without --to).\n"
    "Operands after -- are file names, even when they start with -.\n"
    "\n"
    "  OUT.csv   a table time_s,volts with one row per sample\n"
    "  OUT.sr    a sigrok session with one analog channel CH1 (PulseView, sigrok-cli)\n";

// What a build without report plots draws.
constexpr const char* HELP_BITMAP_PLOT =
    "  OUT.png   a plot of the trace with a grid and axes in seconds and volts,\n"
    "            800x480 (this build has no SVG or PDF: it was built without cairo)\n";

constexpr const char* HELP_REPORT_PLOTS =
    "  OUT.png   a plot of the trace with its grid, axes in seconds and volts, the\n"
    "            file's name and date, the settings and the measurements\n"
    "  OUT.svg   the same plot as an SVG drawing\n"
    "  OUT.pdf   the same plot as a PDF page\n";

constexpr const char* HELP_OPTIONS =
    "\n"
    "Options:\n"
    "  -t, --to FORMAT   write FORMAT (a comma-separated list for several, in any\n"
    "                    case) into FOLDER, one file per input and format, named\n"
    "                    after the input; FOLDER is made when missing\n";

constexpr const char* HELP_SIZE =
    "  -s, --size WxH    the plot's size: pixels of a PNG or SVG, a PDF page at 96\n"
    "                    per inch (default 1600x900, each side 200 to 8000)\n";

constexpr const char* HELP_REST =
    "  -i, --info        show the header, sample rate, scales and measurements\n"
    "  -h, --help        show this text\n"
    "  -V, --version     show the version\n"
    "\n"
    "An output is written completely or not at all; an existing file of that name\n"
    "is replaced only by a complete one. Exit status: 0 all done, 1 an input or\n"
    "output failed (the others are still converted) or standard output cannot be\n"
    "written, 2 wrong usage.\n";

// The formats this build writes, each with `prefix`, as "a, b or c".
std::string listed_formats(const char* prefix) {
    const std::vector<std::string_view> names = format_names();
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last separator is " or ": names a, b and c with the prefix "." give ".a, .b or .c".
        // A single name gets no separator.
        out += i == 0 ? "" : (i + 1 == names.size() ? " or " : ", ");
        out += prefix + std::string(names[i]);
    }
    return out;
}

// The help for the formats this build writes.
std::string help_text() {
    const bool plots = report_plots_available();
    std::string braces;
    for (const std::string_view name : format_names()) {
        // The first name brings the opening brace and later ones a comma; help_text closes the
        // brace below.
        braces += (braces.empty() ? "{" : ",") + std::string(name);
    }
    // --size is listed only where a renderer exists, matching run_convert, which refuses the
    // option otherwise.
    return HELP_USAGE + braces + "}\n" + HELP_FORMATS +
           (plots ? HELP_REPORT_PLOTS : HELP_BITMAP_PLOT) + HELP_OPTIONS +
           (plots ? HELP_SIZE : "") + HELP_REST;
}

// An empty `formats` means that --to was not given, which is how run_convert chooses between one
// output file and a folder. With `info` every operand is an input; otherwise the last one is the
// output.
struct Options {
    bool info = false;
    PlotSize size;                     // from --size
    std::vector<OutputFormat> formats; // from --to
    std::vector<std::string> operands;
};

// A complaint that already says where to look.
int usage_complaint(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
    return EXIT_USAGE;
}

// Returns the usage exit status, so a caller can print and leave in one return statement.
int usage_error(const std::string& text) {
    return usage_complaint(text + SEE_HELP);
}

bool parse_formats(const std::string& list, std::vector<OutputFormat>& out) {
    std::size_t from = 0;
    // The <= lets an empty piece at the end be looked up as well: for "csv," the second round
    // starts at 4, the list's size, and asks for the empty name. After the last piece `from` is
    // size + 1, which ends the loop.
    while (from <= list.size()) {
        // Without a further comma find gives npos, which min turns into the end of the list.
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const auto f = format_of_name(std::string_view(list).substr(from, comma - from));
        if (!f) {
            // Formats named before the unknown one are already in `out`, so the caller must not go
            // on with it after false.
            return false;
        }
        // `out` carries over between several --to options, so a format named twice is still
        // written once.
        if (std::find(out.begin(), out.end(), *f) == out.end()) {
            out.push_back(*f);
        }
        from = comma + 1;
    }
    return true;
}

bool is_standard_stream(const std::string& operand) {
    return operand == STANDARD_STREAM;
}

// How a message names an input or output.
std::string shown_name(const std::string& operand, const char* stream) {
    return is_standard_stream(operand) ? stream : operand;
}

// Reads an input ("-": standard input); reports its fault as FILE:LINE: TEXT.
bool read_input(const std::string& path, WaveformFileData& data) {
    WaveformReadError error;
    const int16_t rc = is_standard_stream(path) ? read_waveform_stream(stdin, data, error)
                                                : read_waveform_file(path, data, error);
    if (rc == WAVEFORM_READ_OK) {
        return true;
    }
    const std::string name = shown_name(path, "standard input");
    if (error.line > 0) {
        std::fprintf(stderr, "%s: %s:%d: %s\n", PROGRAM, name.c_str(), error.line,
                     error.text.c_str());
    } else {
        std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, name.c_str(), error.text.c_str());
    }
    return false;
}

// The plot's font, loaded once when a plot is asked for.
struct PlotFont {
    gfx::Font font;
    // Takes the result of load_plot_font, so a failed load is remembered and not tried again for
    // each PNG.
    int state = 1; // 1 not yet loaded, 0 loaded, -1 missing
};

// The input's modification time, which the plot shows as its date.
std::optional<std::time_t> file_time(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(path, ec);
    // The error_code overload reports a failure here instead of throwing; the plot then simply
    // carries no date.
    if (ec) {
        return std::nullopt;
    }
    // The file clock may count from another epoch than the system clock, so the time has to be
    // converted before it can become a time_t.
    return std::chrono::system_clock::to_time_t(fs::file_time_type::clock::to_sys(t));
}

bool report_plot(const WaveformFileData& data, OutputFormat format, const std::string& input,
                 PlotSize size, std::string& bytes, std::string& error) {
    // Only the last part of the path becomes the title, so the same file gives the same title from
    // whatever folder it is named.
    const PlotFacts facts{fs::path(input).filename().string(), file_time(input)};
    // Everything that is not SVG or PDF becomes PNG; make_output calls this for those three
    // formats only.
    const PlotFile kind = format == OutputFormat::svg   ? PlotFile::svg
                          : format == OutputFormat::pdf ? PlotFile::pdf
                                                        : PlotFile::png;
    return render_plot(lay_out_plot(data, facts, size), facts, kind, bytes, error) == 0;
}

// `bytes` is to be used only after true; after false `error` holds the text that write_output
// prints.
bool make_output(const WaveformFileData& data, OutputFormat format, const std::string& input,
                 PlotSize size, PlotFont& plot_font, std::string& bytes, std::string& error) {
    switch (format) {
    case OutputFormat::csv:
        bytes = csv_table(data);
        return true;
    case OutputFormat::sigrok_session:
        return sigrok_session(data, bytes, error);
    case OutputFormat::svg:
    case OutputFormat::pdf:
        return report_plot(data, format, input, size, bytes, error);
    case OutputFormat::png:
        // With a renderer PNG takes the same way as SVG and PDF. Without one the bitmap plot below
        // is drawn, which does not use `size`.
        if (report_plots_available()) {
            return report_plot(data, format, input, size, bytes, error);
        }
        // Loaded at the first bitmap plot, so a run that writes only tables or sessions never
        // looks for a font.
        if (plot_font.state == 1) {
            plot_font.state = load_plot_font(plot_font.font, error);
        }
        if (plot_font.state != 0) {
            // Only the output that tried the load can have the loader's text. A later one arrives
            // with an empty `error` and a remembered failure, and needs this wording.
            error = error.empty() ? "no font for the plot" : error;
            return false;
        }
        if (gfx::encode_png(plot(data, fs::path(input).filename().string(), plot_font.font),
                            bytes) != 0) {
            error = "cannot encode the plot";
            return false;
        }
        return true;
    }
    // Reached only by a value that no case handles. As the switch has no default, a compiler can
    // warn when an enumerator is left out.
    return false;
}

const char* write_failure_text(int16_t rc) {
    switch (rc) {
    case common::UI_ERR_FILE_OPEN:
        return "cannot open for writing";
    case common::UI_ERR_FILE_WRITE:
        return "not completely written (disk full?)";
    default:
        return "cannot close or replace it";
    }
}

// The system's reason for the failure just seen, as ": reason", or "".
std::string system_reason(int reason) {
    // 0 means that no system call left a reason, and the message then ends without one.
    return reason != 0 ? std::string(": ") + std::strerror(reason) : "";
}

// Writes one output of an input already read ("-": standard output, whose
// failure the end of the run reports).
bool write_output(const WaveformFileData& data, const std::string& input, const std::string& output,
                  OutputFormat format, PlotSize size, PlotFont& plot_font) {
    std::string bytes;
    std::string error;
    if (!make_output(data, format, input, size, plot_font, bytes, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, output.c_str(), error.c_str());
        return false;
    }
    // Warns when the stored rate is off by more than a millionth of the true one. A rate of 3.33
    // Hz stored as 3 is off by 0.33, far above the limit of 0.0000033. The file is written all the
    // same.
    if (format == OutputFormat::sigrok_session &&
        std::abs(1.0 / data.sampling_interval -
                 static_cast<double>(session_sample_rate_hz(data.sampling_interval))) >
            1e-6 / data.sampling_interval) {
        std::fprintf(
            stderr, "%s: %s: warning: sample rate rounded to %llu Hz\n", PROGRAM, output.c_str(),
            static_cast<unsigned long long>(session_sample_rate_hz(data.sampling_interval)));
    }
    if (is_standard_stream(output)) {
        // fwrite may have done no more than fill the stream's buffer, so true does not yet mean
        // that the bytes have arrived.
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    }
    // Cleared first, so that a value left by an earlier call is not printed as the reason for this
    // failure.
    errno = 0;
    const int16_t rc = replace_file_contents(output, bytes);
    if (rc != 0) {
        // Copied at once, because later library calls may change errno before the message is put
        // together.
        const int reason = errno;
        std::fprintf(stderr, "%s: %s: %s%s\n", PROGRAM, output.c_str(), write_failure_text(rc),
                     system_reason(reason).c_str());
        return false;
    }
    return true;
}

// An input that cannot be read only turns the exit status to failed; the remaining ones are still
// described.
int run_info(const Options& o) {
    bool all = true;
    for (std::size_t i = 0; i < o.operands.size(); ++i) {
        WaveformFileData data;
        if (!read_input(o.operands[i], data)) {
            all = false;
            continue;
        }
        std::fputs(
            ((i > 0 ? "\n" : "") + describe(data, shown_name(o.operands[i], "standard input")))
                .c_str(),
            stdout);
    }
    return all ? EXIT_DONE : EXIT_FAILED;
}

// One input in one text format to standard output: --to FORMAT IN -.
int run_to_standard_output(const Options& o) {
    // The operands are the input and the "-" itself. Two formats or two inputs would run into each
    // other on one stream.
    if (o.operands.size() != 2 || o.formats.size() != 1 || !is_text_format(o.formats.front())) {
        return usage_error("standard output takes one input in one text format (" +
                           text_format_names() + ")");
    }
    WaveformFileData data;
    PlotFont plot_font;
    // The && keeps write_output from running on data that was not read completely.
    return read_input(o.operands[0], data) && write_output(data, o.operands[0], STANDARD_STREAM,
                                                           o.formats.front(), o.size, plot_font)
               ? EXIT_DONE
               : EXIT_FAILED;
}

int run_into_folder(const Options& o) {
    const std::string folder = o.operands.back();
    // Tested before anything touches the file system, so "-" is never made as a folder.
    if (is_standard_stream(folder)) {
        return run_to_standard_output(o);
    }
    // The search leaves out the last operand, the folder, so reaching end() - 1 means that no
    // input is "-".
    if (std::find_if(o.operands.begin(), o.operands.end() - 1, is_standard_stream) !=
        o.operands.end() - 1) {
        return usage_error("the outputs in a folder are named after their input; standard "
                           "input has no name (give an output file)");
    }
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        // Made with its parents, as mkdir -p does.
        fs::create_directories(folder, ec);
        // create_directories sets ec anew, so a leftover from the exists test is not mistaken for
        // its failure.
        if (ec) {
            std::fprintf(stderr, "%s: %s: cannot make the folder: %s\n", PROGRAM, folder.c_str(),
                         ec.message().c_str());
            return EXIT_FAILED;
        }
    } else if (!fs::is_directory(folder, ec)) {
        return usage_error("the last argument " + folder + " is not a folder");
    }
    bool all = true;
    // Declared outside the loop, so that all inputs share one load of the font.
    PlotFont plot_font;
    // The outputs of one input differ only in their extension, so two
    // inputs clash in all their outputs or in none.
    std::set<std::string> written_bases;
    for (std::size_t i = 0; i + 1 < o.operands.size(); ++i) {
        const std::string& input = o.operands[i];
        // stem drops the folder and the last extension: "a/x.sig" and "b/x.sig" both lead to x in
        // the folder, while "run.1.sig" keeps "run.1".
        const std::string base = (fs::path(folder) / fs::path(input).stem()).string();
        // The name is taken before the input is read, so an input that then fails still blocks a
        // later one of the same name.
        if (!written_bases.insert(base).second) {
            std::fprintf(stderr, "%s: %s: skipped, an earlier input has the same name\n", PROGRAM,
                         input.c_str());
            all = false;
            continue;
        }
        WaveformFileData data;
        if (!read_input(input, data)) {
            all = false;
            continue;
        }
        for (const OutputFormat f : o.formats) {
            // write_output stands left of the &&, so it runs for every format even after one has
            // failed.
            all = write_output(data, input, base + extension_of(f), f, o.size, plot_font) && all;
        }
    }
    return all ? EXIT_DONE : EXIT_FAILED;
}

} // namespace

int run_convert(int argc, char** argv) {
    // Each long option returns the letter of its short form, so one switch serves both. The row of
    // zeros ends the table for getopt_long.
    static const option LONG_OPTIONS[] = {
        {"to", required_argument, nullptr, 't'}, {"size", required_argument, nullptr, 's'},
        {"info", no_argument, nullptr, 'i'},     {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},  {nullptr, 0, nullptr, 0}};
    Options o;
    // Silences getopt's own messages; the cases below print them in the program's wording.
    opterr = 0;
    optind = 0; // a full reset of getopt's scan
    int c = 0;
    // The leading colon in the option string makes getopt_long return ':' for a missing value,
    // which tells it apart from an unknown option.
    while ((c = getopt_long(argc, argv, ":t:s:ihV", LONG_OPTIONS, nullptr)) != -1) {
        switch (c) {
        case 't':
            if (!parse_formats(optarg, o.formats)) {
                return usage_error(std::string("unknown format in '") + optarg + "' (" +
                                   listed_formats("") + ")");
            }
            break;
        case 's': {
            // Checked ahead of the value, so that a build without a renderer names the real reason
            // even when the size is malformed.
            if (!report_plots_available()) {
                return usage_error(
                    "--size needs a build with cairo; this one draws its PNG at 800x480 only");
            }
            const auto size = parse_plot_size(optarg);
            if (!size) {
                return usage_error(std::string("bad plot size '") + optarg +
                                   "': give WIDTHxHEIGHT in pixels, each " +
                                   std::to_string(PLOT_SIZE_MIN) + " to " +
                                   std::to_string(PLOT_SIZE_MAX) + ", such as 1600x900");
            }
            // A repeated --size replaces the earlier one, whereas a repeated --to adds to the
            // list.
            o.size = *size;
            break;
        }
        case 'i':
            o.info = true;
            break;
        // Help and version leave during the scan, so options after them are not looked at, but a
        // faulty one before them has already ended the run.
        case 'h':
            std::fputs(help_text().c_str(), stdout);
            return EXIT_DONE;
        case 'V':
            std::printf("%s %s\n", PROGRAM, DRAVIK_VERSION);
            return EXIT_DONE;
        case ':':
            return usage_error("option " + refused_option_word(argv) + " needs a value");
        default:
            // What remains is either a value given to an option that takes none, as in --info=x,
            // or an unknown option.
            return refused_for_its_value(argv)
                       ? usage_error("option " + refused_option_word(argv) + " takes no value")
                       : usage_complaint(unknown_option_text(argv));
        }
    }
    // optind is now the index of the first operand, and everything from there on is one.
    o.operands.assign(argv + optind, argv + argc);
    // When converting, the last operand is the output, where "-" means standard output and does
    // not count. With --info all operands are inputs. The test for an empty list keeps end() - 1
    // from stepping before the beginning.
    if (std::count_if(o.operands.begin(), o.operands.end() - (o.operands.empty() || o.info ? 0 : 1),
                      is_standard_stream) > 1) {
        return usage_error("standard input (-) can be read once");
    }

    if (o.info) {
        if (!o.formats.empty()) {
            return usage_error("--info converts nothing; leave out --to");
        }
        if (o.operands.empty()) {
            return usage_error("give the data files to describe");
        }
        return run_info(o);
    }
    if (o.operands.size() < 2) {
        return usage_error("give an input and an output");
    }
    // --to means a folder even for a single input; only "-" as the last operand leads to standard
    // output from there.
    if (!o.formats.empty()) {
        return run_into_folder(o);
    }
    std::error_code ec;
    // A failed lookup yields false, so an output that does not exist yet passes as a file name.
    if (o.operands.size() > 2 || fs::is_directory(o.operands.back(), ec)) {
        return usage_error("give --to FORMAT to convert into a folder");
    }
    // "-" has no extension to tell the format, so it stands for csv; other outputs are judged by
    // their name.
    const auto format = is_standard_stream(o.operands[1]) ? std::optional(OutputFormat::csv)
                                                          : format_of_file_name(o.operands[1]);
    if (!format) {
        return usage_error("cannot tell the format of " + o.operands[1] + " (" +
                           listed_formats(".") + ")");
    }
    WaveformFileData data;
    PlotFont plot_font;
    // The output is not touched unless the input was read completely, so a bad input leaves an
    // existing file as it was.
    return read_input(o.operands[0], data) &&
                   write_output(data, o.operands[0], o.operands[1], *format, o.size, plot_font)
               ? EXIT_DONE
               : EXIT_FAILED;
}

} // namespace convert
