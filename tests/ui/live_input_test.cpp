// Input that comes while the program waits: the toolkit applies it to its
// own state and queues the user events; ui_next_event hands them out one per
// call, value changes merged, commands in order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/graph.h"
#include "platform/ui/graph_geometry.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/ui/menu_builders.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;
using input::InputEvent;
using input::InputKind;

// These are positions in the panel's control list and come back as the identifiers in events, so
// they must follow the order of the push_back calls in live_panel.
enum { RING, SWITCH, BUTTON, GRAPH };
constexpr int16_t HELP_MENU = 30;

uir::Panel live_panel() {
    std::vector<uir::Control> c;
    c.push_back(
        make_control(uir::CONTROL_RING, MODE_EVENT_FLAGS, ten_twenty_thirty_ring(), 10, 10));
    c.push_back(make_control(uir::CONTROL_SWITCH, MODE_EVENT_FLAGS, int_switch(1, 0), 130, 10));
    uir::ButtonBody button;
    button.button_colour = FACE;
    c.push_back(make_control(uir::CONTROL_BUTTON, MODE_EVENT_FLAGS, button, 0, 0, "Go", 200, 14));
    c.push_back(cursor_graph(10, 60));
    return make_panel(0, 0, 400, 200, std::move(c));
}

// Entry 768 is what the window's close button is reported as, so the bar must hold it for the 'c'
// action to give an event. Help has no items, so a click on its title picks it at once.
uir::MenuBar live_bar() {
    uir::MenuBar bar;
    bar.bar_colour = common::plain_colour(7);
    bar.text_colour = common::plain_colour(0);
    bar.menus.push_back(menu("File", 10, 'F', {item("Quit", 768, uir::ITEM_ENABLED, 'Q')}));
    bar.menus.push_back(menu("Help", HELP_MENU, 'H', {}));
    return bar;
}

// Input is put in the backend's pending list, service_while_waiting takes it from there into the
// toolkit, and poll hands out the events that result. Keeping the three steps apart lets a test
// look at the state between them.
class LiveInputTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        handle = show(live_panel());
        // The drags need a graph state to act on, so set-up stops here if the panel has none.
        ASSERT_NE(ui::graph_state(panel(handle), GRAPH), nullptr);
        ui::install_menu_bar(ui::toolkit(), live_bar());
    }

    void mouse(InputKind kind, int x, int y) {
        InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        // Moves carry a pressed button, which makes them drags; only the release reports none.
        ev.buttons = kind == InputKind::mouse_up ? 0 : 1;
        backend->pending.push_back(ev);
    }
    void click(int x, int y) {
        mouse(InputKind::mouse_down, x, y);
        mouse(InputKind::mouse_up, x, y);
    }
    // What the user does, one letter each: r ring steps on, s switch
    // flipped, b button pressed, g a cursor dragged, m an itemless menu
    // picked, c the window's close button.
    void act(char what) {
        const ui::Panel& p = panel(handle);
        const ui::Rect& ring = p.state(RING).body_rect;
        switch (what) {
        case 'r':
            // Three pixels inside the top right corner of the ring. From the first choice this
            // steps back and wraps round, from 10 to 30.
            click(ring.right - 3, ring.top + 3);
            break;
        case 's':
        case 'b': {
            const auto [x, y] = centre(handle, what == 's' ? SWITCH : BUTTON);
            click(x, y);
            break;
        }
        case 'g': {
            const ui::Rect& g = p.state(GRAPH).body_rect;
            // Each drag ends 5 pixels further right than the one before: at 25, 30, 35 from the
            // graph's left edge. Repeating the same path could leave the cursor where it was and
            // so change nothing.
            ++drags;
            mouse(InputKind::mouse_down, g.left + 20, g.top + 20);
            mouse(InputKind::mouse_move, g.left + 20 + 3 * drags, g.top + 30);
            mouse(InputKind::mouse_up, g.left + 20 + 5 * drags, g.top + 40);
            break;
        }
        case 'm': {
            // Menu 1 is Help in live_bar.
            const ui::Rect& t = ui::installed_menu_bar(ui::toolkit())->layout.menus[1].title_rect;
            click(t.left + 3, t.top + 3);
            break;
        }
        case 'c':
            backend->pending.push_back({InputKind::close});
            break;
        default:
            FAIL() << what;
        }
    }
    // The program waits while the input comes.
    void wait_while_input_comes() {
        // One call need not empty the list, so it is repeated, at most 100 times so that a stuck
        // queue fails rather than hangs. A failed ASSERT leaves only this helper, not the test
        // that called it.
        for (int round = 0; round < 100 && !backend->pending.empty(); ++round) {
            ASSERT_TRUE(ui::toolkit().service_while_waiting(20));
        }
        ASSERT_TRUE(backend->pending.empty());
    }
    using Events = std::vector<std::pair<int16_t, int16_t>>;
    // Polling until nothing is left also empties the queue, so the next case starts without old
    // events.
    Events events_handed_out() {
        Events out;
        int16_t s = 0;
        int16_t id = 0;
        while (poll(s, id) == 1) {
            out.emplace_back(s, id);
        }
        return out;
    }

    PanelHandle handle = 0;
    // Not reset between the cases of a test, so later drags go on moving the end point.
    int drags = 0;
};

TEST_F(LiveInputTest, ValueChangesMergeWhileTheirEventWaitsAndCommandsKeepTheirOrder) {
    const int16_t h = 1;
    const std::pair<int16_t, int16_t> ring{h, RING}, sw{h, SWITCH}, button{h, BUTTON},
        graph{h, GRAPH}, help{MENU_BAR_HANDLE, HELP_MENU}, close{MENU_BAR_HANDLE, 768};
    struct Case {
        std::string actions;
        Events handed_out;
    };
    // A merged change keeps the place of the first one. In "brgbrcg" the second r joins the ring
    // event already waiting in second place and the last g joins the graph event in third, while
    // both button presses stay, which leaves button, ring, graph, button, close.
    const Case cases[] = {
        {"rrr", {ring}},
        {"rsrs", {ring, sw}},
        {"ggg", {graph}},
        {"bbb", {button, button, button}},
        {"mm", {help, help}},
        {"cc", {close, close}},
        {"rbrb", {ring, button, button}},
        {"gmgcg", {graph, help, close}},
        {"brgbrcg", {button, ring, graph, button, close}},
    };
    for (const Case& c : cases) {
        for (char a : c.actions) {
            act(a);
        }
        // The whole sequence is applied before the first poll, so value events are still waiting
        // when the later changes come.
        wait_while_input_comes();
        EXPECT_EQ(events_handed_out(), c.handed_out) << c.actions;
    }
    // An event that has been handed out takes no more merges: the next
    // change is a new event.
    act('r');
    wait_while_input_comes();
    int16_t s = 0;
    int16_t id = 0;
    ASSERT_EQ(poll(s, id), 1);
    act('r');
    wait_while_input_comes();
    EXPECT_EQ(events_handed_out(), Events{ring});
}

TEST_F(LiveInputTest, InputDuringAWaitChangesTheScreenAndQueuesEventsForThePoll) {
    int16_t s = 0;
    int16_t id = 0;
    // Polled once before the picture and the count are taken, so that both describe the state
    // after the program's own poll.
    poll(s, id);
    const std::vector<uint8_t> before = backend->shown;
    const int presents = backend->presents;
    act('r');
    backend->pending.push_back({InputKind::key, common::alt_key_code('F')});
    wait_while_input_comes();
    // Seen at once: the ring's new value and the open menu are presented.
    int16_t ring_value = 0;
    // The value is read before the poll: input changes the control at once, and only the event
    // waits.
    ASSERT_EQ(ui_get_value(handle, RING, &ring_value), 0);
    EXPECT_EQ(ring_value, 30) << "one step back from the first choice";
    EXPECT_EQ(ui::installed_menu_bar(ui::toolkit())->open, 0);
    EXPECT_GT(backend->presents, presents);
    EXPECT_NE(backend->shown, before);
    // The display holds the complete current frame, with no change left unpresented.
    EXPECT_EQ(backend->shown, ui::toolkit().screen().frame().pixels);
    // The event waits for the program's poll, which gets it once.
    ASSERT_EQ(poll(s, id), 1);
    EXPECT_EQ(std::make_pair(s, id), std::make_pair(int16_t{1}, int16_t{RING}));
    // One event in all: opening the menu with Alt+F queues none.
    EXPECT_EQ(poll(s, id), 0);
}

TEST_F(LiveInputTest, FramesChangedDuringAWaitArePresentedAtMostAtTheRefreshRate) {
    backend->refresh_ms = 16;
    int16_t s = 0;
    int16_t id = 0;
    poll(s, id);
    // Presents made before the stream are left out of the checks below.
    const size_t first = backend->present_times.size();
    // A stream of changes, one every 2 ms of the display's clock.
    for (int i = 0; i < 40; ++i) {
        // Ring and switch take turns, so each round brings a change to draw.
        act(i % 2 == 0 ? 'r' : 's');
        ASSERT_TRUE(ui::toolkit().service_while_waiting(2));
        ASSERT_TRUE(ui::toolkit().service_while_waiting(2));
        // The rounds add at least 40 * 2 = 80 ms to the clock, room for several frames 16 ms apart
        // but far fewer than the 40 changes.
        backend->clock_ms += 2;
    }
    // Further waits without input let a change held back by the rate limit still reach the
    // display.
    for (int i = 0; i < 20; ++i) {
        ui::toolkit().service_while_waiting(20);
    }
    const auto& t = backend->present_times;
    ASSERT_GT(t.size(), first + 3);
    // Starts one past the first new present, so each gap measured lies between two presents of the
    // stream.
    for (size_t i = first + 1; i < t.size(); ++i) {
        EXPECT_GE(t[i] - t[i - 1], 16) << i;
    }
    EXPECT_EQ(backend->shown, ui::toolkit().screen().frame().pixels) << "the last change is shown";
}

TEST_F(LiveInputTest, NothingIsServicedInAScriptedRunOrWhileAPopupIsUp) {
    // The least a popup must define; it only has to be in the list for the wait to be refused.
    struct Quiet : ui::ModalPopup {
        ui::Rect bounds() const override { return {}; }
        void paint(const ui::Toolkit&, ui::PaintContext&) const override {}
        bool on_input(ui::Toolkit&, const InputEvent&) override { return true; }
        bool accepts_answer(std::string_view) const override { return false; }
        bool on_answer(ui::Toolkit&, std::string_view, std::string_view, std::string&) override {
            return true;
        }
    } popup;
    act('b');
    ui::toolkit().popups.push_back(&popup);
    EXPECT_FALSE(ui::toolkit().service_while_waiting(20));
    // The list holds a pointer to the local popup, so it is emptied before the popup goes out of
    // scope. It also leaves the script as the sole reason for the next refusal.
    ui::toolkit().popups.clear();
    ui::toolkit().set_script("press 2\n");
    EXPECT_FALSE(ui::toolkit().service_while_waiting(20));
    ui::toolkit().clear_script();
    // Two entries are the press and the release of the one click.
    EXPECT_EQ(backend->pending.size(), 2u) << "the input was left for later";
}

} // namespace
