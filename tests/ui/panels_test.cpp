// The program's operations on panels and controls: handles, error codes,
// the get/set rules of every control type, and that a value the program
// sets never reports an event.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/ui/script.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/ui/case_names.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// One control of every type that has a value rule, in index order.
enum Index {
    // The order must match the push_back order in every_type_panel, because an enumerator is used
    // directly as a control index: RING is 2 because the ring is pushed third. COUNT is therefore
    // both the number of controls, 15, and the first index past the end, which the error table
    // relies on.
    ENTRY,
    SWITCH,
    RING,
    SELECTOR,
    BUTTON,
    LED,
    GAUGE,
    TEXT,
    TOGGLE,
    LIST,
    EMPTY_LIST,
    TEXT_BOX,
    DECORATION,
    PICTURE,
    TEXT_ENTRY,
    COUNT
};

// Builds the panel most tests here start from. It is returned by value, so a test can alter flags
// or bodies before handing it to show without affecting another test. The limits and item values
// chosen here are what the expected numbers in the tables below are derived from, so a change here
// has to be carried over to them.
uir::Panel every_type_panel() {
    std::vector<uir::Control> c;
    // The entry accepts -10 to 100: the tables set -10 as the lowest accepted value and 101 as the
    // first one refused above.
    c.push_back(make_control(uir::CONTROL_ENTRY, MODE_EVENT_FLAGS, int_entry(-10, 100, 4), 10, 10));
    // The two numbers are the on value and the off value, neither of them zero, so a test can tell
    // the stored value from the number it set: setting 7 reads back 2, and setting 0 reads back 1.
    c.push_back(make_control(uir::CONTROL_SWITCH, MODE_EVENT_FLAGS, int_switch(2, 1), 80, 10));
    // The item values differ from their positions, apart from the first, so index and value can't
    // be confused: setting index 2 has to read back 128.
    c.push_back(make_control(
        uir::CONTROL_RING, MODE_EVENT_FLAGS,
        int_ring({int_choice(0, "auto"), int_choice(64, "norm"), int_choice(128, "single")}), 120,
        10));
    // Positions 0 and 1 carry the values 5 and 6, so an index returned in place of an item value
    // would show up at once.
    c.push_back(make_control(uir::CONTROL_SELECTOR, MODE_EVENT_FLAGS,
                             int_selector({int_choice(5, "a"), int_choice(6, "b")}), 200, 10));
    uir::ButtonBody button;
    button.button_colour = FACE;
    c.push_back(make_control(uir::CONTROL_BUTTON, MODE_EVENT_FLAGS, button, 0, 0, "Go", 250, 10));
    uir::LedBody led;
    led.on_colour = 0x0F0C;
    led.off_colour = 0x0F04;
    c.push_back(make_control(uir::CONTROL_LED, MODE_EVENT_FLAGS, led, 300, 10));
    // The range is 0 to 10, with the span given separately as the same 10. The gauge is an
    // indicator, yet the program may still set it, even to a value outside the range.
    uir::GaugeBody gauge;
    gauge.data_type = uir::VALUE_DOUBLE;
    gauge.minimum = uir::make_value(0, uir::VALUE_DOUBLE);
    gauge.maximum = uir::make_value(10, uir::VALUE_DOUBLE);
    gauge.span = uir::make_value(10, uir::VALUE_DOUBLE);
    gauge.bar_width = 10;
    gauge.bar_height = 40;
    c.push_back(make_control(uir::CONTROL_GAUGE, INDICATOR_FLAGS, gauge, 330, 10));
    uir::TextBody text;
    text.message = uir::make_text("hello");
    c.push_back(make_control(uir::CONTROL_TEXT, INDICATOR_FLAGS, text, 10, 80));
    uir::ToggleBody toggle;
    c.push_back(make_control(uir::CONTROL_TOGGLE, MODE_EVENT_FLAGS, toggle, 360, 10));
    c.push_back(make_control(uir::CONTROL_LIST, MODE_EVENT_FLAGS, list_of({"one", "two", "three"}),
                             10, 100));
    c.push_back(make_control(uir::CONTROL_LIST, MODE_EVENT_FLAGS, list_of({}), 120, 100));
    uir::TextBoxBody box;
    box.rows = 2;
    box.columns = 10;
    c.push_back(make_control(uir::CONTROL_TEXT_BOX, INDICATOR_FLAGS, box, 200, 100));
    c.push_back(make_control(uir::CONTROL_DECORATION, ENABLED, std::monostate{}, 5, 5, "", 50, 50));
    uir::PictureBody picture;
    c.push_back(make_control(uir::CONTROL_PICTURE, ENABLED, picture, 300, 100));
    // The string entry holds up to five characters: "abcdef", with six, is refused. Its default
    // "abc" leaves room to check a read that is cut short.
    uir::EntryBody text_entry;
    text_entry.data_type = uir::VALUE_STRING;
    text_entry.max_length = 5;
    text_entry.visible_width = 5;
    text_entry.default_value.text = uir::make_text("abc");
    c.push_back(make_control(uir::CONTROL_ENTRY, MODE_EVENT_FLAGS, text_entry, 10, 150));
    return make_panel(0, 0, 400, 200, std::move(c));
}

class Panels : public ToolkitTest {};

// Handles start at 1 and the lowest free one is reused. The same file can be loaded twice, giving
// two independent panels.
TEST_F(Panels, LoadGivesTheSmallestFreeHandleAndTheFileControlsBack) {
    std::string path = write_panel_file(every_type_panel(), "every");
    EXPECT_EQ(ui_load_panel(path.c_str(), 0), 1);
    EXPECT_EQ(ui_load_panel(path.c_str(), 0), 2);
    // Panel 2 stays loaded, so handle 1 is now a gap below a used handle. The next load has to
    // fill it instead of returning 3.
    ui::toolkit().discard_panel(1);
    EXPECT_EQ(ui_load_panel(path.c_str(), 0), 1);
    EXPECT_EQ(panel(1).control_count(), COUNT);
    int16_t v = 0;
    // The ring has not been set yet, so the 0 read here is the value of its first item.
    EXPECT_EQ(ui_get_value(1, RING, &v), 0);
    EXPECT_EQ(v, 0);
    std::remove(path.c_str());
}

// A path that can't be opened gives -19, and a panel index the file does not hold gives -24: the
// file has one panel, so index 1 is already past it. Neither failure may leave a half-loaded panel
// or a used handle behind.
TEST_F(Panels, LoadErrorsComeFromTheLoader) {
    EXPECT_EQ(ui_load_panel("/nonexistent/dir/x.uir", 0), -19);
    std::string path = write_panel_file(every_type_panel(), "bad_index");
    EXPECT_EQ(ui_load_panel(path.c_str(), 1), -24);
    EXPECT_TRUE(ui::toolkit().panels().empty());
    std::remove(path.c_str());
}

// With no panel loaded the answer is -7 for any of these calls, ahead of the check on the handle
// itself. Once a panel is loaded, an unknown handle gives -4 instead.
TEST_F(Panels, OperationsWithoutAnyPanelNeedOneLoaded) {
    int16_t v = 0;
    EXPECT_EQ(ui_get_value(1, 0, &v), -7);
    EXPECT_EQ(ui_set_value(1, 0, 1), -7);
    EXPECT_EQ(ui_display_panel(1), -7);
}

// One refused call and the code it must return. The call takes the handle as an argument because
// the handle is known only once the test has shown its panel. The description serves both as the
// failure message and, through case_name, as the test's name, so two rows must not share one.
struct ErrorCase {
    const char* what;
    std::function<int16_t(PanelHandle)> call;
    int16_t expected;
};

class PanelErrors : public ToolkitTest, public ::testing::WithParamInterface<ErrorCase> {};

// Takes the panel's values as one line of text before and after the refused call. Comparing the
// whole line also catches a call that reports the right error but has changed some other control
// on the way.
TEST_P(PanelErrors, GiveTheirCodeAndChangeNothing) {
    PanelHandle h = show(every_type_panel());
    std::string values_before = ui::ScriptRunner::values_line(ui::toolkit(), panel(h));
    EXPECT_EQ(GetParam().call(h), GetParam().expected) << GetParam().what;
    EXPECT_EQ(ui::ScriptRunner::values_line(ui::toolkit(), panel(h)), values_before);
}

// Returns just the result code and drops the value. The int16_t variable matters: it is what makes
// reading a text control a type mismatch, answered with -10.
int16_t get_int(PanelHandle h, int16_t c) {
    int16_t v = 0;
    return ui_get_value(h, c, &v);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PanelErrors,
    ::testing::Values(
        ErrorCase{"unknown handle", [](PanelHandle h) { return get_int(h + 5, 0); }, -4},
        ErrorCase{"display unknown handle", [](PanelHandle h) { return ui_display_panel(h + 5); },
                  -4},
        ErrorCase{"control past the end", [](PanelHandle h) { return get_int(h, COUNT); }, -13},
        ErrorCase{"negative control", [](PanelHandle h) { return ui_set_value(h, -1, 0); }, -13},
        ErrorCase{"ring index past the items",
                  [](PanelHandle h) { return ui_set_value(h, RING, 3); }, -14},
        ErrorCase{"ring index -1", [](PanelHandle h) { return ui_set_value(h, RING, -1); }, -14},
        ErrorCase{"ring index not whole", [](PanelHandle h) { return ui_set_value(h, RING, 1.6); },
                  -14},
        ErrorCase{"selector index not whole",
                  [](PanelHandle h) { return ui_set_value(h, SELECTOR, 0.6); }, -14},
        ErrorCase{"list line not whole", [](PanelHandle h) { return ui_set_value(h, LIST, 1.5); },
                  -14},
        ErrorCase{"selector index", [](PanelHandle h) { return ui_set_value(h, SELECTOR, 2); },
                  -14},
        ErrorCase{"entry above maximum", [](PanelHandle h) { return ui_set_value(h, ENTRY, 101); },
                  -14},
        ErrorCase{"entry too long to show",
                  [](PanelHandle h) { return ui_set_text(h, TEXT_ENTRY, "abcdef"); }, -14},
        ErrorCase{"list line past the end", [](PanelHandle h) { return ui_set_value(h, LIST, 3); },
                  -14},
        ErrorCase{"list without lines",
                  [](PanelHandle h) { return ui_set_value(h, EMPTY_LIST, 0); }, -27},
        ErrorCase{"button cannot be set", [](PanelHandle h) { return ui_set_value(h, BUTTON, 1); },
                  -27},
        ErrorCase{"text box cannot be read", [](PanelHandle h) { return get_int(h, TEXT_BOX); },
                  -27},
        ErrorCase{"decoration has no value", [](PanelHandle h) { return get_int(h, DECORATION); },
                  -27},
        ErrorCase{"picture has no value", [](PanelHandle h) { return ui_set_value(h, PICTURE, 1); },
                  -27},
        ErrorCase{"text read as a number", [](PanelHandle h) { return get_int(h, TEXT); }, -10},
        ErrorCase{"number set into a text field",
                  [](PanelHandle h) { return ui_set_value(h, TEXT_ENTRY, 1); }, -10}),
    [](const auto& info) { return case_name(info.param.what); });

// The number set and the number read back are kept apart because they often differ: for a ring or
// a selector the first is a position and the second the value of the item there.
struct SetGetCase {
    const char* what;
    int16_t control;
    double set;
    double expected; // read back as a real
};

class SetGetRules : public ToolkitTest, public ::testing::WithParamInterface<SetGetCase> {};

// Sets a value, reads it back as a double and then polls for an event. The variable starts at
// -999, which no row expects, so a read that returned 0 without writing anything would fail the
// comparison.
TEST_P(SetGetRules, ReadBackAfterSet) {
    PanelHandle h = show(every_type_panel());
    const SetGetCase& c = GetParam();
    ASSERT_EQ(ui_set_value(h, c.control, c.set), 0) << c.what;
    double v = -999;
    ASSERT_EQ(ui_get_value(h, c.control, &v), 0);
    EXPECT_DOUBLE_EQ(v, c.expected) << c.what;
    // The program's change reports nothing.
    int16_t s = 0, id = 0;
    EXPECT_EQ(poll(s, id), 0) << c.what;
}

// An integer entry rounds to the nearest whole number, so 41.6 becomes 42. A switch treats
// anything but zero as on and a LED reads back 1 for 3. A gauge does not clamp: 15 stays 15
// although its maximum is 10.
INSTANTIATE_TEST_SUITE_P(
    EveryType, SetGetRules,
    ::testing::Values(SetGetCase{"entry number", ENTRY, 42, 42},
                      SetGetCase{"entry rounds for integers", ENTRY, 41.6, 42},
                      SetGetCase{"entry at its minimum", ENTRY, -10, -10},
                      SetGetCase{"switch on by any number", SWITCH, 7, 2},
                      SetGetCase{"switch off by zero", SWITCH, 0, 1},
                      SetGetCase{"ring by index reads the item value", RING, 2, 128},
                      SetGetCase{"selector by index", SELECTOR, 1, 6},
                      SetGetCase{"led on", LED, 3, 1}, SetGetCase{"led off", LED, 0, 0},
                      SetGetCase{"gauge within range", GAUGE, 2.5, 2.5},
                      SetGetCase{"gauge outside its range keeps the value", GAUGE, 15, 15},
                      SetGetCase{"toggle on", TOGGLE, 1, 1}),
    [](const auto& info) { return case_name(info.param.what); });

// A button can be read although it can't be set. The variable starts at 5 to prove that the zero
// was really written.
TEST_F(Panels, ButtonReadsAsZero) {
    PanelHandle h = show(every_type_panel());
    int16_t v = 5;
    EXPECT_EQ(ui_get_value(h, BUTTON, &v), 0);
    EXPECT_EQ(v, 0);
}

TEST_F(Panels, TextValuedControlsFollowTheirRules) {
    PanelHandle h = show(every_type_panel());
    char buf[32];
    ASSERT_EQ(ui_set_text(h, TEXT, "new text   "), 0);
    ASSERT_EQ(ui_get_text(h, TEXT, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "new text"); // trailing blanks removed
    ASSERT_EQ(ui_set_text(h, TEXT, "   "), 0);
    ASSERT_EQ(ui_get_text(h, TEXT, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, ""); // a blank text leaves no text
    ASSERT_EQ(ui_get_text(h, LIST, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "one"); // first line selected at install
    ASSERT_EQ(ui_set_value(h, LIST, 2), 0);
    ASSERT_EQ(ui_get_text(h, LIST, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "three");
    ASSERT_EQ(ui_get_text(h, TEXT_ENTRY, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "abc"); // default at install
    // A buffer of 3 has room for two characters and the terminator, so "abc" comes back as "ab". A
    // cut text still counts as success.
    ASSERT_EQ(ui_get_text(h, TEXT_ENTRY, buf, 3), 0);
    EXPECT_STREQ(buf, "ab"); // cut to the buffer
    // The reverse mismatch: a numeric entry can't be read as text and gives the same -10 as a
    // number set into a text field.
    EXPECT_EQ(ui_get_text(h, ENTRY, buf, sizeof buf), -10);
}

// The first three controls are ruled out for three different reasons: an indicator, a disabled
// control and a hidden one. The focus then has to land on index 3. The flags are changed before
// show, because the starting focus is what is being tested.
TEST_F(Panels, FocusStartsAtTheFirstControlThatCanTakeIt) {
    uir::Panel p = every_type_panel();
    p.controls[ENTRY].control_flags = INDICATOR_FLAGS;
    p.controls[SWITCH].control_flags = 0;   // disabled
    p.controls[RING].control_flags |= 0x10; // hidden
    PanelHandle h = show(std::move(p));
    EXPECT_EQ(panel(h).record.active_control, SELECTOR);
}

// The source and control start at 0, which is a valid control index. Both must be overwritten with
// -1 even though the call fails, so that a caller who ignores the code does not take them for an
// event on control 0.
TEST_F(Panels, NextEventWithoutTheUserInterfaceOpenIsRefused) {
    ui::toolkit().close();
    int16_t s = 0, id = 0;
    EXPECT_EQ(ui_next_event(0, &s, &id), -18);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(id, -1);
}

} // namespace

namespace {

using namespace ui_test;

struct GaugeCase {
    double value;
    uint8_t marks; // bits 2 (below) and 3 (above) of gauge_flags
};

class GaugeMarks : public ToolkitTest, public ::testing::WithParamInterface<GaugeCase> {};

// The mask 0x0C keeps just bits 2 and 3, so other gauge flags may change without breaking this
// test. Setting the value must succeed in all rows, since being out of range is marked and not
// refused.
TEST_P(GaugeMarks, OutOfRangeValuesSetTheirMark) {
    PanelHandle h = show(every_type_panel());
    ASSERT_EQ(ui_set_value(h, GAUGE, GetParam().value), 0);
    const auto& g = std::get<uir::GaugeBody>(panel(h).control(GAUGE).body);
    EXPECT_EQ(g.gauge_flags & 0x0C, GetParam().marks);
}

// Both ends belong to the range: 0 and 10 give no mark, while -0.5 sets 0x04 and 10.5 sets 0x08.
INSTANTIATE_TEST_SUITE_P(Values, GaugeMarks,
                         ::testing::Values(GaugeCase{5, 0}, GaugeCase{0, 0}, GaugeCase{10, 0},
                                           GaugeCase{-0.5, 0x04}, GaugeCase{10.5, 0x08}));

TEST_F(Panels, ListSelectionSetByTheProgramIsScrolledIntoView) {
    uir::Panel p = every_type_panel();
    auto& l = std::get<uir::ListBody>(p.controls[LIST].body);
    l.visible_rows = 2;
    PanelHandle h = show(std::move(p));
    ASSERT_EQ(ui_set_value(h, LIST, 2), 0);
    EXPECT_EQ(std::get<uir::ListBody>(panel(h).control(LIST).body).top_line, 1);
    ASSERT_EQ(ui_set_value(h, LIST, 0), 0);
    EXPECT_EQ(std::get<uir::ListBody>(panel(h).control(LIST).body).top_line, 0);
}

// The wheel over a list box scrolls its view three lines a notch, kept
// within its lines, and leaves the selection and the focus as they were.
TEST_F(Panels, WheelOverAListScrollsItsViewOnly) {
    uir::Panel p = every_type_panel();
    auto& l = std::get<uir::ListBody>(p.controls[LIST].body);
    // A single visible row lets any of the lines be the top one, so the last possible top line is
    // the line count minus one.
    l.visible_rows = 1;
    PanelHandle h = show(std::move(p));
    // Taken before the wheel moves, to be compared at the end: a wheel event must not move the
    // focus to the list the way a click could.
    const int focus = panel(h).record.active_control;
    const auto at = centre(h, LIST);
    // Sends one wheel event at the middle of the list and returns the top line that results. A
    // negative count scrolls towards the end. The calls build on each other, because the view
    // stays where the last one left it.
    const auto wheel = [&](int notches) {
        input::InputEvent ev;
        ev.kind = input::InputKind::wheel;
        ev.x = at.first;
        ev.y = at.second;
        ev.wheel = notches;
        ui::toolkit().dispatch_input(ev);
        return std::get<uir::ListBody>(panel(h).control(LIST).body).top_line;
    };
    const int lines =
        static_cast<int>(std::get<uir::ListBody>(panel(h).control(LIST).body).lines.size());
    // With fewer than two lines there would be nothing to scroll, and the checks below would hold
    // without testing anything.
    ASSERT_GE(lines, 2);
    // One notch asks for three lines, but with three lines in the list the top stops at 2. One
    // notch back asks for -1 and stops at 0, and five more leave it there.
    EXPECT_EQ(wheel(-1), std::min(3, lines - 1));
    EXPECT_EQ(wheel(1), 0);
    EXPECT_EQ(wheel(5), 0);
    EXPECT_EQ(std::get<uir::ListBody>(panel(h).control(LIST).body).selected_line, 0);
    EXPECT_EQ(panel(h).record.active_control, focus);
    int16_t source = 0;
    int16_t id = 0;
    EXPECT_EQ(poll(source, id), 0); // no event
}

// Each control draws only where its damage reaches, so repainting just the
// damage of a change leaves the screen a full redraw would.
TEST_F(Panels, AChangeRepaintedThroughItsDamageLooksAsAfterAFullRedraw) {
    uir::Panel p = every_type_panel();
    // Colours that show the bar and the lines.
    auto& gauge = std::get<uir::GaugeBody>(p.controls[GAUGE].body);
    gauge.fill_colour = 0x0F02;
    gauge.empty_colour = FACE;
    auto& box = std::get<uir::TextBoxBody>(p.controls[TEXT_BOX].body);
    box.box_colour = FACE;
    box.text_colour = TEXT;
    PanelHandle h = show(std::move(p));
    ui::Toolkit& tk = ui::toolkit();
    // The changes run in this order on one panel, so each starts from the screen the last one
    // left. That matters for the text pair: "hi" comes after "hello there" and has to erase the
    // tail of the longer text, which is where too small a damage area would show.
    const struct {
        const char* what;
        std::function<int16_t()> change;
    } changes[] = {
        {"entry", [&] { return ui_set_value(h, ENTRY, 57); }},
        {"switch", [&] { return ui_set_value(h, SWITCH, 2); }},
        {"ring", [&] { return ui_set_value(h, RING, 2); }},
        {"selector", [&] { return ui_set_value(h, SELECTOR, 1); }},
        {"led", [&] { return ui_set_value(h, LED, 1); }},
        {"gauge", [&] { return ui_set_value(h, GAUGE, 7.5); }},
        {"longer text", [&] { return ui_set_text(h, TEXT, "hello there"); }},
        {"shorter text", [&] { return ui_set_text(h, TEXT, "hi"); }},
        {"toggle", [&] { return ui_set_value(h, TOGGLE, 1); }},
        {"list", [&] { return ui_set_value(h, LIST, 2); }},
        {"text box", [&] { return ui_set_text(h, TEXT_BOX, "a line\nand more"); }},
    };
    // Brings the screen up to date first. Otherwise the first change would be painted together
    // with the damage left from showing the panel, and a gap in its own damage could go unnoticed.
    tk.paint_now();
    for (const auto& c : changes) {
        // A copy, not a reference, because the next paint draws into the same frame.
        const std::vector<uint8_t> before = tk.screen().frame().pixels;
        ASSERT_EQ(c.change(), 0) << c.what;
        tk.paint_now();
        const std::vector<uint8_t> damage_only = tk.screen().frame().pixels;
        // Guards the comparison below: a change that drew nothing would match its full redraw
        // trivially if the control did not repaint at all.
        EXPECT_NE(damage_only, before) << c.what;
        // Marks the whole screen as damaged, so the next paint is the reference picture. It also
        // leaves a correct screen for the next change, even when this one failed.
        tk.screen().invalidate_all();
        tk.paint_now();
        EXPECT_EQ(damage_only, tk.screen().frame().pixels) << c.what;
    }
}

} // namespace

namespace {

// A display that takes a frame at most every 16 ms, on the fake's clock.
class Presenting : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        backend->refresh_ms = 16;
    }
    // Compares the pixels the backend last received with the toolkit's current frame. They differ
    // while something has been drawn but not yet presented.
    bool screen_shows_frame() const {
        return backend->shown == ui::toolkit().screen().frame().pixels;
    }
};

TEST_F(Presenting, WhatTheProgramDrewIsOnTheScreenWhenThePollReturns) {
    PanelHandle h = show(every_type_panel());
    int16_t s = 0, id = 0;
    // Gets the panel itself onto the screen, so that the counts and pixels taken next belong to
    // the change alone.
    poll(s, id);
    ASSERT_TRUE(screen_shows_frame());
    std::vector<uint8_t> before = backend->shown;
    int presents = backend->presents;
    // Drawn right after a present: the refresh rate holds it back, yet the
    // program may be busy for long once the poll has returned.
    ASSERT_EQ(ui_set_value(h, SWITCH, 1), 0);
    EXPECT_EQ(poll(s, id), 0);
    EXPECT_NE(backend->shown, before);
    EXPECT_TRUE(screen_shows_frame());
    // Exactly one present: the poll has to show the change before it returns, but must not present
    // the same frame twice.
    EXPECT_EQ(backend->presents, presents + 1);
    // Nothing new drawn: nothing presented.
    EXPECT_EQ(poll(s, id), 0);
    EXPECT_EQ(backend->presents, presents + 1);
}

TEST_F(Presenting, APopupIsOnTheScreenWithinOneRefreshWhileItWaitsForTheUser) {
    show(every_type_panel());
    int16_t s = 0, id = 0;
    poll(s, id);
    // The number of presents so far is also the index of the next one, so present_times[before] is
    // the first present made after the popup opens.
    const size_t before = backend->present_times.size();
    const int64_t last = backend->present_times.back();
    // The user answers only after a wait that brings no input.
    backend->quiet_waits = 1;
    // Queued before the call because ui_message does not return until the popup is closed. The
    // quiet wait set above comes first, so the popup has to reach the screen without any input to
    // prompt it.
    backend->pending.push_back({input::InputKind::key, common::KEY_ENTER});
    ASSERT_EQ(ui_message("Data not saved !"), 0);
    ASSERT_GE(backend->present_times.size(), before + 2); // popup shown, popup gone
    // The limit counts from the last present, not from the opening of the popup: if that present
    // was at 100 ms, the popup must be visible by 116 ms.
    EXPECT_LE(backend->present_times[before], last + backend->refresh_ms);
}

TEST_F(Presenting, AClosedPopupIsGoneFromTheScreenWhenItReturns) {
    show(every_type_panel());
    int16_t s = 0, id = 0;
    poll(s, id);
    // The picture of the bare panel. The screen must match it pixel for pixel once the popup has
    // closed, so whatever the popup covered has to be restored.
    std::vector<uint8_t> without_popup = backend->shown;
    // The popup is on the screen a while before the user closes it.
    backend->quiet_waits = 1;
    backend->pending.push_back({input::InputKind::key, common::KEY_ENTER});
    ASSERT_EQ(ui_message("Data not saved !"), 0);
    // The two checks cover different failures: this one a restored frame that was never presented,
    // the next one a presented frame that still has traces of the popup.
    EXPECT_TRUE(screen_shows_frame());
    EXPECT_EQ(backend->shown, without_popup);
}

} // namespace

namespace {

// What a program asks to recognise optional controls: type, label, glyphs.
TEST_F(ToolkitTest, ControlTypeLabelAndGlyphQueriesDescribeTheControl) {
    // Control 0 is a text with a label and control 1 an entry without one, so the queries below
    // meet both the normal and the empty case.
    uir::TextBody text;
    text.message = uir::make_text("hi");
    std::vector<uir::Control> c;
    c.push_back(make_control(uir::CONTROL_TEXT, INDICATOR_FLAGS, text, 10, 10, "Measurements"));
    c.push_back(make_control(uir::CONTROL_ENTRY, INDICATOR_FLAGS, int_entry(0, 9), 10, 40));
    const PanelHandle h = show(make_panel(0, 0, 300, 100, c));
    int16_t type = 0;
    EXPECT_EQ(ui_get_control_type(h, 0, &type), 0);
    EXPECT_EQ(type, CONTROL_TYPE_TEXT_MESSAGE);
    EXPECT_EQ(ui_get_control_type(h, 1, &type), 0);
    EXPECT_EQ(type, uir::CONTROL_ENTRY);
    // Two controls exist, so index 2 is the first one past the end.
    EXPECT_EQ(ui_get_control_type(h, 2, &type), ui::UI_ERR_CONTROL);
    char label[32] = "x";
    EXPECT_EQ(ui_get_label(h, 0, label, sizeof label), 0);
    EXPECT_STREQ(label, "Measurements");
    // A size of 5 leaves four characters and the terminator: "Measurements" becomes "Meas".
    EXPECT_EQ(ui_get_label(h, 0, label, 5), 0);
    EXPECT_STREQ(label, "Meas");
    // A missing label is not an error. The buffer still holds "Meas" from the call before, so the
    // empty string proves that it was overwritten.
    EXPECT_EQ(ui_get_label(h, 1, label, sizeof label), 0);
    EXPECT_STREQ(label, "");
    // The box font draws every character as the same box, '?' included:
    // only '?' itself counts as its own glyph, and the blank is none.
    int16_t has = -1;
    EXPECT_EQ(ui_text_has_glyph(h, 0, '?', &has), 0);
    EXPECT_EQ(has, 1);
    // This character is drawn like '?', which is taken to mean that the font has no glyph of its
    // own for it.
    EXPECT_EQ(ui_text_has_glyph(h, 0, 0xB5, &has), 0);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(ui_text_has_glyph(h, 0, ' ', &has), 0);
    EXPECT_EQ(has, 0);
    // The entry has no text to take a font from, so the query is refused by control type.
    EXPECT_EQ(ui_text_has_glyph(h, 1, '?', &has), ui::UI_ERR_WRONG_TYPE);
}

} // namespace
