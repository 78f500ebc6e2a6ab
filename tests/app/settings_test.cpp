// The settings file that lasts between runs: reading, keeping what it does
// not know, writing only a changed value and never half a file.

#include "app/settings.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, just like an empty file. Tests that must
// tell the two apart ask fs::exists.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file; binary mode keeps CR and zero bytes as given. The stream closes at the
// end of the statement, so a load may follow at once.
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct FileCase {
    const char* name;
    std::optional<std::string> text; // nullopt: no file
    // A missing or empty file counts as loaded: it sets nothing and is no problem to report.
    bool loads;
    const char* problem_part; // in the problem when it does not load
    const char* port;         // the port it gives
    // Kept as text, because the value may be the word fit as well as a number.
    const char* scale;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

const FileCase FILE_CASES[] = {
    {"Missing", std::nullopt, true, "", "", ""},
    {"Empty", "", true, "", "", ""},
    {"Values", "port = /dev/ttyUSB0\nscale=3\n", true, "", "/dev/ttyUSB0", "3"},
    {"CommentsBlanksAndUnknownKeys", "# mine\n\n  colour = green  \nscale = fit\n", true, "", "",
     "fit"},
    {"CrLfLines", "port = /dev/ttyS0\r\nscale = 2\r\n", true, "", "/dev/ttyS0", "2"},
    {"LastLineWithoutEnd", "scale = 16", true, "", "", "16"},
    {"EmptyValueIsNoValue", "port =\n", true, "", "", ""},
    {"LineWithoutEquals", "port = /dev/ttyS0\nscale 3\n", false, "line 2: not a", "", ""},
    {"NoKey", " = 3\n", false, "line 1: not a", "", ""},
    {"ScaleOutOfRange", "scale = 17\n", false, "line 1: scale takes 1 to 16 or fit", "", ""},
    {"ScaleNotANumber", "scale = 2x\n", false, "scale takes", "", ""},
    {"FullscreenNotYesOrNo", "fullscreen = true\n", false, "fullscreen takes yes or no", "", ""},
    {"KeyTwice", "port = a\nport = b\n", false, "line 2: port given twice", "", ""},
    {"Binary", std::string("port = a\0b\n", 11), false, "line 1", "", ""},
};

class SettingsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsFile, LoadsOrIsNamedAndIgnoredAndNeverOverwrittenWhenDamaged) {
    const FileCase& c = GetParam();
    const std::string path = scratch_path("dravik.conf");
    // A file left by an earlier run would spoil the Missing row.
    std::remove(path.c_str());
    if (c.text) {
        put(path, *c.text);
    }
    LastingSettings s;
    std::string problem;
    EXPECT_EQ(s.load(path, problem), c.loads);
    // For rows that load, the expected part is empty and is found in any text; the next check is
    // the one that demands an empty problem there.
    EXPECT_NE(problem.find(c.problem_part), std::string::npos) << problem;
    EXPECT_EQ(problem.empty(), c.loads) << problem;
    if (!c.loads) {
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
    }
    EXPECT_EQ(s.value(SETTING_PORT), c.port);
    EXPECT_EQ(s.value(SETTING_SCALE), c.scale);

    // A changed value: written for a good or missing file, the damaged one
    // left exactly as it was.
    ASSERT_EQ(s.set(SETTING_FOLDER, "/home/u/traces", problem), 0);
    // set returns 0 for a damaged file too, although nothing is written, so only the file's
    // content tells the two cases apart.
    const std::string after = slurp(path);
    if (c.loads) {
        EXPECT_NE(after.find("folder = /home/u/traces\n"), std::string::npos) << after;
    } else {
        // The text is present here: the one row without a file loads and takes the other branch.
        EXPECT_EQ(after, *c.text);
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsFile, ::testing::ValuesIn(FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFileWrite, KeepsUnknownLinesInPlaceAndChangesOnlyTheValue) {
    const std::string path = scratch_path("dravik.conf");
    // The last line has no line end, so a key added after it needs one put in first, or both would
    // run together.
    put(path, "# set by hand\ncolour = green\nport = /dev/ttyS0\n\nlater = 1");
    LastingSettings s;
    std::string problem;
    ASSERT_TRUE(s.load(path, problem));
    // A key the file already has is changed on its own line; fullscreen, which it lacks, goes to
    // the end.
    ASSERT_EQ(s.set(SETTING_PORT, "/dev/ttyUSB1", problem), 0);
    ASSERT_EQ(s.set(SETTING_FULLSCREEN, "yes", problem), 0);
    EXPECT_EQ(slurp(path), "# set by hand\ncolour = green\nport = /dev/ttyUSB1\n\nlater = "
                           "1\nfullscreen = yes\n");
    // The same value again writes nothing: a file removed meanwhile stays gone.
    std::remove(path.c_str());
    ASSERT_EQ(s.set(SETTING_PORT, "/dev/ttyUSB1", problem), 0);
    EXPECT_FALSE(fs::exists(path));
    // A file read back gives what was written.
    ASSERT_EQ(s.set(SETTING_PORT, "/dev/ttyACM0", problem), 0);
    LastingSettings again;
    ASSERT_TRUE(again.load(path, problem));
    EXPECT_EQ(again.value(SETTING_PORT), "/dev/ttyACM0");
    // An unknown key comes back as well, which shows that those lines were kept since the load.
    EXPECT_EQ(again.value("colour"), "green");
    std::remove(path.c_str());
}

TEST(SettingsFileWrite, MakesItsFolderAndLeavesNoPartialFile) {
    const std::string home = scratch_path("config");
    fs::remove_all(home);
    // The path has to be absolute, since a relative configuration folder is passed over.
    const std::string path = settings_file_path(home.c_str(), nullptr);
    LastingSettings s;
    std::string problem;
    ASSERT_TRUE(s.load(path, problem)); // the folder does not exist yet
    ASSERT_EQ(s.set(SETTING_SCALE, "2", problem), 0);
    EXPECT_EQ(slurp(path), "scale = 2\n");
    // Counting what lies in the folder also finds a temporary file under a name the test does not
    // know.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u); // no partial file beside it
    fs::remove_all(home);
}

TEST(SettingsFileWrite, AnUnwritableFolderKeepsTheOldFileAndIsNamedOnce) {
    // Root may write whatever the mode bits say, so the failure this test needs would not come.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    const std::string dir = scratch_path("locked");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = dir + "/dravik.conf";
    put(path, "port = /dev/ttyS0\n");
    LastingSettings s;
    std::string problem;
    ASSERT_TRUE(s.load(path, problem));
    // The folder can be read and entered but takes no new entries. The file's own mode is
    // unchanged, so writing straight into it could still succeed; the failure expected below needs
    // a write that first makes a new file beside it.
    chmod(dir.c_str(), 0500);
    EXPECT_LT(s.set(SETTING_PORT, "/dev/ttyUSB0", problem), 0);
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    // A fresh string, so that a text left from the first failure cannot pass for a second report.
    std::string second;
    EXPECT_LT(s.set(SETTING_PORT, "/dev/ttyUSB1", second), 0);
    EXPECT_TRUE(second.empty()) << second; // named once for the run
    EXPECT_EQ(slurp(path), "port = /dev/ttyS0\n");
    EXPECT_EQ(s.value(SETTING_PORT), "/dev/ttyUSB1"); // still used for the run
    // Write permission comes back first, because removing a file needs it on the folder.
    chmod(dir.c_str(), 0700);
    fs::remove_all(dir);
}

TEST(SettingsPrecedence, CommandLineThenEnvironmentThenFileThenDefault) {
    struct Case {
        const char* command_line;
        const char* environment;
        const char* file;
        const char* chosen;
    };
    const Case cases[] = {
        {"/dev/a", "/dev/b", "/dev/c", "/dev/a"},
        {"", "/dev/b", "/dev/c", "/dev/b"},
        {"", "", "/dev/c", "/dev/c"},
        {"", "", "", "/dev/ttyS1"},
    };
    // Each row empties the strongest source left, so the next one must win; an empty string counts
    // as not set.
    for (const Case& c : cases) {
        EXPECT_EQ(first_set({c.command_line, c.environment, c.file, "/dev/ttyS1"}), c.chosen);
    }
}

// An empty or relative XDG_CONFIG_HOME is passed over for HOME. With neither usable the path is
// empty, which stands for no settings file.
TEST(SettingsPlace, XdgConfigHomeThenHomeAndNeverARelativePath) {
    EXPECT_EQ(settings_file_path("/x/cfg", "/home/u"), "/x/cfg/dravik/dravik.conf");
    EXPECT_EQ(settings_file_path(nullptr, "/home/u"), "/home/u/.config/dravik/dravik.conf");
    EXPECT_EQ(settings_file_path("", "/home/u"), "/home/u/.config/dravik/dravik.conf");
    EXPECT_EQ(settings_file_path("cfg", "/home/u"), "/home/u/.config/dravik/dravik.conf");
    EXPECT_EQ(settings_file_path(nullptr, nullptr), "");
}

} // namespace
