// The command line of dravik-uirc: exit statuses, messages, and that a
// failed run never leaves or changes an output file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/uirc_test_support.h"
#include "tools/uirc/run.h"
#include "uir/load_context.h"
#include "uir/reader.h"

namespace {

using uirc_test::ScratchDir;

// Runs the resource compiler in-process through uirc::run_uirc, passing the arguments as a vector
// and collecting its messages in a string. A table of command lines drives one parameterised test,
// whose fixture fills a scratch directory with small descriptions and puts that directory's path
// into the arguments. A separate test follows one output file further: it is compiled, loaded back
// through the reader in two ways, then targeted again by a run that fails.
constexpr const char* GOOD = R"({"panels": [{"size": [200, 100], "controls": [
    {"type": "toggle", "at": [10, 30], "label": "T"}]}],
    "menu_bars": [{"menus": [{"title": "Go", "id": 5}]}]})";

// A graph with cursors, which files before version 5 cannot hold.
constexpr const char* CURSORS = R"({"panels": [{"size": [200, 100], "controls": [
    {"type": "graph", "at": [0, 0], "size": [100, 80], "x_axis": {}, "y_axis": {},
     "cursors": [{}]}]}]})";

// One row of the table below; rows are initialised by position, so the field order matters.
struct RunCase {
    const char* name;
    std::vector<std::string> args; // "@" stands for the scratch directory
    int status;
    std::string message; // a part of the diagnostics
    bool writes_output;
};

class UircCommandLine : public testing::TestWithParam<RunCase> {
  protected:
    // All four descriptions are written for each row, so a row such as TwoDescriptions names files
    // that really exist and can only fail for the reason it tests.
    void SetUp() override {
        scratch.write("good.json", std::string(GOOD));
        scratch.write("cursors.json", std::string(CURSORS));
        scratch.write("bad.json", std::string(R"({"panels": [{"size": [1, 1], "controls": [
            {"type": "rng", "at": [0, 0]}]}]})"));
        scratch.write("fonts.json",
                      std::string(R"({"displays": [{"mode": 72, "font_file": "none.fnt"}]})"));
    }
    // Works on copies, leaving the shared table untouched. Only the first "@" of an argument is
    // replaced: with a scratch path of /tmp/x, "@/good.json" becomes "/tmp/x/good.json" and "-o"
    // stays as it is.
    std::vector<std::string> expand(const std::vector<std::string>& args) const {
        std::vector<std::string> out;
        for (const std::string& a : args) {
            std::string e = a;
            if (auto at = e.find('@'); at != std::string::npos) {
                e.replace(at, 1, scratch.path());
            }
            out.push_back(e);
        }
        return out;
    }
    ScratchDir scratch;
};

TEST_P(UircCommandLine, ExitsWithItsStatusAndMessage) {
    const RunCase& c = GetParam();
    // Must name the same file as "@/out.UIR" in the rows, or the existence checks look in the
    // wrong place.
    const std::string out = scratch.file("out.UIR");
    std::string diagnostics;
    int status = uirc::run_uirc(expand(c.args), diagnostics);
    EXPECT_EQ(status, c.status);
    // A substring search, so rows can leave out the scratch path, which differs from run to run.
    EXPECT_NE(diagnostics.find(c.message), std::string::npos) << diagnostics;
    EXPECT_EQ(std::filesystem::exists(out), c.writes_output);
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

// Status 2 goes with a wrong command line or a description or output that can't be opened, 1 with
// a description that was read but can't be compiled, and 0 with success, even when a note is
// printed.
const RunCase RUN_CASES[] = {
    {"Compiles", {"@/good.json", "-o", "@/out.UIR"}, 0, "", true},
    {"NoArguments", {}, 2, "no description given", false},
    {"NoOutput", {"@/good.json"}, 2, "no output file given (-o)", false},
    {"OutputWithoutName", {"@/good.json", "-o"}, 2, "-o needs a file name", false},
    {"UnknownOption",
     {"--fast", "@/good.json", "-o", "@/out.UIR"},
     2,
     "unknown option '--fast' (see --help)",
     false},
    {"TwoDescriptions",
     {"@/good.json", "@/bad.json", "-o", "@/out.UIR"},
     2,
     "more than one description given",
     false},
    {"BadFileVersion",
     {"--file-version", "9", "@/good.json", "-o", "@/out.UIR"},
     2,
     "--file-version needs a version 0 to 7",
     false},
    {"UnreadableDescription", {"@/missing.json", "-o", "@/out.UIR"}, 2, "cannot read", false},
    {"BadDescription",
     {"@/bad.json", "-o", "@/out.UIR"},
     1,
     "bad.json: error: panels[0].controls[0].type: unknown control type \"rng\"",
     false},
    {"VersionCannotHoldCursors",
     {"--file-version", "4", "@/cursors.json", "-o", "@/out.UIR"},
     1,
     "cursors.json: error: ",
     false},
    {"MissingFont",
     {"@/fonts.json", "-o", "@/out.UIR"},
     1,
     "displays[0].font_file: cannot read file \"none.fnt\"",
     false},
    {"MissingFontSkipped",
     {"--skip-missing-fonts", "@/fonts.json", "-o", "@/out.UIR"},
     0,
     "note: displays[0].font_file: font file \"none.fnt\" not found, left out",
     true},
    {"UnwritableOutput", {"@/good.json", "-o", "@/no/such/dir/out.UIR"}, 2, "cannot write", false},
};

// ValuesIn copies the rows during static initialisation, so the table has to stay above this line.
INSTANTIATE_TEST_SUITE_P(Table, UircCommandLine, testing::ValuesIn(RUN_CASES),
                         [](const testing::TestParamInfo<RunCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(UircCommandLineRun, WrittenFileLoadsAndFailedRunKeepsTheOldOne) {
    ScratchDir scratch;
    scratch.write("good.json", std::string(GOOD));
    scratch.write("bad.json", std::string(R"({"panels": 5})"));
    const std::string out = scratch.file("out.UIR");
    std::string diagnostics;
    ASSERT_EQ(
        uirc::run_uirc({scratch.file("good.json"), "-o", out, "--file-version", "6"}, diagnostics),
        0)
        << diagnostics;
    const std::vector<uint8_t> first = uirc_test::read_bytes(out);
    ASSERT_GE(first.size(), 2u);
    // The version is stored low byte first: bytes 6 and 0 give 6 | 0 << 8 = 6. The size check
    // above keeps both reads in range.
    EXPECT_EQ(first[0] | first[1] << 8, 6); // the version asked for

    // The file carries no system font, so the loader takes one from disk.
    scratch.write("SYSTEM72.FNT", std::vector<uint8_t>(200, 1));
    uir::LoadContext context;
    context.font_dir = scratch.path();
    uir::LoadResult bar = uir::load_resource(out, 0, uir::ResourceKind::KIND_MENU_BAR, context);
    ASSERT_EQ(bar.error, uir::UI_OK);
    EXPECT_EQ(bar.menu_bar->menus.at(0).id, 5);
    uir::ResourceFile whole;
    // Parses the bytes already in memory, whereas load_resource above opened the file by name and
    // took a single menu bar.
    ASSERT_EQ(uir::read_resource_file(first, 640, whole), uir::UI_OK);
    ASSERT_EQ(whole.panels.size(), 1u);
    EXPECT_EQ(whole.panels[0].controls.size(), 1u);
    EXPECT_EQ(whole.menu_bars.at(0).menus.at(0).id, 5);

    EXPECT_EQ(uirc::run_uirc({scratch.file("bad.json"), "-o", out}, diagnostics), 1);
    // Compares the whole content with the bytes taken before the failed run. A deleted file would
    // read back as empty and fail too, since first holds at least two bytes.
    EXPECT_EQ(uirc_test::read_bytes(out), first);
}

} // namespace
