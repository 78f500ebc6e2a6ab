// Controls work in the coordinates of their own body: the same clicks,
// given relative to a body's top-left corner, do the same to the control
// wherever its panel lies on the screen, and a control's input function
// takes them in those coordinates as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/graph.h"
#include "platform/ui/install.h"
#include "platform/ui/toolkit.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;
using input::InputKind;

enum { SWITCH, TOGGLE, LED, BUTTON, RING, SELECTOR, ENTRY, LIST, GRAPH };

// Every control kind that takes the mouse, at panel-relative places; the
// panel itself goes where the test puts it.
uir::Panel kinds_panel(int left, int top) {
    std::vector<uir::Control> c;
    c.push_back(make_control(uir::CONTROL_SWITCH, MODE_EVENT_FLAGS, int_switch(2, 1), 10, 10));
    c.push_back(make_control(uir::CONTROL_TOGGLE, MODE_EVENT_FLAGS, uir::ToggleBody{}, 60, 10));
    c.push_back(make_control(uir::CONTROL_LED, MODE_EVENT_FLAGS, uir::LedBody{}, 90, 10));
    uir::ButtonBody button;
    button.button_colour = FACE;
    c.push_back(make_control(uir::CONTROL_BUTTON, MODE_EVENT_FLAGS, button, 0, 0, "Go", 130, 14));
    // 64 x 12: the up arrow at columns 0..11, the text 12..51, the down
    // arrow 52..63; its open list of 10-pixel rows starts at row 13.
    c.push_back(
        make_control(uir::CONTROL_RING, MODE_EVENT_FLAGS, ten_twenty_thirty_ring(), 180, 10));
    c.push_back(make_control(uir::CONTROL_SELECTOR, MODE_EVENT_FLAGS, abc_selector(), 300, 10));
    // Characters 6 pixels wide from column 2.
    uir::EntryBody entry = int_entry(0, 999, 4);
    entry.default_value = uir::make_value(123, uir::VALUE_INT16);
    c.push_back(make_control(uir::CONTROL_ENTRY, MODE_EVENT_FLAGS, entry, 10, 100));
    // 65 x 28: lines of 8 pixels from row 2, the scroll bar's down arrow at
    // columns 52..63, rows 15..26.
    c.push_back(make_control(uir::CONTROL_LIST, MODE_EVENT_FLAGS,
                             list_of({"one", "two", "three", "four"}), 90, 100));
    c.push_back(cursor_graph(180, 85));
    return make_panel(left, top, 400, 200, std::move(c));
}

// A mouse event at a point of the control's body.
struct Step {
    InputKind kind;
    int x;
    int y;
};

std::vector<Step> click(int x, int y) {
    return {{InputKind::mouse_down, x, y}, {InputKind::mouse_up, x, y}};
}

// What a case looks at afterwards: the control's value and the state the
// clicks moved (caret, scrolling, cursors).
std::string seen(const ui::Panel& p, int index) {
    std::string out;
    ui::UiValue v;
    const ui::ControlOps& ops = ui::control_ops(p.control(index).type);
    if (ops.get_value != nullptr && ops.get_value(ui::toolkit(), p, index, v) == 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v.number);
        out = v.is_text ? v.text : buf;
    }
    const ui::ControlState& st = p.state(index);
    if (index == ENTRY) {
        out += " caret=" + std::to_string(st.caret);
    } else if (index == LIST) {
        out += " top=" + std::to_string(std::get<uir::ListBody>(p.control(index).body).top_line);
    } else if (index == RING && st.list_open) {
        out += " open";
    } else if (index == GRAPH) {
        const ui::GraphState* g = ui::graph_state(p, index);
        for (size_t i = 0; i < g->cursors.size(); ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%zu=%g,%g", i == 0 ? "" : " ", i + 1, g->cursors[i].x,
                          g->cursors[i].y);
            out += buf;
        }
    }
    return out;
}

struct CoordinateCase {
    const char* name;
    int control;
    std::vector<Step> steps;
    const char* after; // what seen() shows afterwards
    bool operated;     // whether the user completed an operation (an event)
};

void PrintTo(const CoordinateCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Step> then(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const CoordinateCase CASES[] = {
    {"SwitchFlips", SWITCH, click(5, 20), "2", true},
    {"ToggleFlips", TOGGLE, click(3, 3), "1", true},
    {"ToggleReleasedOutsideStays",
     TOGGLE,
     {{InputKind::mouse_down, 3, 3}, {InputKind::mouse_move, -4, 3}, {InputKind::mouse_up, -4, 3}},
     "0",
     false},
    {"LedFlips", LED, click(3, 3), "1", true},
    {"ButtonClicks", BUTTON, click(3, 3), "0", true},
    {"ButtonReleasedOutsideDoesNotClick",
     BUTTON,
     {{InputKind::mouse_down, 3, 3}, {InputKind::mouse_up, 30, 3}},
     "0",
     false},
    {"RingUpArrow", RING, click(3, 3), "20", true},
    {"RingDownArrow", RING, click(60, 3), "30", true},
    {"RingTextOpensTheList", RING, click(30, 5), "10 open", false},
    {"RingListPicksARowBelowTheBody", RING, then(click(30, 5), click(30, 38)), "30", true},
    {"SelectorThirdRow", SELECTOR, click(5, 25), "3", true},
    {"EntryCaretNearestTheClick", ENTRY, click(9, 5), "123 caret=1", false},
    {"ListLineSelects", LIST, click(5, 21), "three top=0", true},
    {"ListScrollArrow", LIST, click(58, 22), "one top=1", false},
    {"GraphPressBringsTheActiveCursor", GRAPH, click(51, 61), "1=50,40 2=133,33", true},
    {"GraphDragsTheCursorUnderThePress",
     GRAPH,
     {{InputKind::mouse_down, 134, 68},
      {InputKind::mouse_move, 151, 81},
      {InputKind::mouse_up, 151, 81}},
     "1=67,67 2=150,20",
     true},
};

// Two places of the panel on the screen, wide apart.
constexpr int NEAR_LEFT = 0;
constexpr int NEAR_TOP = 0;
constexpr int FAR_LEFT = 173;
constexpr int FAR_TOP = 117;

class ControlCoordinates : public ToolkitTest,
                           public ::testing::WithParamInterface<CoordinateCase> {
  protected:
    // The steps through the toolkit's input path, at the body's place on
    // the screen; whether the control's event came.
    bool dispatch(PanelHandle h, const CoordinateCase& c) {
        ui::Toolkit& tk = ui::toolkit();
        const ui::Rect& body = panel(h).state(c.control).body_rect;
        for (const Step& s : c.steps) {
            input::InputEvent ev;
            ev.kind = s.kind;
            ev.x = body.left + s.x;
            ev.y = body.top + s.y;
            ev.buttons = s.kind == InputKind::mouse_up ? 0 : 1;
            tk.dispatch_input(ev);
        }
        bool event = false;
        int16_t source = -1;
        int16_t id = -1;
        while (tk.take_event(source, id)) {
            event = event || (source == h && id == c.control);
        }
        return event;
    }
};

TEST_P(ControlCoordinates, SameLocalClicksDoTheSameAtTwoPlaces) {
    const CoordinateCase& c = GetParam();
    PanelHandle near = show(kinds_panel(NEAR_LEFT, NEAR_TOP));
    const ui::Rect near_body = panel(near).state(c.control).body_rect;
    EXPECT_EQ(dispatch(near, c), c.operated);
    EXPECT_EQ(seen(panel(near), c.control), c.after);
    ui::toolkit().discard_panel(near);

    PanelHandle far = show(kinds_panel(FAR_LEFT, FAR_TOP));
    const ui::Rect& far_body = panel(far).state(c.control).body_rect;
    ASSERT_EQ(far_body.left - near_body.left, FAR_LEFT - NEAR_LEFT);
    ASSERT_EQ(far_body.top - near_body.top, FAR_TOP - NEAR_TOP);
    EXPECT_EQ(dispatch(far, c), c.operated);
    EXPECT_EQ(seen(panel(far), c.control), c.after);
}

// The control's own input function, called with body coordinates and no
// dispatcher in between, does what the dispatched screen events do.
TEST_P(ControlCoordinates, InputFunctionTakesBodyCoordinates) {
    const CoordinateCase& c = GetParam();
    PanelHandle h = show(kinds_panel(FAR_LEFT, FAR_TOP));
    ui::Panel& p = panel(h);
    ASSERT_GT(p.state(c.control).body_rect.left, 100);
    const ui::ControlOps& ops = ui::control_ops(p.control(c.control).type);
    ASSERT_NE(ops.on_input, nullptr);
    bool operated = false;
    for (const Step& s : c.steps) {
        input::InputEvent ev;
        ev.kind = s.kind;
        ev.x = s.x;
        ev.y = s.y;
        ev.buttons = s.kind == InputKind::mouse_up ? 0 : 1;
        operated =
            ops.on_input(ui::toolkit(), p, c.control, ev) == ui::InputResult::operated || operated;
    }
    EXPECT_EQ(operated, c.operated);
    EXPECT_EQ(seen(p, c.control), c.after);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlCoordinates, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Near the bottom of the screen a ring's list opens above its body: its
// rows lie at negative rows of the body's coordinates, and a click there
// picks as a click below does.
TEST_F(ToolkitTest, RingListNearTheScreenBottomOpensAboveTheBody) {
    std::vector<uir::Control> c;
    c.push_back(
        make_control(uir::CONTROL_RING, MODE_EVENT_FLAGS, ten_twenty_thirty_ring(), 10, 40));
    PanelHandle h = show(make_panel(100, 380, 200, 60, std::move(c)));
    const ui::Rect& body = panel(h).state(0).body_rect;
    // The list (3 rows of 10 pixels and its frame) would end below the screen.
    ASSERT_GT(body.bottom + 32, ui::toolkit().mode().height);
    ui::Toolkit& tk = ui::toolkit();
    auto mouse = [&](InputKind kind, int x, int y) {
        input::InputEvent ev;
        ev.kind = kind;
        ev.x = body.left + x;
        ev.y = body.top + y;
        tk.dispatch_input(ev);
    };
    mouse(InputKind::mouse_down, 30, 5);
    mouse(InputKind::mouse_up, 30, 5);
    ASSERT_TRUE(panel(h).state(0).list_open);
    // The third row, 32 pixels above the body's top: rows -31..-22, -21..-12, -11..-2.
    mouse(InputKind::mouse_down, 30, -6);
    mouse(InputKind::mouse_up, 30, -6);
    EXPECT_FALSE(panel(h).state(0).list_open);
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, 0, &v), 0);
    EXPECT_EQ(v, 30);
}

// The entry field's correction popup hands its events on in the field's
// coordinates too: a click in the field puts the caret where the click is.
TEST_F(QuietChecks, ClickInTheFieldBeingCorrectedPlacesTheCaret) {
    PanelHandle h = show(kinds_panel(FAR_LEFT, FAR_TOP));
    ui::Toolkit& tk = ui::toolkit();
    ui::Panel& p = panel(h);
    ui::set_focus(tk, p, ENTRY);
    input::InputEvent key;
    key.kind = InputKind::key;
    key.key = '4';
    tk.dispatch_input(key); // "1234": above the maximum
    const ui::Rect& body = p.state(ENTRY).body_rect;
    input::InputEvent press;
    press.kind = InputKind::mouse_down;
    press.x = body.left + 9; // between "1" and "234"
    press.y = body.top + 5;
    press.buttons = 1;
    input::InputEvent release = press;
    release.kind = InputKind::mouse_up;
    release.buttons = 0;
    input::InputEvent backspace = key;
    backspace.key = common::KEY_BACKSPACE;
    input::InputEvent enter = key;
    enter.key = common::KEY_ENTER;
    backend->pending = {press, release, backspace, enter};
    ui::check_entry_fields(tk, p);
    EXPECT_TRUE(backend->pending.empty());
    int16_t v = 0;
    ASSERT_EQ(ui_get_value(h, ENTRY, &v), 0);
    EXPECT_EQ(v, 234);
}

} // namespace
