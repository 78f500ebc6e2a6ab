// Message and confirm popups: the keys and clicks that close them, their
// colours, script answers and transcript lines.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/help_popup.h"
#include "platform/ui/popup.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/scratch_path.h"
#include "tests/ui/ui_test_support.h"

namespace ui {
namespace {

input::InputEvent key_event(uint16_t k) {
    input::InputEvent ev;
    ev.kind = input::InputKind::key;
    ev.key = k;
    return ev;
}

// The button state is the one after the event: no button is held once it is released, and the
// first one is held for the other kinds.
input::InputEvent mouse(input::InputKind kind, int x, int y) {
    input::InputEvent ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    ev.buttons = kind == input::InputKind::mouse_up ? 0 : 1;
    return ev;
}

// Adds a transcript in a scratch file to the toolkit fixture, so a test can check what a popup
// recorded as well as what it returned. Popups block until they are closed, so tests queue the
// input in the backend before they open one.
class PopupTest : public ui_test::ToolkitTest {
  protected:
    // Any file left from an earlier run is removed before opening, since several tests compare the
    // whole transcript and an old line would make them fail.
    void SetUp() override {
        ToolkitTest::SetUp();
        transcript_ = scratch_path("popup_transcript");
        std::remove(transcript_.c_str());
        ASSERT_TRUE(toolkit().transcript.open(transcript_.c_str()));
    }
    // Closes the transcript before removing its file and clears the script, because the toolkit is
    // reached through a global function and a leftover script could answer popups in a later test.
    // The base fixture is torn down last.
    void TearDown() override {
        toolkit().transcript.close();
        toolkit().clear_script();
        std::remove(transcript_.c_str());
        ToolkitTest::TearDown();
    }
    // Reads the file from the start on each call, while the toolkit still has it open for writing.
    // A line is therefore seen only once it has reached the file.
    std::string transcript() {
        std::ifstream in(transcript_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void queue_keys(std::initializer_list<uint16_t> keys) {
        for (uint16_t k : keys) {
            backend->pending.push_back(key_event(k));
        }
    }
    std::string transcript_;
};

// Runs four popups, three closed by key and one by mouse. Each leaves one transcript line,
// whatever closed it.
TEST_F(PopupTest, MessageClosesOnEnterSpaceEscAndOnItsButton) {
    for (uint16_t closing : {common::KEY_ENTER, common::KEY_SPACE, common::KEY_ESC}) {
        // Keys that do not close it are taken and dropped.
        queue_keys({'x', common::KEY_TAB, closing, 'z'});
        EXPECT_EQ(ui_message("Data not saved !"), 0);
        // Just the 'z' queued after the closing key is left. The popup took the keys before it and
        // stopped reading as soon as it closed.
        ASSERT_EQ(backend->pending.size(), 1u) << closing;
        // Without this the leftover 'z' would be counted in the next round.
        backend->pending.clear();
    }
    // This popup is never run and so adds no transcript line. It is built with the same text as
    // the real one to learn where the button will be.
    MessagePopup probe(toolkit(), "Data not saved !");
    ASSERT_EQ(probe.buttons().size(), 1u);
    EXPECT_EQ(probe.buttons()[0].label, " OK ");
    const Rect ok = probe.buttons()[0].rect;
    // Pressed on the button but released outside: no click.
    backend->pending.push_back(mouse(input::InputKind::mouse_down, ok.left + 2, ok.top + 2));
    backend->pending.push_back(mouse(input::InputKind::mouse_up, ok.right + 5, ok.top + 2));
    // The second pair is pressed and released inside the button, at slightly different points,
    // which still counts as a click. The empty queue afterwards shows that the first pair did not
    // close the popup.
    backend->pending.push_back(mouse(input::InputKind::mouse_down, ok.left + 2, ok.top + 2));
    backend->pending.push_back(mouse(input::InputKind::mouse_up, ok.left + 3, ok.top + 3));
    EXPECT_EQ(ui_message("Data not saved !"), 0);
    EXPECT_TRUE(backend->pending.empty());
    std::string want;
    for (int i = 0; i < 4; ++i) {
        want += "message: Data not saved !\n";
    }
    EXPECT_EQ(transcript(), want);
}

// The name becomes the test's name unchanged, so it may hold only letters and digits. The expected
// answer is 1 for yes and 0 for no.
struct ConfirmCase {
    const char* name;
    std::vector<uint16_t> keys;
    int16_t want;
};

// GoogleTest finds this overload by the type's namespace and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const ConfirmCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmKeys : public PopupTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmKeys, AnswerByKeyboard) {
    for (uint16_t k : GetParam().keys) {
        backend->pending.push_back(key_event(k));
    }
    EXPECT_EQ(ui_confirm("Overwrite?"), GetParam().want);
    // An empty queue proves that the answer came with the last key and not before. In the row with
    // 'q', '1' and F1, the popup must still be waiting when 'y' arrives.
    EXPECT_TRUE(backend->pending.empty());
    EXPECT_EQ(transcript(),
              std::string("confirm: Overwrite? -> ") + (GetParam().want ? "yes" : "no") + "\n");
}

// The focus starts on Yes and wraps round the two buttons: one step left gives No, and two steps
// right lead back to Yes. The letters answer directly, wherever the focus is.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmKeys,
    ::testing::Values(ConfirmCase{"EnterTakesYesWhichHasTheFocus", {common::KEY_ENTER}, 1},
                      ConfirmCase{"TabThenEnterTakesNo", {common::KEY_TAB, common::KEY_ENTER}, 0},
                      ConfirmCase{"RightRightEnterIsYesAgain",
                                  {common::KEY_RIGHT, common::KEY_RIGHT, common::KEY_ENTER},
                                  1},
                      ConfirmCase{"SpaceTakesTheFocusedButton", {common::KEY_LEFT, ' '}, 0},
                      ConfirmCase{"LowerY", {'y'}, 1}, ConfirmCase{"UpperY", {'Y'}, 1},
                      ConfirmCase{"LowerN", {'n'}, 0}, ConfirmCase{"UpperN", {'N'}, 0},
                      ConfirmCase{"EscIsNo", {common::KEY_ESC}, 0},
                      ConfirmCase{"OtherKeysWait", {'q', '1', common::KEY_F1, 'y'}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, ConfirmByMouseOnEachButton) {
    ConfirmPopup probe(toolkit(), "Q");
    ASSERT_EQ(probe.buttons().size(), 2u);
    EXPECT_EQ(probe.buttons()[0].label, "Yes");
    EXPECT_EQ(probe.buttons()[1].label, "No");
    // Yes is button 0 but is answered with 1, so the index is the reverse of the answer.
    for (int16_t b : {1, 0}) {
        const Rect r = probe.buttons()[b == 1 ? 0 : 1].rect;
        backend->pending.push_back(mouse(input::InputKind::mouse_down, r.left + 4, r.top + 4));
        backend->pending.push_back(mouse(input::InputKind::mouse_up, r.left + 4, r.top + 4));
        EXPECT_EQ(ui_confirm("Q"), b);
    }
}

TEST_F(PopupTest, PopupIsDrawnInTheSchemeColoursOverThePanel) {
    Toolkit& tk = toolkit();
    // Two different colours, set before the popup is built, so that a pixel tells the background
    // from the button.
    tk.load_context.scheme[POPUP_BACKGROUND] = common::plain_colour(5);
    tk.load_context.scheme[POPUP_BUTTON] = common::plain_colour(9);
    // While the popup is up (the first key is still pending), the screen is
    // drawn; look at it through a key that a test popup takes.
    struct Peek : ModalPopup {
        // The real message popup, used for its layout and painting only. The outer popup takes the
        // input, so it can look at the screen while it is still open.
        MessagePopup inner;
        uint8_t background = 0;
        uint8_t button = 0;
        explicit Peek(const Toolkit& t) : inner(t, "Look") {}
        Rect bounds() const override { return inner.bounds(); }
        void paint(const Toolkit& t, PaintContext& c) const override { inner.paint(t, c); }
        // Called by run_modal while the popup is on the stack. It repaints the whole screen,
        // samples two pixels and returns true to close the popup.
        bool on_input(Toolkit& t, const input::InputEvent&) override {
            t.screen().invalidate_all();
            t.paint_now();
            // A few pixels in from the corner, to miss the frame. The button is sampled near its
            // own corner, away from the label.
            background = t.screen().frame().at(bounds().left + 4, bounds().top + 4);
            const Rect b = inner.buttons()[0].rect;
            button = t.screen().frame().at(b.left + 2, b.top + 2);
            return true;
        }
        bool accepts_answer(std::string_view) const override { return false; }
        bool on_answer(Toolkit&, std::string_view, std::string_view, std::string&) override {
            return true;
        }
    } peek(tk);
    // One key is enough: it triggers the look at the screen, and on_input closes the popup at
    // once.
    queue_keys({'x'});
    ASSERT_EQ(run_modal(peek), 0);
    EXPECT_EQ(peek.background, 5);
    EXPECT_EQ(peek.button, 9);
    EXPECT_TRUE(tk.popups.empty());
}

// The message comes first and must leave "yes" for the first confirm. In the transcript a line
// break becomes \n and a backslash is doubled, so a popup stays on one line and the text can be
// told apart from the escapes.
TEST_F(PopupTest, ScriptAnswersConfirmAndMessagesTakeNoLine) {
    Toolkit& tk = toolkit();
    tk.set_script("yes\nno\n");
    EXPECT_EQ(ui_message("first line\nsecond \\ line"), 0);
    EXPECT_EQ(ui_confirm("Set communication BREAK flag ?"), 1);
    EXPECT_EQ(ui_confirm("Stop?"), 0);
    EXPECT_EQ(transcript(), "message: first line\\nsecond \\\\ line\n"
                            "confirm: Set communication BREAK flag ? -> yes\n"
                            "confirm: Stop? -> no\n");
}

TEST_F(PopupTest, ScriptActionWhereAnAnswerIsNeededEndsTheRun) {
    Toolkit& tk = toolkit();
    tk.set_script("menu 1\n");
    // GoogleTest runs this statement in a child process, which is the one that exits with code 3.
    // What the child wrote is in the file, so the check below can read it from the parent.
    EXPECT_EXIT(ui_confirm("Q"), ::testing::ExitedWithCode(3), "");
    EXPECT_NE(transcript().find("script: line 1: "), std::string::npos);
}

TEST_F(PopupTest, TextViewScrollsByLinePageAndToEitherEndWithinTheText) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    text += "last";
    ASSERT_EQ(prepare_popup(toolkit()), 0); // the font the lines are measured in
    TextViewPopup view(toolkit(), "Help", text);
    const int shown = view.shown_lines();
    ASSERT_GT(shown, 1);
    ASSERT_LT(2 * shown + 1, view.line_count());
    EXPECT_LE(view.bounds().bottom, toolkit().mode().height);
    // The last top line that still fills the view. Scrolling further down stays here.
    const int end = view.line_count() - shown;
    struct Step {
        uint16_t key;
        int top;
    };
    for (const Step& s :
         {Step{common::KEY_UP, 0}, Step{common::KEY_DOWN, 1}, Step{common::KEY_PGDN, 1 + shown},
          Step{common::KEY_PGUP, 1}, Step{common::KEY_PGUP, 0}, Step{common::KEY_END, end},
          Step{common::KEY_DOWN, end}, Step{common::KEY_SPACE, end}, Step{common::KEY_HOME, 0}}) {
        EXPECT_FALSE(view.on_input(toolkit(), key_event(s.key)));
        EXPECT_EQ(view.top_line(), s.top) << s.key;
    }
    // A click on the scroll bar below its thumb pages down.
    const Rect bar = view.scroll_bar();
    EXPECT_FALSE(view.on_input(toolkit(),
                               mouse(input::InputKind::mouse_down, bar.left + 2, bar.bottom - 2)));
    EXPECT_EQ(view.top_line(), shown);
    EXPECT_TRUE(view.on_input(toolkit(), key_event(common::KEY_ESC)));
}

TEST_F(PopupTest, ShortTextViewDoesNotScrollAndIsTranscribedByItsTitle) {
    ASSERT_EQ(prepare_popup(toolkit()), 0);
    TextViewPopup view(toolkit(), "About dravik", "dravik 1\nPort: /dev/ttyS1");
    EXPECT_EQ(view.shown_lines(), 2);
    view.on_input(toolkit(), key_event(common::KEY_END));
    // Both lines fit, so the last top line is 0 and End has nowhere to go.
    EXPECT_EQ(view.top_line(), 0);
    queue_keys({common::KEY_ENTER});
    EXPECT_EQ(ui_show_text("About dravik", "dravik 1\nPort: /dev/ttyS1"), 0);
    EXPECT_NE(transcript().find("text: About dravik\n"), std::string::npos) << transcript();
}

} // namespace
} // namespace ui
