/*
 * Runs the command-line compiler: it parses the options, compiles the description into a model,
 * turns the model into bytes in memory, reads those bytes back and compares the two models before
 * anything reaches the disk. Messages are appended to the caller's strings and the outcome is the
 * returned exit status. The order of the steps matters, since the version override must come
 * before writing and the comparison before the output file is replaced.
 */
#include "tools/uirc/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <variant>

#include "dravik_version.h"
#include "platform/command_line_words.h"
#include "tools/uirc/compile.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace uirc {

namespace {

// This text and HELP_BODY are kept by hand beside the option table in run_uirc, so a new option
// has to be added in all three places.
constexpr const char* USAGE =
    "usage: dravik-uirc [-I DIR]... [--font-dir DIR] [--skip-missing-fonts] [--file-version N]\n"
    "                   DESCRIPTION.json -o OUTPUT.UIR\n"
    "       dravik-uirc --help | --version\n";

constexpr const char* HELP_BODY =
    "\n"
    "Compiles a JSON description of panels, menu bars, fonts and display entries\n"
    "into the panel resource file that dravik loads its panel and menu bar from.\n"
    "The file written is read back and must hold all that is described; it is\n"
    "written beside its place and renamed, so a failed run leaves no half file.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE       the resource file to write\n"
    "  -I, --include DIR       look here for the files the description names\n"
    "                          (pictures, fonts); may be given several times,\n"
    "                          searched in order\n"
    "      --font-dir DIR      look here first for font files\n"
    "      --skip-missing-fonts\n"
    "                          leave out font entries whose file is not found,\n"
    "                          with a note, instead of failing\n"
    "      --file-version N    write format version N, 0 to 7, whatever the\n"
    "                          description says\n"
    "  -h, --help              this text\n"
    "  -V, --version           the version\n"
    "\n"
    "Relative file names are looked up in the font folder (fonts only), then in\n"
    "the -I folders, then in the description's own folder. Words after -- are\n"
    "file names, even when they start with -.\n"
    "\n"
    "Exit status: 0 compiled, 1 the description has an error, 2 bad arguments or\n"
    "a file that cannot be read or written.\n";

struct FileCloser {
    // unique_ptr does not call this for a null pointer, so a failed fopen needs no special care.
    // The result of fclose is lost here, which is why write_whole closes the file itself on
    // success.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Writes beside the target and renames, so that a failed run never leaves a
// half-written resource file where the program would load it. "" when
// done, else what failed and the system's reason.
std::string write_whole(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The temporary name lies in the target's own directory, which keeps the rename within one
    // directory: "out/a.uir" is written as "out/a.uir.tmp".
    std::string temp = name + ".tmp";
    auto failed = [&](const char* what) {
        // errno is saved before anything else, because remove may overwrite it.
        const int reason = errno;
        std::remove(temp.c_str());
        return std::string(what) + ": " + std::strerror(reason);
    };
    {
        FilePtr f(std::fopen(temp.c_str(), "wb"));
        // Nothing was created by this call, so this path reports the reason directly and does not
        // remove anything.
        if (!f) {
            return std::string("cannot write the file: ") + std::strerror(errno);
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
        // The flush pushes buffered bytes out, so that a full disk can show here. It stands left
        // of && so that it runs even after a short fwrite.
        ok = std::fflush(f.get()) == 0 && ok;
        if (!ok) {
            // The reason is collected before f.reset(), since closing the file could change errno.
            const std::string why = failed("cannot write the file");
            f.reset();
            return why;
        }
        // release gives up ownership first, so the closer does not close the file a second time. A
        // close can still report a failed write, and then the target must not be replaced.
        if (std::fclose(f.release()) != 0) {
            return failed("cannot write the file");
        }
    }
    if (std::rename(temp.c_str(), name.c_str()) != 0) {
        return failed("cannot write the file into its place");
    }
    return "";
}

// Where a file read back from the writer's bytes differs from the model it
// was written from ("" when it does not): older versions cannot hold
// everything (cursors, gauge widths, text backgrounds), and a description
// must not lose anything silently.
std::string first_difference(const uir::ResourceFile& model, uir::ResourceFile back) {
    // `back` is taken by value so that it can be adjusted here without touching the caller's
    // model.
    for (uir::Panel& p : back.panels) {
        for (uir::Control& c : p.controls) {
            if (auto* pic = std::get_if<uir::PictureBody>(&c.body)) {
                pic->picture_offset = 0; // where the reader found the picture
            }
        }
    }
    // The loops stop at the shorter list. If the lists differ in length, no element is named for
    // it and the broader comparisons that follow have to notice.
    for (size_t i = 0; i < model.panels.size() && i < back.panels.size(); ++i) {
        const auto& a = model.panels[i].controls;
        const auto& b = back.panels[i].controls;
        for (size_t j = 0; j < a.size() && j < b.size(); ++j) {
            // Controls are compared before their panel to give the narrowest place: a difference
            // in the fourth control of the first panel yields "panels[0].controls[3]", not just
            // "panels[0]".
            if (!(a[j] == b[j])) {
                return "panels[" + std::to_string(i) + "].controls[" + std::to_string(j) + "]";
            }
        }
        if (!(model.panels[i] == back.panels[i])) {
            return "panels[" + std::to_string(i) + "]";
        }
    }
    for (size_t i = 0; i < model.menu_bars.size() && i < back.menu_bars.size(); ++i) {
        if (!(model.menu_bars[i] == back.menu_bars[i])) {
            return "menu_bars[" + std::to_string(i) + "]";
        }
    }
    if (!(model.fonts == back.fonts)) {
        return "fonts";
    }
    if (!(model.displays == back.displays)) {
        return "displays";
    }
    // Catches whatever the comparisons by part did not name, such as a different number of panels.
    return model == back ? "" : "(top level)";
}

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/"; without the special case for
// position 0 the last would give an empty name.
std::string directory_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int run_uirc(const std::vector<std::string>& args, std::string& diagnostics, std::string* printed) {
    CompileOptions options;
    std::string input;
    std::string output;
    int file_version = -1;
    // With `printed` null, the help and version texts go into `diagnostics` too.
    std::string& out = printed != nullptr ? *printed : diagnostics;
    auto usage = [&](const std::string& why) {
        diagnostics += "dravik-uirc: " + why + "\n" + USAGE;
        return EXIT_USAGE;
    };

    // The values start at 256, above the character codes of the short options and the 1 that
    // stands for a plain word, so the switch cannot confuse them.
    enum Option { OPT_FONT_DIR = 256, OPT_SKIP_MISSING_FONTS, OPT_FILE_VERSION };
    static constexpr option LONG_OPTIONS[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"output", required_argument, nullptr, 'o'},
        {"include", required_argument, nullptr, 'I'},
        {"font-dir", required_argument, nullptr, OPT_FONT_DIR},
        {"skip-missing-fonts", no_argument, nullptr, OPT_SKIP_MISSING_FONTS},
        {"file-version", required_argument, nullptr, OPT_FILE_VERSION},
        {nullptr, 0, nullptr, 0},
    };
    GetoptWords words("dravik-uirc", args);
    char** argv = words.argv();
    const int argc = words.argc();
    std::vector<std::string> descriptions;
    // "-": words that are not options come back as 1, in their place.
    for (int c = 0; (c = getopt_long(argc, argv, "-:hVo:I:", LONG_OPTIONS, nullptr)) != -1;) {
        switch (c) {
        // Help and version return in the middle of the scan: a bad option before them is reported,
        // one after them is not looked at.
        case 'h':
            out += std::string(USAGE) + HELP_BODY;
            return EXIT_COMPILED;
        case 'V':
            out += std::string("dravik-uirc ") + DRAVIK_VERSION + "\n";
            return EXIT_COMPILED;
        case 'o':
            // A repeated -o or --font-dir replaces the earlier value, while each -I adds a folder
            // to the end of the list.
            output = optarg;
            break;
        case 'I':
            options.search_dirs.emplace_back(optarg);
            break;
        case OPT_FONT_DIR:
            options.font_dir = optarg;
            break;
        case OPT_SKIP_MISSING_FONTS:
            options.skip_missing_fonts = true;
            break;
        case OPT_FILE_VERSION:
            // Exactly one digit is accepted: "12" passes the first two tests but fails on its
            // second character. For "5" the result is '5' - '0' = 5; the initial -1 means the
            // option was not given.
            if (optarg[0] < '0' || optarg[0] > '7' || optarg[1] != '\0') {
                return usage("--file-version needs a version 0 to 7");
            }
            file_version = optarg[0] - '0';
            break;
        case 1:
            descriptions.emplace_back(optarg);
            break;
        // The colon in the option string makes a missing value come back as ':' with the option's
        // code in optopt. After the two cases below, the options left that take a value are -I and
        // --font-dir, both directories.
        case ':': {
            const std::string word = refused_option_word(argv);
            if (optopt == 'o') {
                return usage(word + " needs a file name");
            }
            if (optopt == OPT_FILE_VERSION) {
                return usage("--file-version needs a version 0 to 7");
            }
            return usage(word + " needs a directory");
        }
        // Covers unknown options and long options given a value they do not take, such as
        // --help=x.
        default:
            return usage(refused_for_its_value(argv) ? refused_option_word(argv) + " takes no value"
                                                     : unknown_option_text(argv));
        }
    }
    // The words after "--", which ends the scan: names, whatever they look like.
    descriptions.insert(descriptions.end(), argv + optind, argv + argc);
    if (descriptions.size() > 1) {
        return usage("more than one description given");
    }
    if (descriptions.empty()) {
        return usage("no description given");
    }
    input = descriptions.front();
    if (output.empty()) {
        return usage("no output file given (-o)");
    }

    std::vector<uint8_t> raw;
    // A non-zero result is an error number for strerror. File trouble shares exit status 2 with
    // bad arguments, so scripts can tell it from a faulty description.
    if (const int reason = read_whole_file(input, raw); reason != 0) {
        diagnostics +=
            "dravik-uirc: " + input + ": cannot read the file: " + std::strerror(reason) + "\n";
        return EXIT_USAGE;
    }
    const std::string text(raw.begin(), raw.end());
    // Has to be set before compiling, which receives it through the options.
    options.base_dir = directory_of(input);
    uir::ResourceFile file;
    CompileResult r = compile_description(text, options, file);
    // Notes are passed on before the result is checked, so they appear even when compilation
    // fails.
    for (const std::string& note : r.notes) {
        diagnostics += input + ": note: " + note + "\n";
    }
    if (!r.ok) {
        diagnostics += input + ": error: " + r.error + "\n";
        return EXIT_BAD_DESCRIPTION;
    }
    // The override replaces the version left by the compiler. prepare_for_version gets just the
    // model, so the new version must be stored in it first; the later comparison uses the model as
    // it stands after this step.
    if (file_version >= 0) {
        file.version = static_cast<uint16_t>(file_version);
        prepare_for_version(file);
    }
    std::vector<uint8_t> bytes;
    uir::WriteResult w = uir::write_resource(file, bytes);
    if (w.code != uir::UIR_WRITE_OK) {
        diagnostics += input + ": error: " + w.message + "\n";
        return EXIT_BAD_DESCRIPTION;
    }
    uir::ResourceFile back;
    int16_t read = uir::read_resource_file(bytes, 640, back);
    if (read != uir::UI_OK) {
        diagnostics += input + ": error: the written file does not read back (error " +
                       std::to_string(read) + ")\n";
        return EXIT_BAD_DESCRIPTION;
    }
    // `back` is not used again, so it is moved into the by-value parameter instead of copied.
    if (std::string where = first_difference(file, std::move(back)); !where.empty()) {
        diagnostics += input + ": error: " + where + ": file version " +
                       std::to_string(file.version) + " cannot hold what is described\n";
        return EXIT_BAD_DESCRIPTION;
    }
    // The first step that touches the output path: a run that fails earlier leaves an existing
    // file there as it was.
    if (const std::string why = write_whole(output, bytes); !why.empty()) {
        diagnostics += "dravik-uirc: " + output + ": " + why + "\n";
        return EXIT_USAGE;
    }
    return EXIT_COMPILED;
}

} // namespace uirc
