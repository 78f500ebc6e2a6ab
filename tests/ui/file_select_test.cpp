// FileSelectPopup in a temporary directory, answered by script lines and by
// the keyboard.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/file_select.h"
#include "platform/ui/text.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/scratch_path.h"
#include "tests/ui/ui_test_support.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// Drives the file popup from end to end and checks the return value, the path buffer and the
// transcript. Answers are laid down before the call, as script lines or as key events in the
// backend's queue, because FileSelectPopup returns only when the choice is made. The results seen
// here are 1 for an existing file, 2 for a new name, 0 for cancel and -26 for a missing directory.
// Tests of the caret, the selection or scrolling build a FileSelect and pass events to on_input.
// The last choice is remembered for later popups, so the order of calls within a test matters.
class FileSelectTest : public ui_test::ToolkitTest {
  protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so that the work on the toolkit in
        // between runs inside the base's own setup.
        ToolkitTest::SetUp();
        // Short: every path under it must fit the 79-character result.
        dir_ = make_scratch_dir("fs");
        ASSERT_FALSE(dir_.empty());
        fs::create_directories(dir_ + "/sub");
        for (const char* f : {"a.sig", "b.sig", "notes.txt"}) {
            std::ofstream(dir_ + "/" + f) << "x";
        }
        transcript_ = dir_ + "/transcript";
        ASSERT_TRUE(toolkit().transcript.open(transcript_.c_str()));
        // Leaves 119 marks and a terminating null. A popup that returns no path must leave them
        // all in place, which the tests compare.
        std::memset(path_, '#', sizeof path_);
        path_[sizeof path_ - 1] = '\0';
    }
    void TearDown() override {
        toolkit().transcript.close();
        toolkit().clear_script();
        fs::remove_all(dir_);
        ToolkitTest::TearDown();
    }
    std::string transcript() {
        // The toolkit still has this file open, so its lines have to be on disk by the time a
        // popup returns.
        std::ifstream in(transcript_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    int16_t select(const std::string& script, const char* directory = nullptr) {
        toolkit().set_script(script);
        const std::string d = directory ? directory : dir_;
        // The first number restricts the choice to the starting directory; 0 lets names such as
        // sub/x.sig through.
        return FileSelectPopup(d.c_str(), "*.sig", "Select the file name :", 0, 1, 1, path_);
    }
    void type(const std::string& text) {
        for (char c : text) {
            input::InputEvent ev;
            ev.kind = input::InputKind::key;
            // Without the cast a character above 127 would be negative where char is signed, and
            // would turn into a different key code.
            ev.key = static_cast<uint8_t>(c);
            backend->pending.push_back(ev);
        }
    }
    void key(uint16_t k) {
        input::InputEvent ev;
        ev.kind = input::InputKind::key;
        ev.key = k;
        backend->pending.push_back(ev);
    }
    std::string dir_;
    std::string transcript_;
    char path_[120];
};

struct ScriptCase {
    const char* name;
    std::string script;
    int16_t want;
    std::string path_tail; // the path returned, under the directory; "" none
    // In order of appearance; each refused line of the script adds one and leaves the popup open
    // for the next line.
    std::vector<std::string> messages;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class FileSelectScript : public FileSelectTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(FileSelectScript, ResultPathAndTranscript) {
    const auto& c = GetParam();
    EXPECT_EQ(select(c.script), c.want);
    // The expected log is the messages in order and then one closing line. For notes.txt followed
    // by b.sig it is the refusal, then the "file:" line with the path of b.sig and "(1)".
    std::string want_log;
    for (const std::string& m : c.messages) {
        want_log += "message: " + m + "\n";
    }
    if (c.want > 0) {
        EXPECT_EQ(std::string(path_), dir_ + "/" + c.path_tail);
        want_log += "file: Select the file name : -> " + dir_ + "/" + c.path_tail + " (" +
                    std::to_string(c.want) + ")\n";
    } else {
        EXPECT_EQ(std::string(path_), std::string(sizeof path_ - 1, '#')); // untouched
        want_log += "file: Select the file name : -> cancel (0)\n";
    }
    EXPECT_EQ(transcript(), want_log);
}

const std::string REFUSED = "Selection limited to files with \".sig\" extension";
const std::string NAME_80 = std::string(76, 'n') + ".sig";

// After "file sub" the next name counts from sub, so y.sig comes back as sub/y.sig. Every script
// here ends with a line that closes the popup.
INSTANTIATE_TEST_SUITE_P(
    Table, FileSelectScript,
    ::testing::Values(
        ScriptCase{"ExistingFile", "file a.sig\n", 1, "a.sig", {}},
        ScriptCase{"NewName", "file fresh.sig\n", 2, "fresh.sig", {}},
        ScriptCase{"NewNameInASubdirectory", "file sub/../sub/x.sig\n", 2, "sub/x.sig", {}},
        ScriptCase{
            "RefusedExtensionKeepsItOpen", "file notes.txt\nfile b.sig\n", 1, "b.sig", {REFUSED}},
        ScriptCase{"EnteringADirectoryKeepsItOpen", "file sub\nfile y.sig\n", 2, "sub/y.sig", {}},
        ScriptCase{"Cancel", "cancel\n", 0, "", {}},
        ScriptCase{"NameOf80IsRefused",
                   "file " + NAME_80 + "\ncancel\n",
                   0,
                   "",
                   {"File name is longer than 79 characters !"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSelectTest, DirectoryThatDoesNotExistGivesMinus26WithoutAPopup) {
    // The directory is judged before the script is answered, so neither the transcript nor the
    // buffer shows a trace of the cancel line.
    EXPECT_EQ(select("cancel\n", (dir_ + "/missing").c_str()), -26);
    EXPECT_EQ(transcript(), "");
    EXPECT_EQ(std::string(path_), std::string(sizeof path_ - 1, '#'));
}

TEST_F(FileSelectTest, DefaultDirectoryIsTheCurrentOne) {
    const fs::path old = fs::current_path();
    // The current directory belongs to the whole process. It is put back right after the call,
    // before the checks and before TearDown removes dir_.
    fs::current_path(dir_);
    toolkit().set_script("file a.sig\n");
    const int16_t rc = FileSelectPopup("", "*.sig", "T", 0, 1, 1, path_);
    fs::current_path(old);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(std::string(path_), dir_ + "/a.sig");
}

TEST_F(FileSelectTest, KeyboardTypesANameAndEnterConfirms) {
    type("new.sig");
    key(common::KEY_ENTER);
    // With no script the popup takes the queued keys.
    toolkit().clear_script();
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/new.sig");
    EXPECT_TRUE(backend->pending.empty());
}

TEST_F(FileSelectTest, KeyboardWalksTheListIntoASubdirectory) {
    // The list: "..", "sub", "a.sig", "b.sig". Down twice takes "sub",
    // Enter enters it; Backspace on an empty name does nothing.
    key(common::KEY_DOWN);
    key(common::KEY_DOWN);
    key(common::KEY_ENTER);
    key(common::KEY_BACKSPACE);
    type("z.sigx");
    key(common::KEY_BACKSPACE);
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/sub/z.sig");
}

TEST_F(FileSelectTest, SecondPressOfADoubleClickThatEnteredADirectorySelectsNothingThere) {
    // The list: "..", "sub", "a.sig", "b.sig"; in sub: "..", "inner".
    fs::create_directories(dir_ + "/sub/inner");
    FileSelect popup(toolkit(), dir_, "*.sig", "T", false, true);
    const Rect& list = popup.list_rect();
    // One line is the font height plus 1. The point lies 2 pixels into the second line, below an
    // inset of 2.
    const int row_y = list.top + 2 + (font_height(toolkit(), 0) + 1) + 2; // the second line
    auto press = [&](uint8_t clicks) {
        input::InputEvent ev;
        ev.kind = input::InputKind::mouse_down;
        ev.x = list.left + 10;
        ev.y = row_y;
        ev.buttons = 1;
        ev.clicks = clicks;
        popup.on_input(toolkit(), ev);
    };
    press(1); // selects "sub"
    ASSERT_EQ(popup.name(), "sub");
    press(2); // the second click on the selected line enters it
    ASSERT_EQ(popup.listing().directory, dir_ + "/sub");
    // The event still has a click count of 2 and the pointer is now over "inner", so without this
    // rule the double click would choose a line of a list that has only just appeared.
    press(2); // the double click's own second press: nothing
    EXPECT_EQ(popup.name(), "");
    press(1); // a new click selects as before
    EXPECT_EQ(popup.name(), "inner");
}

TEST_F(FileSelectTest, NameIsEditedAtTheCaretWhichKeysAndClicksPlace) {
    type("ac.sig");
    key(common::KEY_HOME);
    key(common::KEY_RIGHT);
    type("b"); // abc.sig
    key(common::KEY_END);
    // End puts the caret at 7, behind "abc.sig"; four steps left bring it to 3, between c and the
    // dot.
    for (int i = 0; i < 4; ++i) {
        key(common::KEY_LEFT);
    }
    key(common::KEY_BACKSPACE); // ab.sig
    key(common::KEY_HOME);
    key(common::KEY_DEL); // b.sig
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 1);
    EXPECT_EQ(std::string(path_), dir_ + "/b.sig");

    // A click just right of the second character puts the caret after it.
    FileSelect popup(toolkit(), dir_, "*.sig", "T", false, true);
    popup.set_name("xyz");
    const Rect& entry = popup.entry_rect();
    input::InputEvent click;
    click.kind = input::InputKind::mouse_down;
    click.x = entry.left + 2 + 2 + text_width(toolkit(), 0, "xy");
    click.y = (entry.top + entry.bottom) / 2;
    click.buttons = 1;
    popup.on_input(toolkit(), click);
    EXPECT_EQ(popup.caret(), 2);
    input::InputEvent k;
    k.kind = input::InputKind::key;
    k.key = 'q';
    popup.on_input(toolkit(), k);
    EXPECT_EQ(popup.name(), "xyqz");
}

TEST_F(FileSelectTest, APopupInTheCurrentFolderOpensWhereTheLastChoiceWasWithItsName) {
    type("m.sig");
    key(common::KEY_ENTER);
    ASSERT_EQ(FileSelectPopup((dir_ + "/sub").c_str(), "*.sig", "T", 0, 1, 1, path_), 2);
    // Confirmed at once: the same folder and name.
    key(common::KEY_ENTER);
    // Still 2: the popup only returns a name, and the first choice did not create m.sig.
    EXPECT_EQ(FileSelectPopup("", "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/sub/m.sig");
    // A folder given by the caller wins; a remembered one that has gone is
    // forgotten.
    type("n.sig");
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/n.sig");
#ifdef _WIN32
    toolkit().transcript.close(); // Windows removes no file that is open
#endif
    // dir_ is the folder of the last choice, so removing it leaves the popup with a remembered
    // folder that no longer exists. The empty argument then has to fall back to the current
    // directory, which is set to another scratch directory.
    fs::remove_all(dir_);
    const fs::path old = fs::current_path();
    const std::string other = make_scratch_dir("fs");
    ASSERT_FALSE(other.empty());
    fs::current_path(other);
    type("o.sig");
    key(common::KEY_ENTER);
    const int16_t rc = FileSelectPopup("", "*.sig", "T", 0, 1, 1, path_);
    // The process leaves the directory before it is removed, so that it does not stand in one that
    // is gone.
    fs::current_path(old);
    fs::remove_all(other);
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(std::string(path_), std::string(other) + "/o.sig");
}

TEST_F(FileSelectTest, NameEntryTakesAtMost79Characters) {
    FileSelect popup(toolkit(), dir_, "*", "T", false, false);
    input::InputEvent ev;
    ev.kind = input::InputKind::key;
    for (int i = 0; i < 90; ++i) {
        ev.key = 'k';
        EXPECT_FALSE(popup.on_input(toolkit(), ev));
    }
    EXPECT_EQ(popup.name(), std::string(79, 'k'));
}

// Keys as a short text: a character types itself, "<" Left, ">" Right,
// "[" Home, "]" End, "{" Shift+Home, "}" Shift+End, "#" Delete, "~"
// Backspace, "*" Ctrl+A, "%" Ctrl+V, "^" Shift+Insert.
struct EditCase {
    const char* name;
    const char* keys;
    std::string clipboard;
    std::string want;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class NameField : public FileSelectTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(NameField, EditsLikeADesktopTextField) {
    const EditCase& c = GetParam();
    backend->clipboard = c.clipboard;
    FileSelect popup(toolkit(), dir_, "*", "T", false, false);
    // The two Ctrl keys are the Ctrl flag with the letter's ASCII control code: 1 for A and 0x16
    // for V, the 22nd letter.
    const std::pair<char, uint16_t> special[] = {{'<', common::KEY_LEFT},
                                                 {'>', common::KEY_RIGHT},
                                                 {'[', common::KEY_HOME},
                                                 {']', common::KEY_END},
                                                 {'{', common::KEY_SHIFT | common::KEY_HOME},
                                                 {'}', common::KEY_SHIFT | common::KEY_END},
                                                 {'#', common::KEY_DEL},
                                                 {'~', common::KEY_BACKSPACE},
                                                 {'*', common::KEY_CTRL | 0x01},
                                                 {'%', common::KEY_CTRL | 0x16},
                                                 {'^', common::KEY_SHIFT | common::KEY_INS}};
    for (const char* k = c.keys; *k != '\0'; ++k) {
        input::InputEvent ev;
        ev.kind = input::InputKind::key;
        // A character stands for itself unless the table has it, so a case cannot type one of the
        // eleven marks as text.
        ev.key = static_cast<uint8_t>(*k);
        for (const auto& [text, code] : special) {
            if (text == *k) {
                ev.key = code;
            }
        }
        EXPECT_FALSE(popup.on_input(toolkit(), ev));
    }
    EXPECT_EQ(popup.name(), c.want);
}

// "abcd<~]~" puts the caret at 3, removes c, goes to the end of "abd" and removes d. In "abc[>}#"
// the caret stands at 1 and the selection takes "bc". Left with a selection goes to the start of
// it, not one step back. The pasted "x/\ty\nsecond" loses its tab and everything from the line
// break on, which leaves "x/y"; the Left before it finds the caret at 0 already. A paste of 100
// characters into an empty field keeps 79.
INSTANTIATE_TEST_SUITE_P(
    Table, NameField,
    ::testing::Values(
        EditCase{"HomeInsertsAtTheStart", "wave.sig[my_", "", "my_wave.sig"},
        EditCase{"LeftAndDeleteRemoveInTheMiddle", "abcd<<#", "", "abd"},
        EditCase{"BackspaceAfterLeftAndEnd", "abcd<~]~", "", "ab"},
        EditCase{"CtrlAThenTypingReplacesAll", "old.sig*n", "", "n"},
        EditCase{"CtrlAThenBackspaceEmpties", "old.sig*~", "", ""},
        EditCase{"LeftEndsTheSelectionAtItsStart", "abc*<x", "", "xabc"},
        EditCase{"ShiftHomeSelectsToTheStart", "abc<{z", "", "zc"},
        EditCase{"ShiftEndSelectsToTheEnd", "abc[>}#", "", "a"},
        EditCase{"PasteInsertsTheFirstLineAtTheCaret", "a.sig[<%", "x/\ty\nsecond", "x/ya.sig"},
        EditCase{"PasteIntoAFullFieldIsCut", "%", std::string(100, 'p'), std::string(79, 'p')},
        EditCase{"PasteReplacesTheSelection", "abc*%", "new", "new"},
        EditCase{"EmptyClipboardChangesNothing", "ab*%", "", "ab"},
        EditCase{"ShiftInsertPastesAtTheCaret", "ab<^", "XY", "aXYb"},
        EditCase{"ShiftInsertReplacesTheSelection", "abc*^", "new", "new"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSelectTest, TabReachesTheListWhereEndTakesTheLastEntry) {
    // Name, OK, Cancel, the list: End there takes "b.sig", Enter confirms it.
    key(common::KEY_TAB);
    key(common::KEY_TAB);
    key(common::KEY_TAB);
    key(common::KEY_END);
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 1);
    EXPECT_EQ(std::string(path_), dir_ + "/b.sig");
}

TEST_F(FileSelectTest, NextPopupStartsInTheLastChosenFolderWithTheNameSelected) {
    // The folder remembered is that of the chosen path, sub, not the one the popup was opened in.
    toolkit().set_script("file sub/x.sig\n");
    ASSERT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 2);
    toolkit().clear_script();
    // Enter takes the remembered name as it is; typing replaces it.
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup("", "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/sub/x.sig");
    // The first typed character replaces the whole offered x.sig, because the name starts
    // selected.
    type("y.sig");
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup("", "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/sub/y.sig");
    // A name of another pattern is not offered (End then typing would
    // append to it); a directory the caller names is still where the popup
    // starts.
    key(common::KEY_END);
    // If y.sig were offered here, End would drop the selection and the typing would give
    // y.sign.txt.
    type("n.txt");
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup("", "*.txt", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/sub/n.txt");
    type("c.sig");
    key(common::KEY_ENTER);
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 0, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/c.sig");
}

TEST_F(FileSelectTest, PathLongerThanTheResultBufferIsRefusedWithAMessage) {
    // 79 typed characters under the directory make a path of more than 79:
    // refused with a message popup that Enter closes; then Esc.
    type(std::string(79, 'k'));
    key(common::KEY_ENTER);
    key(common::KEY_ENTER);
    key(common::KEY_ESC);
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*", "T", 0, 0, 1, path_), 0);
    EXPECT_TRUE(backend->pending.empty());
    EXPECT_EQ(transcript(), "message: Path name is longer than 79 characters !\n"
                            "file: T -> cancel (0)\n");
}

TEST_F(FileSelectTest, DirectoryRestrictionRefusesOtherDirectories) {
    // A path through sub and sub alone are both refused, each with a message, and the popup stays
    // open for ok.sig. With the restriction off, "file sub" would enter the directory.
    toolkit().set_script("file sub/x.sig\nfile sub\nfile ok.sig\n");
    EXPECT_EQ(FileSelectPopup(dir_.c_str(), "*.sig", "T", 1, 1, 1, path_), 2);
    EXPECT_EQ(std::string(path_), dir_ + "/ok.sig");
    EXPECT_EQ(transcript(), "message: Selection limited to the current directory !\n"
                            "message: Selection limited to the current directory !\n"
                            "file: T -> " +
                                dir_ + "/ok.sig (2)\n");
}

} // namespace
// A list longer than its rows: the wheel scrolls it three lines a notch, a
// press on the scroll bar's track pages, the thumb drags; none of them moves
// the bar over the chosen line. A list that fits has no scroll bar.
TEST_F(FileSelectTest, WheelAndScrollBarScrollALongList) {
    {
        // This popup is built and dropped before the 30 files exist. Its list has 2 files and the
        // 2 folder lines, 4 in all.
        FileSelect fits(toolkit(), dir_, "*.sig", "T", false, true);
        EXPECT_TRUE(fits.list().scroll_bar(fits.listing().files.size() + 2).track.empty());
    }
    for (int i = 0; i < 30; ++i) {
        std::ofstream(dir_ + "/f" + std::to_string(100 + i) + ".sig") << "x";
    }
    FileSelect popup(toolkit(), dir_, "*.sig", "T", false, true);
    const int count =
        static_cast<int>(popup.listing().subdirs.size() + popup.listing().files.size());
    ASSERT_EQ(count, 34); // "..", "sub", a.sig, b.sig and the 30
    const Rect list = popup.list_rect();
    const auto send = [&](input::InputKind kind, int x, int y, int wheel = 0) {
        input::InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        ev.wheel = wheel;
        // Only a release reports no button. The move sent after the release still reports one, so
        // the check there shows that a drag depends on an earlier press on the thumb and not on
        // the button state.
        ev.buttons = kind == input::InputKind::mouse_up ? 0 : 1;
        EXPECT_FALSE(popup.on_input(toolkit(), ev));
    };
    const int mid_x = (list.left + list.right) / 2;
    const int mid_y = (list.top + list.bottom) / 2;
    // Two notches of three lines give 0 + 6 = 6; the notch back gives 3.
    send(input::InputKind::wheel, mid_x, mid_y, -2); // towards the user: down
    EXPECT_EQ(popup.list().top_line(), 6);
    send(input::InputKind::wheel, mid_x, mid_y, 1);
    EXPECT_EQ(popup.list().top_line(), 3);
    send(input::InputKind::wheel, mid_x, list.bottom + 40, -1); // not over the list
    EXPECT_EQ(popup.list().top_line(), 3);
    send(input::InputKind::wheel, mid_x, mid_y, 50);
    EXPECT_EQ(popup.list().top_line(), 0);

    PopupList::ScrollBar bar = popup.list().scroll_bar(count);
    ASSERT_FALSE(bar.track.empty());
    EXPECT_EQ(bar.track.right, list.right - 2);
    const int bar_x = (bar.track.left + bar.track.right) / 2;
    // The press is on the last pixel row of the track while the thumb is at the top, so the list
    // moves down one page, from 0 to 10 - 1 = 9. One line of the old page stays in view.
    send(input::InputKind::mouse_down, bar_x, bar.track.bottom - 1); // the track below the thumb
    send(input::InputKind::mouse_up, bar_x, bar.track.bottom - 1);
    EXPECT_EQ(popup.list().top_line(), 9); // a page: the rows less one
    EXPECT_EQ(popup.list().selected(), -1);

    bar = popup.list().scroll_bar(count);
    send(input::InputKind::mouse_down, bar_x, bar.thumb.top + 1);
    send(input::InputKind::mouse_move, bar_x, bar.track.bottom + 100); // held below: the end
    // 34 entries less 10 rows make 24 the last top line, however far below the track the pointer
    // goes.
    EXPECT_EQ(popup.list().top_line(), count - 10);
    // The release counts as a last move: its position above the track takes the list back from 24
    // to 0.
    send(input::InputKind::mouse_up, bar_x, bar.track.top - 100);
    EXPECT_EQ(popup.list().top_line(), 0);
    send(input::InputKind::mouse_move, bar_x, bar.track.bottom); // released: no drag
    EXPECT_EQ(popup.list().top_line(), 0);
    EXPECT_EQ(popup.list().selected(), -1);
    EXPECT_EQ(popup.name(), "");
}

} // namespace ui
