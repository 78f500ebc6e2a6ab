// The scripted run: every script error ends the run with its transcript line
// and exit status 3; the transcript lines of actions and observations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process_exit.h"
#include "platform/ui/script.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/scratch_path.h"
#include "tests/ui/case_names.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// Controls of the script panel.
enum { SWITCH, BUTTON, RING, GAUGE, DECORATION, TEXT, ENTRY };

// Scripts name controls by number, so the order of the push_back calls must match the enum above,
// and new controls belong at the end. The switch is the one control in event mode, which is why
// the tests use it when they need ui_next_event to return 1. The ring, button and entry are
// operated without an event, and the gauge and text are indicators.
uir::Panel script_panel() {
    std::vector<uir::Control> c;
    // On is 2 and off is 1, so the value read back differs from the position a script gives: "set
    // 0 1" turns the switch on and it then reads 2.
    c.push_back(make_control(uir::CONTROL_SWITCH, MODE_EVENT_FLAGS, int_switch(2, 1), 10, 10));
    uir::ButtonBody button;
    button.button_colour = FACE;
    c.push_back(make_control(uir::CONTROL_BUTTON, ENABLED, button, 0, 0, "Go", 60, 10));
    c.push_back(make_control(uir::CONTROL_RING, ENABLED,
                             int_ring({int_choice(3, "x"), int_choice(4, "y")}), 100, 10));
    uir::GaugeBody gauge;
    gauge.bar_width = 8;
    gauge.bar_height = 30;
    c.push_back(make_control(uir::CONTROL_GAUGE, INDICATOR_FLAGS, gauge, 200, 10));
    c.push_back(make_control(uir::CONTROL_DECORATION, ENABLED, std::monostate{}, 2, 2, "", 20, 20));
    uir::TextBody text;
    // The quotes and the backslash are there to show how a values line escapes text.
    text.message = uir::make_text("say \"hi\" \\ bye");
    c.push_back(make_control(uir::CONTROL_TEXT, INDICATOR_FLAGS, text, 10, 80));
    uir::EntryBody entry;
    entry.data_type = uir::VALUE_DOUBLE;
    entry.max_length = 10;
    entry.visible_width = 8;
    entry.entry_flags = 0x06;
    entry.default_value = uir::make_value(0.25, uir::VALUE_DOUBLE);
    c.push_back(make_control(uir::CONTROL_ENTRY, ENABLED, entry, 10, 120));
    return make_panel(0, 0, 300, 200, std::move(c));
}

// Line ends are dropped. A file that cannot be opened gives an empty vector, so callers that index
// from the end check the size first.
std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Gives every test a transcript file of its own, removed before and after the test. Tests that
// want a transcript start it themselves.
class Script : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, as in
        // "EndTheRunWithTheirLineAndStatus3/EmptyScriptEnds", which would be taken for a directory
        // in the path.
        for (char& ch : name) {
            if (ch == '/') {
                ch = '_';
            }
        }
        transcript = scratch_path("ui_script_transcript." + name);
        // A file left by an earlier run that broke off must not supply lines to this one.
        std::remove(transcript.c_str());
    }
    void TearDown() override {
        // The file is closed before it is removed, since some platforms refuse to delete an open
        // file.
        ui::toolkit().transcript.close();
        std::remove(transcript.c_str());
        ToolkitTest::TearDown();
    }
    // Runs the script against the program's kind of loop (polls without
    // waiting) until it ends the process.
    void run_to_exit(const std::string& script) {
        show(script_panel());
        ui::toolkit().start_transcript(transcript.c_str());
        ui::toolkit().set_script(script);
        int16_t s = 0, id = 0;
        // The script is expected to end the process inside this loop. The limit makes a script
        // that fails to do so return, which the death test reports as a failure, instead of
        // hanging the run.
        for (int i = 0; i < 1000; ++i) {
            ui_next_event(0, &s, &id);
        }
    }
    std::string transcript;
};

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits and underscores.
struct ErrorCase {
    const char* name;
    const char* script;
    const char* line; // the transcript's script line
};

class ScriptErrors : public Script, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrors, EndTheRunWithTheirLineAndStatus3) {
    // In this style the child process starts the test program afresh and runs this test, SetUp
    // included, up to the EXPECT_EXIT statement. The child writes the transcript and the parent
    // reads it, so both must arrive at the same path; the part built in SetUp depends on the
    // test's name alone. The child exits within the statement, before its TearDown could remove
    // the file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Standard error tells the reason too, for a run without a transcript.
    EXPECT_EXIT(run_to_exit(GetParam().script), ::testing::ExitedWithCode(3),
                ::testing::HasSubstr(std::string("dravik: ") + GetParam().line + "\n"));
    std::vector<std::string> lines = read_lines(transcript);
    ASSERT_GE(lines.size(), 2u);
    // Counted from the end, because actions that succeeded first leave lines of their own: "set 0
    // 1\n# done\n" performs an action before the script runs out. The reason is the last line but
    // one, and the exit status follows it.
    EXPECT_EQ(lines[lines.size() - 2], GetParam().line);
    EXPECT_EQ(lines.back(), "exit: 3");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(
        ErrorCase{"EmptyScriptEnds", "", "script: ended"},
        ErrorCase{"ScriptRunOutEnds", "set 0 1\n# done\n", "script: ended"},
        ErrorCase{"UnknownAction", "bogus 1", "script: line 1: unknown action 'bogus'"},
        ErrorCase{"LinesCountCommentsAndBlankLines", "# comment\n\nset 99 1",
                  "script: line 3: no control 99"},
        ErrorCase{"IndicatorCannotBeSet", "set 3 1", "script: line 1: control 3 is an indicator"},
        ErrorCase{"DecorationHasNoValueToSet", "set 4 1",
                  "script: line 1: control 4 has no value to set"},
        ErrorCase{"ButtonHasNoValueToSet", "set 1 1",
                  "script: line 1: control 1 has no value to set"},
        ErrorCase{"RingRefusesAValueOfNoItem", "set 2 7", "script: line 1: control 2 refuses '7'"},
        ErrorCase{"ValueThatIsNoNumber", "set 2 x", "script: line 1: bad value 'x'"},
        ErrorCase{"NumericEntryRefusesText", "set 6 abc",
                  "script: line 1: control 6 refuses 'abc'"},
        ErrorCase{"ControlThatIsNoNumber", "set x 1", "script: line 1: bad control 'x'"},
        ErrorCase{"PressNeedsACommandButton", "press 0",
                  "script: line 1: control 0 is not a command button"},
        ErrorCase{"YesWithoutPopup", "yes", "script: line 1: 'yes' answers no popup"},
        ErrorCase{"CancelWithoutPopup", "cancel", "script: line 1: 'cancel' answers no popup"},
        ErrorCase{"UnknownKey", "key Nope", "script: line 1: unknown key 'Nope'"},
        ErrorCase{"ClickNeedsTwoCoordinates", "click 1",
                  "script: line 1: click needs 2 coordinates"},
        ErrorCase{"CoordinateThatIsNoNumber", "drag 1 2 a 4", "script: line 1: bad coordinate 'a'"},
        ErrorCase{"NegativeIdleCount", "idle -2", "script: line 1: bad count '-2'"},
        ErrorCase{"TimeThatIsNoNumber", "sleep x", "script: line 1: bad time 'x'"},
        ErrorCase{"ScreenshotNeedsAFileName", "screenshot",
                  "script: line 1: screenshot needs a file name"},
        ErrorCase{"UnwritableScreenshot", "screenshot /nonexistent/dir/a.png",
                  "script: line 1: cannot write /nonexistent/dir/a.png"},
        ErrorCase{"MenuWithoutMenuBar", "menu 768", "script: line 1: 'menu' is not available"},
        // Coordinates beyond what a pixel position can hold.
        ErrorCase{"ClickBeyondThePixelRange", "click 1e12 10",
                  "script: line 1: bad coordinate '1e12'"},
        ErrorCase{"DragBeyondThePixelRange", "drag 0 0 10 -3e9",
                  "script: line 1: bad coordinate '-3e9'"},
        // The graph's verbs are there although this program calls no graph
        // code.
        ErrorCase{"GraphOfAControlThatIsNoGraph", "graph 4",
                  "script: line 1: control 4 is not a graph"},
        ErrorCase{"CursorOfAControlThatIsNoGraph", "cursor 0 1 2 3",
                  "script: line 1: control 0 is not a graph"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Script, ActionsAndObservationsWriteTheirLines) {
    PanelHandle h = show(script_panel());
    ASSERT_TRUE(ui::toolkit().start_transcript(transcript.c_str()));
    // Five polls use up this script. A further poll would find it at its end and exit the process,
    // taking the test program with it.
    ui::toolkit().set_script("set 0 1\nvalues\nidle 2\nset 2 1\npress 1\n");
    int16_t s = 0, id = 0;
    // The switch reports its event even though it was on already? It was
    // off (default); its event carries the panel and control id.
    EXPECT_EQ(ui_next_event(0, &s, &id), 1);
    EXPECT_EQ(s, h);
    EXPECT_EQ(id, 0);
    // The values line takes no poll of its own: this call writes it and goes on to the first turn
    // of "idle 2".
    EXPECT_EQ(ui_next_event(0, &s, &id), 0); // idle 1
    EXPECT_EQ(ui_next_event(0, &s, &id), 0); // idle 2
    EXPECT_EQ(ui_next_event(0, &s, &id), 0); // ring in normal mode: no event
    EXPECT_EQ(ui_next_event(0, &s, &id), 0); // button in normal mode: no event
    // Closed before reading, so that everything written is in the file.
    ui::toolkit().transcript.close();
    std::vector<std::string> lines = read_lines(transcript);
    // Control 0 shows 2, its on value, and the ring still shows 3, its first item, because "set 2
    // 1" comes later in the script. The decoration, number 4, has no value and is left out.
    std::vector<std::string> expected = {
        "action: set 0 1", "values: 0=2 1=0 2=3 3=0 5=\"say \\\"hi\\\" \\\\ bye\" 6=0.25",
        "action: idle 2",  "action: set 2 1",
        "action: press 1",
    };
    EXPECT_EQ(lines, expected);
    int16_t v = 0;
    // For a ring, "set" takes the position of the item and not its value: position 1 is the second
    // item, whose value is 4.
    ASSERT_EQ(ui_get_value(h, 2, &v), 0);
    EXPECT_EQ(v, 4);
}

TEST_F(Script, SetOfTheValueAlreadyThereStillReportsTheEvent) {
    PanelHandle h = show(script_panel());
    ASSERT_EQ(ui_set_value(h, SWITCH, 1), 0);
    ui::toolkit().set_script("set 0 1\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(ui_next_event(0, &s, &id), 1);
    EXPECT_EQ(id, 0);
}

// One waiting call works through the idle, ring, key and sleep lines, none of which yields an
// event here, and returns at the switch. Polls without waiting would need several calls for the
// same script.
TEST_F(Script, WaitingPollTakesLinesUntilAnEvent) {
    show(script_panel());
    ui::toolkit().set_script("idle 5\nset 2 1\nkey Tab\nsleep 0\nset 0 1\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(ui_next_event(1, &s, &id), 1);
    EXPECT_EQ(id, 0);
}

TEST_F(Script, WaitingSkipsWhatIsLeftOfAnIdleLine) {
    show(script_panel());
    ui::toolkit().set_script("idle 3\nset 0 1\nset 0 0\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(ui_next_event(0, &s, &id), 0); // idle: 1 of 3
    EXPECT_EQ(ui_next_event(1, &s, &id), 1); // waiting: the rest skipped
    // The second "set" is there to show that no idle turns are left over: had the other two of the
    // three survived, this poll would return 0.
    EXPECT_EQ(ui_next_event(0, &s, &id), 1); // the next line at once
    int16_t v = 0;
    // The literal 1 is the handle of the first panel installed in a freshly opened toolkit, the
    // one show() returned above.
    ASSERT_EQ(ui_get_value(1, SWITCH, &v), 0);
    EXPECT_EQ(v, 1); // off value
}

TEST_F(Script, ControlsAreAddressedByIndexAndReportedByTheirId) {
    uir::Panel p = script_panel();
    // Changed after the panel is built, because make_panel overwrites the ids with the positions.
    p.controls[SWITCH].control_id = 7;
    PanelHandle h = show(std::move(p));
    ui::toolkit().set_script("set 0 1\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(ui_next_event(0, &s, &id), 1);
    EXPECT_EQ(s, h);
    EXPECT_EQ(id, 7);
    // The 18 characters compared end just after "3=". The line opens with control 1, so the
    // switch, now with id 7, has lost its first place although it is still at index 0.
    EXPECT_EQ(ui::ScriptRunner::values_line(ui::toolkit(), panel(h)).substr(0, 18),
              "values: 1=0 2=3 3=");
}

TEST_F(Script, ScreenshotWritesAPng) {
    show(script_panel());
    std::string png = transcript + ".png";
    ASSERT_TRUE(ui::toolkit().start_transcript(transcript.c_str()));
    ui::toolkit().set_script("screenshot " + png + "\nset 0 1\n");
    int16_t s = 0, id = 0;
    // Taking a screenshot does not use up the poll: the same call goes on to "set 0 1" and returns
    // its event.
    EXPECT_EQ(ui_next_event(0, &s, &id), 1);
    std::ifstream in(png, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with a byte that is not text, followed by the letters "PNG", so the
    // comparison skips the first byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // The transcript is still open here, so this also relies on a line reaching the file as soon
    // as it is written.
    EXPECT_EQ(read_lines(transcript).front(), "screenshot: " + png);
    // TearDown removes just the transcript, so the picture is removed here.
    std::remove(png.c_str());
}

struct KeyCase {
    const char* name;
    uint16_t code;
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

// "Sh-/" with code 0x003F: ShSlashIs003F.
std::string key_case_name(const KeyCase& c) {
    // Test names may hold only letters, digits and underscores, so signs that matter are spelt out
    // first and the rest dropped below. "^A" with code 0x0201 becomes CtrlAIs0201; without the
    // words, "Sh-/" and "Sh-\" would both shrink to "Sh" before the code.
    std::string words;
    for (const char* p = c.name; *p != '\0'; ++p) {
        words += *p == '^'    ? "Ctrl "
                 : *p == '/'  ? " Slash"
                 : *p == '\\' ? " Backslash"
                              : std::string(1, *p);
    }
    // A 16-bit code prints as exactly four hex digits, so with the closing zero five of the eight
    // bytes are used.
    char code[8];
    std::snprintf(code, sizeof code, "%04X", c.code);
    std::string name;
    for (char ch : words) {
        // The cast is needed because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
            name.push_back(ch);
        }
    }
    return name + "Is" + code;
}

TEST_P(KeyNames, MapToKeyCodes) {
    EXPECT_EQ(ui::ScriptRunner::key_code(GetParam().name), GetParam().code) << GetParam().name;
}

// Shift acts in different ways. Printable keys give the shifted character, so "Sh-1" is '!'; Enter
// stays 0x000D; Tab, Esc, Backspace, Space and Up gain 0x0400, as in 0x0848 to 0x0C48. F1 does not
// follow that sum: 0x083B becomes 0x0C54. A name that is not known gives 0, with or without the
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyNames,
    ::testing::Values(KeyCase{"a", 'a'}, KeyCase{"7", '7'}, KeyCase{"F1", 0x083B},
                      KeyCase{"Esc", 0x001B}, KeyCase{"^A", 0x0201}, KeyCase{"PgUp", 0x0849},
                      KeyCase{"Enter", 0x000D}, KeyCase{"Tab", 0x0009}, KeyCase{"Space", 0x0020},
                      KeyCase{"Up", 0x0848}, KeyCase{"Backspace", 0x0008}, KeyCase{"Alt+x", 0x092D},
                      KeyCase{"Alt+F1", 0x0968}, KeyCase{"Alt+Space", 0x0120},
                      KeyCase{"Sh-Tab", 0x0409}, KeyCase{"Sh-F1", 0x0C54}, KeyCase{"Sh-Up", 0x0C48},
                      KeyCase{"Sh-a", 'A'}, KeyCase{"Sh-A", 'A'}, KeyCase{"Sh-1", '!'},
                      KeyCase{"Sh-/", '?'}, KeyCase{"Sh-\\", '|'}, KeyCase{"Sh-Enter", 0x000D},
                      KeyCase{"Sh-Backspace", 0x0408}, KeyCase{"Sh-Esc", 0x041B},
                      KeyCase{"Sh-Space", 0x0420}, KeyCase{"Sh-Nope", 0}, KeyCase{"Nope", 0}),
    [](const auto& info) { return key_case_name(info.param); });

} // namespace
