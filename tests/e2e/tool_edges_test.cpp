// The four built tools at their edges, as a shell user meets them: names
// after --, standard input and output, failed writes to standard output,
// the system's reason in file errors; and each tool's --help against the
// source of its manual page.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `command` with /bin/sh in `dir`; $B is the folder of the built tools.
ShellRun run_in(const fs::path& dir, const std::string& command) {
    const std::string line = "cd '" + dir.string() + "' && B='" DRAVIK_BIN_DIR "' && (" + command +
                             ") >.out 2>.err </dev/null";
    const int raw = std::system(line.c_str());
    ShellRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / ".out");
    r.err = slurp(dir / ".err");
    return r;
}

// A small data file: two samples, 1/15 V a count, 100 ns apart.
constexpr const char* DATA_FILE = "5258\r\n1\r\n128\r\n0.066667\r\n1.0e-007\r\n2\r\n128\r\n131\r\n";

constexpr const char* DESCRIPTION =
    R"({"panels": [{"size": [200, 100], "controls": [{"type": "toggle", "at": [10, 30], "label": "T"}]}],
    "menu_bars": [{"menus": [{"title": "Go", "id": 5}]}]})";

struct EdgeCase {
    const char* name;
    std::string command;
    int status;
    std::string says;   // in standard error, or in standard output for status 0
    std::string made{}; // a file the run must leave behind
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolEdges : public ::testing::TestWithParam<EdgeCase> {
  protected:
    void SetUp() override {
        char name[] = "/tmp/dravik-edges-XXXXXX";
        dir_ = mkdtemp(name);
        std::ofstream(dir_ / "-wave.sig", std::ios::binary) << DATA_FILE;
        std::ofstream(dir_ / "wave.sig", std::ios::binary) << DATA_FILE;
        std::ofstream(dir_ / "-panel.json") << DESCRIPTION;
        fs::create_directory(dir_ / "folder");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(ToolEdges, AnswerWithTheirStatusAndText) {
    const EdgeCase& c = GetParam();
    const ShellRun r = run_in(dir_, c.command);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string& said = c.status == 0 ? r.out : r.err;
    EXPECT_NE(said.find(c.says), std::string::npos) << "stdout: " << r.out << "\nstderr: " << r.err;
    if (!c.made.empty()) {
        EXPECT_TRUE(fs::exists(dir_ / c.made)) << c.made;
    }
}

const std::string FULL = "cannot write to standard output: No space left on device";
const std::string NO_FILE = "No such file or directory";

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolEdges,
    ::testing::Values(
        // A listing that did not get out is a failure.
        EdgeCase{"DravikHelpToAFullDisk", "$B/dravik --help >/dev/full", 1, "dravik: " + FULL},
        EdgeCase{"SimHelpToAFullDisk", "$B/dravik-sim --help >/dev/full", 1, "dravik-sim: " + FULL},
        EdgeCase{"UircVersionToAFullDisk", "$B/dravik-uirc --version >/dev/full", 1,
                 "dravik-uirc: " + FULL},
        EdgeCase{"ConvertTableToAFullDisk", "$B/dravik-convert wave.sig - >/dev/full", 1,
                 "dravik-convert: " + FULL},
        // Words after -- are names, whatever they look like.
        EdgeCase{"DravikTakesNoOperandAfterDashes", "$B/dravik -- --port", 2,
                 "unexpected argument '--port'"},
        EdgeCase{"SimLaunchesWhatFollowsDashes", "$B/dravik-sim --launch -- sh -c 'exit 7'", 7, ""},
        EdgeCase{"SimCannotStartTheProgram", "$B/dravik-sim --launch -- ./no-such-program", 127,
                 "dravik-sim: "},
        EdgeCase{"UircDescriptionAfterDashes", "$B/dravik-uirc -o out.UIR -- -panel.json", 0, "",
                 "out.UIR"},
        EdgeCase{"ConvertInputAfterDashes", "$B/dravik-convert -- -wave.sig out.csv", 0, "",
                 "out.csv"},
        // The system's reason in file errors.
        EdgeCase{"ConvertMissingInput", "$B/dravik-convert none.sig out.csv", 1,
                 "none.sig: cannot open the file: " + NO_FILE},
        EdgeCase{"ConvertFolderAsInput", "$B/dravik-convert folder out.csv", 1,
                 "folder: cannot read the file: Is a directory"},
        EdgeCase{"ConvertOutputInMissingFolder", "$B/dravik-convert wave.sig none/out.csv", 1,
                 "none/out.csv: cannot open for writing: " + NO_FILE},
        EdgeCase{"UircMissingDescription", "$B/dravik-uirc -o out.UIR none.json", 2,
                 "none.json: cannot read the file: " + NO_FILE},
        EdgeCase{"UircOutputInMissingFolder", "$B/dravik-uirc -o none/out.UIR -- -panel.json", 2,
                 "none/out.UIR: cannot write the file: " + NO_FILE},
        // - for standard input and output.
        EdgeCase{"ConvertStandardInputToStandardOutput", "$B/dravik-convert - - <wave.sig", 0,
                 "time_s,volts\n0,0\n1e-07,0.200001\n"},
        EdgeCase{"ConvertTextFormatToStandardOutput", "$B/dravik-convert --to csv wave.sig -", 0,
                 "time_s,volts\n"},
        EdgeCase{"ConvertInfoOfStandardInput", "$B/dravik-convert --info - <wave.sig", 0,
                 "standard input"},
        EdgeCase{"ConvertRefusesBinaryToStandardOutput", "$B/dravik-convert --to png wave.sig -", 2,
                 "standard output takes one input in one text format (csv)"},
        EdgeCase{"ConvertRefusesTwoInputsToStandardOutput",
                 "$B/dravik-convert --to csv -- wave.sig -wave.sig -", 2,
                 "standard output takes one input"},
        EdgeCase{"ConvertRefusesStandardInputTwice", "$B/dravik-convert --to csv - - folder", 2,
                 "standard input (-) can be read once"},
        EdgeCase{"ConvertRefusesNamelessInputInAFolder", "$B/dravik-convert --to csv - folder", 2,
                 "standard input has no name"},
        // --to makes its folder; formats in any case.
        EdgeCase{"ConvertMakesTheFolderWithItsParents",
                 "$B/dravik-convert --to csv wave.sig new/deeper", 0, "", "new/deeper/wave.csv"},
        EdgeCase{"ConvertFormatNameInCapitals", "$B/dravik-convert --to CSV,Sr wave.sig folder", 0,
                 "", "folder/wave.sr"},
        EdgeCase{"ConvertExtensionInCapitals", "$B/dravik-convert wave.sig OUT.CSV", 0, "",
                 "OUT.CSV"}),
    [](const auto& info) { return std::string(info.param.name); });

// The options a text names: every --long word, and every -x that an
// options list gives beside its long form ("-x, --long" in --help,
// "*-x*, *--long*" in a page's source).
struct Named {
    std::set<std::string> long_options;
    std::set<std::string> short_options;
};

Named named_in(const std::string& text, const std::regex& long_word, const std::regex& short_word) {
    Named n;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), long_word);
         it != std::sregex_iterator(); ++it) {
        n.long_options.insert((*it)[1]);
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), short_word);
         it != std::sregex_iterator(); ++it) {
        n.short_options.insert((*it)[1]);
    }
    return n;
}

std::string joined(const std::set<std::string>& words) {
    std::string s;
    for (const std::string& w : words) {
        s += " " + w;
    }
    return s;
}

TEST(ManualPages, NameEveryOptionOfTheirToolsHelpAndNoOther) {
    const std::regex help_long("(--[a-z][a-z0-9-]*)");
    const std::regex help_short("(?:^|\\n) +(-[A-Za-z]), --");
    // Bold words only: the examples also show other tools' options.
    const std::regex page_long("\\*(--[a-z][a-z0-9-]*)");
    const std::regex page_short("\\*(-[A-Za-z])\\*, \\*--");
    for (const char* tool : {"dravik", "dravik-sim", "dravik-uirc", "dravik-convert"}) {
        SCOPED_TRACE(tool);
        char name[] = "/tmp/dravik-help-XXXXXX";
        const fs::path dir = mkdtemp(name);
        const ShellRun help = run_in(dir, std::string("$B/") + tool + " --help");
        fs::remove_all(dir);
        ASSERT_EQ(help.status, 0) << help.err;
        const std::string page =
            slurp(fs::path(DRAVIK_SOURCE_DIR) / "docs/man" / (std::string(tool) + ".1.scd"));
        ASSERT_FALSE(page.empty());
        const Named in_help = named_in(help.out, help_long, help_short);
        const Named in_page = named_in(page, page_long, page_short);
        EXPECT_GE(in_help.long_options.size(), 3u) << help.out; // --help, --version and more
        EXPECT_EQ(joined(in_help.long_options), joined(in_page.long_options));
        EXPECT_EQ(joined(in_help.short_options), joined(in_page.short_options));
    }
}

} // namespace
