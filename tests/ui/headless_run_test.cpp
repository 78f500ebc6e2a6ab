// A whole headless run as the program does it: the toolkit opens from the
// environment (display, video mode, script, transcript), loads and shows a
// panel, and the script drives it until it ends the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/env_var.h"
#include "tests/scratch_path.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// Getline drops the newline, so the lists compared with the result hold bare text. A file that
// cannot be opened gives an empty list and no error, so a run that wrote no transcript shows up as
// a failed comparison.
std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string temp(const std::string& name) {
    return scratch_path("ui_headless_" + name);
}

// The two controls are addressed by position: 0 is the switch, 1 the ring. The ring's values
// differ from its positions, so "set 1 1" can be told from a plain store of 1: it takes the second
// choice and the value becomes 9.
uir::Panel run_panel() {
    std::vector<uir::Control> c;
    c.push_back(make_control(uir::CONTROL_SWITCH, MODE_EVENT_FLAGS, int_switch(1, 0), 1000, 1000));
    c.push_back(make_control(uir::CONTROL_RING, ENABLED,
                             int_ring({int_choice(7, "a"), int_choice(9, "b")}), 3000, 1000));
    uir::Panel p = make_panel(-1, -1, 5000, 5000, std::move(c), 1); // centred, in units
    return p;
}

// Binary mode keeps "\r\n" and "\n" as written on any platform. The stream is a temporary, so the
// file is flushed and closed when the statement ends, before a child process reads it.
void write_script(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The program's part: open by loading, show, poll without waiting.
void program(const std::string& uir_path) {
    // Closed first so that the load below opens the toolkit anew, from the variables the child has
    // just set.
    ui::toolkit().close();
    PanelHandle h = ui_load_panel(uir_path.c_str(), 0);
    if (h < 0) {
        // A negative load result becomes an exit code of its own: -1 gives 11, -2 gives 12.
        // Neither can be mistaken for the 3 of a script's end or the 0 below.
        std::exit(10 - h);
    }
    ui_display_panel(h);
    int16_t s = 0, id = 0;
    // The loop is bounded so that a script which fails to end the process leads to exit code 0 and
    // a failed test, not to a hang.
    for (int i = 0; i < 100; ++i) {
        ui_next_event(0, &s, &id);
    }
    std::exit(0);
}

class HeadlessRun : public ::testing::Test {
  protected:
    // In this style the child starts the test binary again and runs the test body from its
    // beginning up to EXPECT_EXIT. Whatever stands before that statement therefore runs twice, and
    // the paths must come out the same in both processes, or the parent would read another
    // transcript than the child wrote.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HeadlessRun, ScriptDrivesTheRunAndTheTranscriptEndsWithTheExitLine) {
    std::string uir_path = write_panel_file(run_panel(), "headless_run");
    std::string script = temp("run.script");
    std::string transcript = temp("run.transcript");
    // A transcript left by an earlier run must not be taken for this one's.
    std::remove(transcript.c_str());
    write_script(script, "# a short run\nset 1 1\nvalues\nset 0 1\n");
    // The variables are set inside the statement, which runs in the child, so the parent's
    // environment stays as it was for the tests that follow.
    EXPECT_EXIT(
        {
            set_env("DRAVIK_DISPLAY", "headless");
            set_env("DRAVIK_SCRIPT", script.c_str());
            set_env("DRAVIK_TRANSCRIPT", transcript.c_str());
            set_env("DRAVIK_VIDEO_MODE", "72");
            program(uir_path);
        },
        ::testing::ExitedWithCode(3), "");
    // The comment line leaves no trace. The values line stands between the two actions, so it
    // shows the ring already at 9 and the switch still at 0.
    std::vector<std::string> expected = {"action: set 1 1", "values: 0=0 1=9", "action: set 0 1",
                                         "script: ended", "exit: 3"};
    EXPECT_EQ(read_lines(transcript), expected);
    for (const std::string& f : {uir_path, script, transcript}) {
        std::remove(f.c_str());
    }
}

// The video mode is kept as text because one row needs a value that is not a number.
struct OpenCase {
    const char* name;
    const char* display;
    const char* video_mode;
    int exit_code; // 10 - the load's result
};

class HeadlessOpen : public HeadlessRun, public ::testing::WithParamInterface<OpenCase> {};

// The rows cover more than the name says: one expects a load result of -2, and the last opens
// normally and runs its script to the end.
TEST_P(HeadlessOpen, UnusableSettingsFailTheOpenWithMinusOne) {
    std::string uir_path = write_panel_file(run_panel(), "headless_open");
    std::string script = temp("open.script");
    // The script is readable and valid in each row, so a failure can come only from the other
    // settings.
    write_script(script, "set 0 1\n");
    const OpenCase& c = GetParam();
    EXPECT_EXIT(
        {
            set_env("DRAVIK_DISPLAY", c.display);
            set_env("DRAVIK_SCRIPT", script.c_str());
            unset_env("DRAVIK_TRANSCRIPT");
            set_env("DRAVIK_VIDEO_MODE", c.video_mode);
            set_env("DRAVIK_FONT_DIR", "/nonexistent/fonts");
            program(uir_path);
        },
        ::testing::ExitedWithCode(c.exit_code), "");
    std::remove(uir_path.c_str());
    std::remove(script.c_str());
}

// The font folder does not exist in any row, yet mode 72 still opens; with mode 99 the load gives
// -2, hence 10 + 2 = 12.
INSTANTIATE_TEST_SUITE_P(Settings, HeadlessOpen,
                         ::testing::Values(OpenCase{"NoSuchMode", "headless", "5", 11},
                                           OpenCase{"ModeNotANumber", "headless", "72x", 11},
                                           OpenCase{"NoSuchDisplay", "teletype", "72", 11},
                                           OpenCase{"NoSystemFont", "headless", "99", 12},
                                           OpenCase{"OpensAndTheScriptEnds", "headless", "72", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason is expected twice: on the error stream with "dravik: " before it, and in the
// transcript without that prefix. The exit code is the same 3 as for a script that ran to its end,
// so only the text tells them apart.
TEST_F(HeadlessRun, UnreadableScriptEndsTheRunWithItsReason) {
    std::string uir_path = write_panel_file(run_panel(), "headless_noscript");
    std::string transcript = temp("noscript.transcript");
    std::remove(transcript.c_str());
    EXPECT_EXIT(
        {
            set_env("DRAVIK_DISPLAY", "headless");
            set_env("DRAVIK_SCRIPT", "/nonexistent/dir/script");
            set_env("DRAVIK_TRANSCRIPT", transcript.c_str());
            unset_env("DRAVIK_VIDEO_MODE");
            program(uir_path);
        },
        ::testing::ExitedWithCode(3),
        ::testing::HasSubstr("dravik: script: cannot read /nonexistent/dir/script\n"));
    std::vector<std::string> expected = {"script: cannot read /nonexistent/dir/script", "exit: 3"};
    EXPECT_EQ(read_lines(transcript), expected);
    std::remove(uir_path.c_str());
    std::remove(transcript.c_str());
}

// Scripts that are not what a person writes: each ends the run at once with
// one short line saying why, and nothing of the script is carried out.
struct BoundCase {
    const char* name;
    // Makes the script at `path` (or names another file); gives DRAVIK_SCRIPT.
    std::string (*make)(const std::string& path);
    // The reason after "script: "; "{}" stands for DRAVIK_SCRIPT.
    std::string reason;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw
// contents.
void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

// Two characters and 4094 more make exactly 4096. It is a comment line, so when it is accepted it
// does nothing and the run just ends.
const std::string LINE_4096 = "# " + std::string(4094, 'c');

const BoundCase BOUND_CASES[] = {
    {"FileOverFourMegabytes",
     [](const std::string& path) {
         std::ofstream out(path);
         // Each line is 57 characters and a newline, so 80000 of them make 4,640,000 bytes, over
         // the limit of 4,194,304, while no single line is too long.
         for (int i = 0; i < 80000; ++i) {
             out << "# a comment line of fifty-eight characters, over and over\n";
         }
         // A valid action at the end: the expected transcript has no line for it, so it must not
         // have been carried out.
         out << "set 0 1\n";
         return path;
     },
     "{} is longer than 4194304 bytes, the most a script may hold"},
    {"DeviceWithoutEnd", [](const std::string&) { return std::string("/dev/zero"); },
     "{} is longer than 4194304 bytes, the most a script may hold"},
    {"MegabyteLineIsNamedWithItsStartOnly",
     [](const std::string& path) {
         // The first line is valid, yet no values line is expected: the long second line must be
         // found before anything runs. The reason quotes 40 characters, "set 1 " and 34 letters.
         write_script(path, "values\nset 1 " + std::string(1000000, 'a') + "\n");
         return path;
     },
     "line 2: longer than 4096 characters: 'set 1 " + std::string(34, 'a') + "...'"},
    {"LineOf4097IsTooLong",
     [](const std::string& path) {
         // One character over the limit. The quote is again 40 long: "# " and 38 letters.
         write_script(path, LINE_4096 + "c\nset 0 1\n");
         return path;
     },
     "line 1: longer than 4096 characters: '# " + std::string(38, 'c') + "...'"},
    {"LineOf4096IsTaken",
     [](const std::string& path) {
         write_script(path, LINE_4096 + "\n");
         return path;
     },
     "ended"},
    // As a Windows editor writes it: the CR ends the line, it is not in it.
    {"LineOf4096WithCarriageReturnIsTaken",
     [](const std::string& path) {
         write_script(path, LINE_4096 + "\r\n");
         return path;
     },
     "ended"},
    {"FolderCannotBeRead",
     [](const std::string& path) {
         // A folder in the script's place must give the same reason as a missing file.
         std::filesystem::create_directories(path);
         return path;
     },
     "cannot read {}"},
};

class ScriptBounds : public HeadlessRun, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(ScriptBounds, EndTheRunAtOnceWithAShortReason) {
    const BoundCase& c = GetParam();
    std::string uir_path = write_panel_file(run_panel(), "headless_bounds");
    std::string transcript = temp("bounds.transcript");
    std::remove(transcript.c_str());
    // The returned path counts, not the one passed in: the device case ignores its argument.
    const std::string script = c.make(temp("bounds.script"));
    std::string reason = c.reason;
    // Reasons that name a line have no placeholder and stay as they are.
    if (const size_t at = reason.find("{}"); at != std::string::npos) {
        reason.replace(at, 2, script);
    }
    EXPECT_EXIT(
        {
            set_env("DRAVIK_DISPLAY", "headless");
            set_env("DRAVIK_SCRIPT", script.c_str());
            set_env("DRAVIK_TRANSCRIPT", transcript.c_str());
            unset_env("DRAVIK_VIDEO_MODE");
            program(uir_path);
        },
        ::testing::ExitedWithCode(3), ::testing::HasSubstr("dravik: script: " + reason + "\n"));
    std::vector<std::string> expected = {"script: " + reason, "exit: 3"};
    EXPECT_EQ(read_lines(transcript), expected);
    std::remove(uir_path.c_str());
    std::remove(transcript.c_str());
    // The device belongs to the system and must stay. The rest are the test's own, and remove_all
    // takes a folder as well as a file.
    if (script != "/dev/zero") {
        std::filesystem::remove_all(script);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBounds, ::testing::ValuesIn(BOUND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Two messages are expected one after the other: the hint that names the variable, then the usual
// end of a script, still with status 3.
TEST_F(HeadlessRun, WithoutAScriptNamesTheVariableAndEndsWithStatus3) {
    std::string uir_path = write_panel_file(run_panel(), "headless_unnamed");
    EXPECT_EXIT(
        {
            set_env("DRAVIK_DISPLAY", "headless");
            unset_env("DRAVIK_SCRIPT");
            unset_env("DRAVIK_TRANSCRIPT");
            unset_env("DRAVIK_VIDEO_MODE");
            program(uir_path);
        },
        ::testing::ExitedWithCode(3),
        ::testing::HasSubstr(
            "file named by DRAVIK_SCRIPT, which is not set\ndravik: script: ended\n"));
    std::remove(uir_path.c_str());
}

} // namespace
