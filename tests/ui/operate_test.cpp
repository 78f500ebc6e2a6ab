// Operating every control type with scripted clicks and keys, through the
// same input path as mouse and keyboard: the value afterwards, and whether
// an event came as the control's input mode says.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/ui/install.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/scratch_path.h"
#include "tests/ui/case_names.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// Each enumerator is both an index into the panel's control list and the id an event reports, so
// the order here must match the order of the push_back calls in operate_panel. COUNT is 9, which
// is also the index of the frame appended after the check button.
enum { SWITCH, TOGGLE, LED, BUTTON, RING, SELECTOR, ENTRY, LIST, CHECK_BUTTON, COUNT };

// Builds the one panel nearly every test here uses. Only the control at `target` gets `flags`; the
// others stay enabled in normal mode, except the check button, which has the checked event mode.
uir::Panel operate_panel(int target, uint8_t flags) {
    std::vector<uir::Control> c;
    c.push_back(make_control(uir::CONTROL_SWITCH, ENABLED, int_switch(2, 1), 10, 10));
    c.push_back(make_control(uir::CONTROL_TOGGLE, ENABLED, uir::ToggleBody{}, 60, 10));
    uir::LedBody led;
    led.on_colour = 0x0F0C;
    c.push_back(make_control(uir::CONTROL_LED, ENABLED, led, 90, 10));
    uir::ButtonBody button;
    button.button_colour = FACE;
    button.shortcut = 3; // F2
    c.push_back(make_control(uir::CONTROL_BUTTON, ENABLED, button, 0, 0, "Go", 130, 14));
    c.push_back(make_control(uir::CONTROL_RING, ENABLED, ten_twenty_thirty_ring(), 180, 10));
    c.push_back(make_control(uir::CONTROL_SELECTOR, ENABLED, abc_selector(), 300, 10));
    uir::EntryBody entry = int_entry(0, 100, 4);
    // The typing cases depend on this 5: it is the text they edit and the value the field falls
    // back to when an entry is rejected.
    entry.default_value = uir::make_value(5, uir::VALUE_INT16);
    c.push_back(make_control(uir::CONTROL_ENTRY, ENABLED, entry, 10, 100));
    c.push_back(make_control(uir::CONTROL_LIST, ENABLED, list_of({"one", "two", "three", "four"}),
                             100, 100));
    uir::ButtonBody check;
    check.button_colour = FACE;
    // The input mode sits one bit up in the flags, hence the shift before it is combined with
    // ENABLED.
    c.push_back(make_control(uir::CONTROL_BUTTON, ENABLED | (uir::MODE_CHECKED_EVENT << 1), check,
                             0, 0, "Check", 250, 100));
    // A frame around them all, last in the list: drawn on top, yet the
    // controls inside it still take their clicks.
    c.push_back(
        make_control(uir::CONTROL_DECORATION, ENABLED, std::monostate{}, 2, 2, "", 396, 196));
    // Replaces the whole flag byte and adds nothing to it, so `flags` must itself contain ENABLED
    // if the control is to react. Choosing CHECK_BUTTON as target would also take away its checked
    // event mode. It has to come after the push_back calls, because `target` indexes the finished
    // list.
    c[static_cast<size_t>(target)].control_flags = flags;
    return make_panel(0, 0, 400, 200, std::move(c));
}

// Script text for a case, given the installed panel.
using ScriptOf = std::function<std::string(const ui::Panel&)>;

// The closing newline matters: scripts are joined by plain concatenation, and the Operate test
// counts newlines to know how often to poll.
std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
// Takes the position from the installed panel's state, so the panel must be shown before the
// script is built.
std::string click_centre(const ui::Panel& p, int i) {
    const ui::Rect& r = p.state(i).body_rect;
    return click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
// The ring's up arrow is its left end, the down arrow its right end.
std::string click_ring_up(const ui::Panel& p) {
    const ui::Rect& r = p.state(RING).body_rect;
    return click(r.left + 3, r.top + 3);
}
std::string click_ring_down(const ui::Panel& p) {
    const ui::Rect& r = p.state(RING).body_rect;
    return click(r.right - 3, r.top + 3);
}
// Row `row` of the selector (rows are the font height plus 2 high).
std::string click_row(const ui::Panel& p, int i, int row, int row_height, int top_pad = 0) {
    // Rows count from 0, so row 2 is the third one. Half a row height is added to hit the middle
    // of the row and not its border, and `top_pad` skips space above the first row.
    const ui::Rect& r = p.state(i).body_rect;
    return click(r.left + 20, r.top + top_pad + row * row_height + row_height / 2);
}

// The script is a function and not a string because click positions are known only once the panel
// is installed. `control` serves three ends: the target of the flags, the control whose value is
// read, and the id expected in the event.
struct OperateCase {
    const char* name;
    int control;
    ScriptOf script;
    bool focus_first;  // give the control the focus before the keys
    const char* value; // the value afterwards, as a values line shows it
};

// The bool of the pair selects the mode: true runs the case in event mode, false in normal mode.
class Operate : public ToolkitTest,
                public ::testing::WithParamInterface<std::tuple<OperateCase, bool>> {};

// Reads the value through the control type's own get_value, so one comparison serves numbers and
// texts alike. A failed read gives "?", which matches no expected value and so fails the test.
std::string value_text(const ui::Panel& p, int i) {
    ui::UiValue v;
    const ui::ControlOps& ops = ui::control_ops(p.control(i).type);
    if (ops.get_value(ui::toolkit(), p, i, v) != 0) {
        return "?";
    }
    if (v.is_text) {
        return v.text;
    }
    char buf[32];
    // %g drops trailing zeros, so 20.0 reads "20" as the cases expect, and its longest result fits
    // easily in the 32 bytes.
    std::snprintf(buf, sizeof buf, "%g", v.number);
    return buf;
}

// This test program calls no graph code, yet graphs and strip charts
// behave: every type's row comes from the one table, not from what the
// linker happens to keep.
TEST(ControlTable, EveryControlTypeHasItsRowAndOtherTypesNone) {
    // Types 1 to 15 are the whole valid range; a new control type needs this bound and the 16
    // below moved.
    for (int16_t type = 1; type <= 15; ++type) {
        const ui::ControlOps& ops = ui::control_ops(type);
        EXPECT_NE(ops.layout, nullptr) << "type " << type;
        EXPECT_NE(ops.paint, nullptr) << "type " << type;
    }
    EXPECT_NE(ui::control_ops(uir::CONTROL_GRAPH).on_input, nullptr);
    // The values just outside the range on both sides, and a negative one. control_ops still
    // returns a reference for them, so a missing type shows as null members and not as a null row.
    for (int16_t type : {0, 16, -1}) {
        const ui::ControlOps& ops = ui::control_ops(type);
        EXPECT_EQ(ops.layout, nullptr) << "type " << type;
        EXPECT_EQ(ops.paint, nullptr) << "type " << type;
    }
}

// Shows the panel, sets the focus if asked, then builds and runs the script. The order matters:
// the script needs the installed rectangles, and keys without a click need the focus in place
// first.
TEST_P(Operate, GivesTheValueAndTheEventOfItsMode) {
    const auto& [c, event_mode] = GetParam();
    uint8_t flags = event_mode ? MODE_EVENT_FLAGS : ENABLED;
    PanelHandle h = show(operate_panel(c.control, flags));
    ui::Panel& p = panel(h);
    if (c.focus_first) {
        ui::set_focus(ui::toolkit(), p, c.control);
    }
    std::string script = c.script(p);
    // One poll for each script line: the ring's "Enter, Down, Down, Enter" script has four
    // newlines and is polled four times.
    int lines = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
    ui::toolkit().set_script(script);
    int events = 0;
    for (int i = 0; i < lines; ++i) {
        int16_t s = 0, id = 0;
        if (poll(s, id) == 1) {
            // An event must name this panel and the operated control, so one coming from a
            // neighbour fails here.
            EXPECT_EQ(s, h);
            EXPECT_EQ(id, c.control);
            ++events;
        }
    }
    EXPECT_EQ(value_text(p, c.control), c.value) << c.name;
    // A script of several keys must still give a single event: typing "4" and "2" reports nothing
    // by itself. In normal mode the value changes just the same, but no event comes.
    EXPECT_EQ(events, event_mode ? 1 : 0) << c.name;
}

// Row height of the selector and of the ring's opened list. The list control's rows are
// FONT_HEIGHT alone, so its case passes that height and a top pad of 2.
int row_h() {
    return FONT_HEIGHT + 2;
}

// Combine runs each of the 21 cases in both modes, which makes 42 tests. Expected values follow
// from the panel's starting state: the switch goes from 1 to 2, and the ring from 10 up to 20 or,
// wrapping, down to 30.
INSTANTIATE_TEST_SUITE_P(
    EveryType, Operate,
    ::testing::Combine(
        ::testing::Values(
            OperateCase{"switch click", SWITCH, [](auto& p) { return click_centre(p, SWITCH); },
                        false, "2"},
            OperateCase{"switch space", SWITCH, [](auto&) { return std::string("key Space\n"); },
                        true, "2"},
            OperateCase{"toggle click", TOGGLE, [](auto& p) { return click_centre(p, TOGGLE); },
                        false, "1"},
            OperateCase{"toggle space", TOGGLE, [](auto&) { return std::string("key Space\n"); },
                        true, "1"},
            OperateCase{"led click", LED, [](auto& p) { return click_centre(p, LED); }, false,
                        "1"},
            OperateCase{"button click", BUTTON, [](auto& p) { return click_centre(p, BUTTON); },
                        false, "0"},
            OperateCase{"button enter", BUTTON, [](auto&) { return std::string("key Enter\n"); },
                        true, "0"},
            OperateCase{"button shortcut", BUTTON, [](auto&) { return std::string("key F2\n"); },
                        false, "0"},
            OperateCase{"ring up arrow", RING, [](auto& p) { return click_ring_up(p); }, false,
                        "20"},
            OperateCase{"ring down arrow wraps", RING, [](auto& p) { return click_ring_down(p); },
                        false, "30"},
            OperateCase{"ring key up", RING, [](auto&) { return std::string("key Up\n"); }, true,
                        "20"},
            OperateCase{"ring list of choices",
                        RING,
                        [](auto& p) {
                            // A click on the text opens the list below it;
                            // a click on its third row picks that choice.
                            const ui::Rect& r = p.state(RING).body_rect;
                            // The middle of the ring keeps clear of the arrows at its two ends,
                            // which would step the value and not open the list.
                            int cx = (r.left + r.right) / 2;
                            // The list's rows start one pixel below the ring. Two full rows plus
                            // half a row lands in the middle of the third, which holds 30.
                            return click(cx, r.top + 3) +
                                   click(cx, r.bottom + 1 + 2 * row_h() + row_h() / 2);
                        },
                        false, "30"},
            OperateCase{"ring list by keys", RING,
                        [](auto&) { return std::string("key Enter\nkey Down\nkey Down\nkey Enter\n"); },
                        true, "30"},
            OperateCase{"selector click", SELECTOR,
                        [](auto& p) { return click_row(p, SELECTOR, 2, row_h()); }, false, "3"},
            OperateCase{"selector key down", SELECTOR,
                        [](auto&) { return std::string("key Down\n"); }, true, "2"},
            OperateCase{"entry typing and enter", ENTRY,
                        [](auto&) {
                            // The text goes from "5" to empty, "4" and "42"; Enter then makes it
                            // the value.
                            return std::string("key Backspace\nkey 4\nkey 2\nkey Enter\n");
                        },
                        true, "42"},
            OperateCase{"entry editing keys", ENTRY,
                        [](auto&) {
                            // "5" -> "53" -> "953" -> "93", the caret moved about.
                            return std::string("key 3\nkey Home\nkey 9\nkey Delete\nkey End\n"
                                               "key Left\nkey Right\nkey Enter\n");
                        },
                        true, "93"},
            OperateCase{"entry select all and paste", ENTRY,
                        [](auto&) {
                            // "5" all selected, replaced by "4", then "2"
                            // pasted from the clipboard.
                            static_cast<FakeBackend*>(ui::toolkit().backend())->clipboard = "2";
                            // The clipboard is filled while the script is being built, which is
                            // before the first poll, so "2" is already there when ^V is handled.
                            return std::string("key ^A\nkey 4\nkey ^V\nkey Enter\n");
                        },
                        true, "42"},
            OperateCase{"entry click places the caret", ENTRY,
                        [](auto& p) {
                            // "53", a click before its first character, Delete.
                            const ui::Rect& r = p.state(ENTRY).body_rect;
                            // The click is what makes Delete work: after typing, the caret stands
                            // behind "53", where Delete has nothing to remove. The first key comes
                            // before the click, so the case still needs the focus set beforehand.
                            return "key 3\n" + click(r.left + 3, r.top + 3) +
                                   "key Delete\nkey Enter\n";
                        },
                        true, "3"},
            OperateCase{"list click", LIST,
                        [](auto& p) { return click_row(p, LIST, 2, FONT_HEIGHT, 2); }, false,
                        "three"},
            OperateCase{"list key down", LIST, [](auto&) { return std::string("key Down\n"); },
                        true, "two"}),
        ::testing::Bool()),
    [](const auto& info) {
        // gtest needs names that are unique and free of spaces; the suffix tells the two runs of
        // one case apart.
        return case_name(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "InEventMode" : "InNormalMode");
    });

class OperateRules : public ToolkitTest {};

TEST_F(OperateRules, ButtonReleasedOutsideDoesNotClick) {
    PanelHandle h = show(operate_panel(BUTTON, MODE_EVENT_FLAGS));
    const ui::Rect& r = panel(h).state(BUTTON).body_rect;
    // Presses 2 pixels inside the button and releases 20 pixels beyond its right edge at the same
    // height. The whole drag is one script line, so a single poll covers it.
    ui::toolkit().set_script("drag " + std::to_string(r.left + 2) + " " +
                             std::to_string(r.top + 2) + " " + std::to_string(r.right + 20) + " " +
                             std::to_string(r.top + 2) + "\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(poll(s, id), 0);
    // The button must also let go of its pressed state, although the release happened elsewhere.
    EXPECT_FALSE(panel(h).state(BUTTON).pressed);
}

// Event mode is used so that a wrongly accepted Enter would show up as an event.
TEST_F(OperateRules, InvalidTextIsNotTakenAndReportsNothing) {
    PanelHandle h = show(operate_panel(ENTRY, MODE_EVENT_FLAGS));
    ui::set_focus(ui::toolkit(), panel(h), ENTRY);
    ui::toolkit().set_script("key 9\nkey 9\nkey Enter\n"); // 599 is above the maximum
    int16_t s = 0, id = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(poll(s, id), 0);
    }
    // The value and the text part ways here: the value remains 5, while the rejected "599" stays
    // in the field for the user to correct.
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, ENTRY, &v), 0);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(panel(h).state(ENTRY).edit_text, "599");
}

// The invalid field belongs to ENTRY, but the event comes from the check button, whose checked
// mode makes the toolkit look at the fields first. With scripted input the field is reset and the
// event still arrives.
TEST_F(OperateRules, CheckedEventResetsAnInvalidFieldWithTheMessage) {
    PanelHandle h = show(operate_panel(ENTRY, ENABLED));
    std::string path = scratch_path("ui_operate_checked.txt");
    // A file left by an earlier run could already contain the message and let the search below
    // succeed wrongly.
    std::remove(path.c_str());
    ASSERT_TRUE(ui::toolkit().start_transcript(path.c_str()));
    ui::set_focus(ui::toolkit(), panel(h), ENTRY);
    // The 8 is CHECK_BUTTON's index written out, so it must change if a control is inserted before
    // it.
    ui::toolkit().set_script("key 9\nkey 9\npress 8\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(poll(s, id), 0);
    EXPECT_EQ(poll(s, id), 0);
    EXPECT_EQ(poll(s, id), 1);
    EXPECT_EQ(id, CHECK_BUTTON);
    // Closing writes out buffered text; reading the file earlier could miss the message.
    ui::toolkit().transcript.close();
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, ENTRY, &v), 0);
    EXPECT_EQ(v, 5);
    // Unlike after a rejected Enter, the text is put back to "5" together with the value.
    EXPECT_EQ(panel(h).state(ENTRY).edit_text, "5");
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("message: Control value is still invalid!"), std::string::npos) << all;
    std::remove(path.c_str());
}

// One way a user may react to the invalid "599" once the checked button has been clicked.
struct CorrectionCase {
    const char* name;
    std::vector<uint16_t> correction_keys;
    int value; // of the field afterwards
};

// Input here comes from the backend's pending queue and not from a script, so the correction can
// take further keys from the user.
class FieldCorrection : public QuietChecks, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(FieldCorrection, UserCorrectsOrGivesUpBeforeTheCheckedEvent) {
    PanelHandle h = show(operate_panel(ENTRY, ENABLED));
    ui::set_focus(ui::toolkit(), panel(h), ENTRY);
    auto key = [](uint16_t k) {
        input::InputEvent e;
        e.kind = input::InputKind::key;
        e.key = k;
        return e;
    };
    auto mouse = [](input::InputKind kind, std::pair<int, int> at) {
        input::InputEvent e;
        e.kind = kind;
        e.x = at.first;
        e.y = at.second;
        return e;
    };
    // "5" becomes "599" (above the maximum); then the checked button.
    backend->pending = {key('9'), key('9'),
                        mouse(input::InputKind::mouse_down, centre(h, CHECK_BUTTON)),
                        mouse(input::InputKind::mouse_up, centre(h, CHECK_BUTTON))};
    // The correction keys are queued before polling because the correction runs inside the one
    // poll below; there is no later point at which to supply them.
    for (uint16_t k : GetParam().correction_keys) {
        backend->pending.push_back(key(k));
    }
    int16_t s = 0, id = 0;
    ASSERT_EQ(poll(s, id), 1);
    EXPECT_EQ(id, CHECK_BUTTON);
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, ENTRY, &v), 0);
    EXPECT_EQ(v, GetParam().value) << GetParam().name;
    // An empty queue shows that the correction used up all its keys before the event was handed
    // out.
    EXPECT_TRUE(backend->pending.empty());
}

// Two Backspaces turn "599" into "5". In the second case the first Enter is refused, so three
// Backspaces clear the field before "42" is typed. Esc gives up the edit and brings back 5.
INSTANTIATE_TEST_SUITE_P(
    Window, FieldCorrection,
    ::testing::Values(
        CorrectionCase{
            "corrected", {common::KEY_BACKSPACE, common::KEY_BACKSPACE, common::KEY_ENTER}, 5},
        CorrectionCase{"still invalid, then corrected",
                       {common::KEY_ENTER, common::KEY_BACKSPACE, common::KEY_BACKSPACE,
                        common::KEY_BACKSPACE, '4', '2', common::KEY_ENTER},
                       42},
        CorrectionCase{"given up", {common::KEY_ESC}, 5}),
    [](const auto& info) { return case_name(info.param.name); });

// The ring's checked event is queued (and its check passed) before the
// program waits; during the wait the user leaves an invalid text in the
// field and steps the ring again. The event the program then takes must
// still have the fields checked: the correction runs before it.
TEST_F(QuietChecks, CheckedEventMergedDuringAWaitStillChecksTheFields) {
    PanelHandle h = show(operate_panel(RING, ENABLED | (uir::MODE_CHECKED_EVENT << 1)));
    ui::Toolkit& tk = ui::toolkit();
    const ui::Rect& ring = panel(h).state(RING).body_rect;
    // Every mouse event aims at the ring's down arrow, 3 pixels in from its right end.
    auto mouse = [&](input::InputKind kind) {
        input::InputEvent e;
        e.kind = kind;
        e.x = ring.right - 3;
        e.y = ring.top + 3;
        return e;
    };
    auto key = [](uint16_t k) {
        input::InputEvent e;
        e.kind = input::InputKind::key;
        e.key = k;
        return e;
    };
    // Dispatched directly and not polled, so the ring's event is queued but not yet taken. The
    // entry is still valid at this moment.
    tk.dispatch_input(mouse(input::InputKind::mouse_down));
    tk.dispatch_input(mouse(input::InputKind::mouse_up));
    ui::set_focus(tk, panel(h), ENTRY);
    tk.dispatch_input(key('9'));
    tk.dispatch_input(key('9')); // "599": above the maximum
    backend->pending = {mouse(input::InputKind::mouse_down), mouse(input::InputKind::mouse_up)};
    // The wait must use up both mouse events by itself; the correction must not start here, as its
    // keys are not queued yet.
    ASSERT_TRUE(tk.service_while_waiting(20));
    ASSERT_TRUE(backend->pending.empty());
    // Queued only after the wait, which would otherwise have consumed these keys. They clear "599"
    // and enter 42.
    backend->pending = {key(common::KEY_BACKSPACE),
                        key(common::KEY_BACKSPACE),
                        key(common::KEY_BACKSPACE),
                        key('4'),
                        key('2'),
                        key(common::KEY_ENTER)};
    int16_t s = 0, id = 0;
    ASSERT_EQ(poll(s, id), 1);
    EXPECT_EQ(id, RING);
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, ENTRY, &v), 0);
    EXPECT_EQ(v, 42) << "the field was corrected before the event was handed out";
    EXPECT_TRUE(backend->pending.empty());
    EXPECT_EQ(poll(s, id), 0) << "the second step merged into the first event";
}

// With the toggle an indicator and the LED disabled, Tab from the switch (0) must skip 1 and 2 and
// land on the button (3), then the ring (4). Shift+Tab takes the same path back.
TEST_F(OperateRules, TabMovesTheFocusOverControlsThatCanTakeIt) {
    uir::Panel p = operate_panel(TOGGLE, INDICATOR_FLAGS);
    p.controls[LED].control_flags = 0; // disabled
    PanelHandle h = show(std::move(p));
    // A newly shown panel has its focus on the first control, which is the starting point the
    // expected list relies on.
    EXPECT_EQ(panel(h).record.active_control, SWITCH);
    ui::toolkit().set_script("key Tab\nkey Tab\nkey Sh-Tab\nkey Sh-Tab\n");
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        int16_t s = 0, id = 0;
        // The result is ignored because only the focus after each key matters.
        poll(s, id);
        seen.push_back(panel(h).record.active_control);
    }
    EXPECT_EQ(seen, (std::vector<int>{BUTTON, RING, BUTTON, SWITCH}));
}

// The same clicks on enabled controls give 2 and 1 in the Operate cases, so unchanged values of 1
// and 0 show that the clicks were dropped.
TEST_F(OperateRules, DisabledAndIndicatorControlsDropClicks) {
    uir::Panel p = operate_panel(SWITCH, INDICATOR_FLAGS);
    p.controls[TOGGLE].control_flags = 0;
    PanelHandle h = show(std::move(p));
    std::string script = click_centre(panel(h), SWITCH) + click_centre(panel(h), TOGGLE);
    ui::toolkit().set_script(script);
    int16_t s = 0, id = 0;
    poll(s, id);
    poll(s, id);
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, SWITCH, &v), 0);
    EXPECT_EQ(v, 1); // still off
    ASSERT_EQ(ui_get_value(h, TOGGLE, &v), 0);
    EXPECT_EQ(v, 0);
}

// The letter comes from the label "Check". The key only moves the focus away from the switch: no
// event is reported, although this button has the checked event mode.
TEST_F(OperateRules, AltLetterFocusesTheButtonOfThatLetter) {
    PanelHandle h = show(operate_panel(SWITCH, ENABLED));
    ui::toolkit().set_script("key Alt+c\n");
    int16_t s = 0, id = 0;
    EXPECT_EQ(poll(s, id), 0);
    EXPECT_EQ(panel(h).record.active_control, CHECK_BUTTON);
}

} // namespace
