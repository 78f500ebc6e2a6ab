// The program with the real toolkit and its own panel against the simulated
// instrument, everything on one virtual clock: while the protocol waits, the
// window takes input and shows it, yet the program's handlers run only when
// the loop takes their event; and no frame ever shows the graph without its
// trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "app/platform_setup.h"
#include "diag/shared_state.h"
#include "platform/display/backend.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"
#include "platform/ui/graph.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "sim/session.h"
#include "tests/app/simulated_line.h"
#include "tests/app/virtual_display.h"

namespace {

using std::chrono::milliseconds;

constexpr uint8_t TRACE_COLOUR = 10;

// What one presented frame showed of the graph.
struct Shown {
    int64_t at_ms = 0;     // on the display's clock
    int trace_columns = 0; // plot area columns with a trace pixel
};

class LiveWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        set_serial_clock(&clock);
        line.attach(2);
        sim::Signal signal;
        signal.noise_v = 0.0;
        session.emplace(running_status(), signal, sim::FaultPlan{}, 1);
        answer_from(line, session);

        ui::Toolkit& tk = ui::toolkit();
        tk.close();
        auto d = std::make_unique<VirtualDisplay>(clock);
        display = d.get();
        ASSERT_EQ(tk.open_with(std::move(d), *common::find_display_mode(72)), 0);
        tk.load_context.program_dir = DRAVIK_TEST_BIN_DIR;
        tk.load_context.font_dir = DRAVIK_TEST_BIN_DIR "/fonts";
        display->look = [this](const gfx::Framebuffer& frame) { shown.push_back(look_at(frame)); };
    }

    void TearDown() override { end_live_program(); }

    ui::Panel& panel() { return *ui::toolkit().panels().find(state.panel); }
    ui::GraphState& graph() { return *ui::graph_state(panel(), CTRL_GRAPH); }
    // Where the user clicks on a cursor: its point in the graph's body, on the screen.
    ui::PixelPoint cursor_on_screen(const ui::Cursor& c) {
        const ui::PixelPoint p = ui::cursor_pixel(graph(), c);
        const ui::Rect& body = panel().state(CTRL_GRAPH).body_rect;
        return {body.left + p.x, body.top + p.y};
    }

    Shown look_at(const gfx::Framebuffer& frame) {
        Shown s;
        s.at_ms = display->now_ms();
        const ui::Panel* p = ui::toolkit().panels().find(state.panel);
        if (p == nullptr) {
            return s;
        }
        // The graph keeps its plot area in its body's coordinates.
        const ui::Rect& body = p->state(CTRL_GRAPH).body_rect;
        const ui::Rect area =
            ui::graph_state(*p, CTRL_GRAPH)->geometry.area.translated(body.left, body.top);
        for (int x = area.left; x < area.right; ++x) {
            for (int y = area.top; y < area.bottom; ++y) {
                if (frame.at(x, y) == TRACE_COLOUR) {
                    ++s.trace_columns;
                    break;
                }
            }
        }
        return s;
    }

    // The user's input at `after` from now.
    void user(ClockTime after, input::InputKind kind, int x = 0, int y = 0, uint16_t key = 0) {
        input::InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        ev.key = key;
        ev.buttons = kind == input::InputKind::mouse_down ? 1 : 0;
        display->inputs.emplace_back(clock.now() + after, ev);
    }

    std::vector<int> sent_since(std::size_t& mark) {
        const auto all = line.written_bytes();
        std::vector<int> out(all.begin() + static_cast<long>(mark), all.end());
        mark = all.size();
        return out;
    }

    VirtualClock clock;
    ScriptedLine line{clock};
    std::optional<sim::Session> session;
    VirtualDisplay* display = nullptr;
    MainState state;
    std::vector<Shown> shown;
};

TEST_F(LiveWindowTest, InputDuringAnAcquisitionIsShownAtOnceAndHandledByTheNextPass) {
    connect_platform();
    run_startup(state);
    ASSERT_GT(state.last_result, 0);
    ASSERT_EQ(state.hold, 0);
    std::size_t mark = line.written_bytes().size();
    run_event_pass(state); // the first trace
    sent_since(mark);

    // During the next acquisition the user clicks on the level A cursor
    // (the active one) and presses Up ten times, 20 ms apart.
    const ui::Cursor& level_a = graph().cursors[1];
    const ui::PixelPoint p = cursor_on_screen(level_a);
    const double y_before = level_a.y;
    user(milliseconds(40), input::InputKind::mouse_down, p.x, p.y);
    user(milliseconds(45), input::InputKind::mouse_up, p.x, p.y);
    for (int i = 0; i < 10; ++i) {
        user(milliseconds(60 + 20 * i), input::InputKind::key, 0, 0, common::KEY_UP);
    }
    const std::size_t frames_before = shown.size();
    run_event_pass(state);

    // Nothing of the program ran inside the waits: only the waveform
    // request went out. The toolkit moved the cursor and showed it.
    EXPECT_EQ(sent_since(mark), std::vector<int>{CMD_WAVEFORM_REQUEST});
    EXPECT_TRUE(display->inputs.empty());
    const double y_moved = graph().cursors[1].y;
    EXPECT_GT(y_moved, y_before);
    EXPECT_GE(shown.size(), frames_before + 10) << "each move was presented";

    // The next pass takes the one merged graph event: one level adjustment.
    run_event_pass(state);
    const std::vector<int> handled = sent_since(mark);
    ASSERT_GE(handled.size(), 3u);
    EXPECT_EQ(handled[0], CMD_SELECT_LEVEL_A);
    EXPECT_EQ(handled[1], CMD_STATUS_REQUEST);
    EXPECT_EQ(std::count(handled.begin(), handled.end(), CMD_SELECT_LEVEL_A), 1);
    EXPECT_EQ(handled.back(), CMD_WAVEFORM_REQUEST);
    EXPECT_NEAR(session->model().status[2], nearest_int(y_moved), 2);
}

TEST_F(LiveWindowTest, NoPresentedFrameShowsTheGraphWithoutItsTrace) {
    connect_platform();
    run_startup(state);
    ASSERT_EQ(state.hold, 0);
    // Input all through the cycles keeps frames coming: cursor steps.
    const ui::PixelPoint p = cursor_on_screen(graph().cursors[1]);
    user(milliseconds(5), input::InputKind::mouse_down, p.x, p.y);
    user(milliseconds(6), input::InputKind::mouse_up, p.x, p.y);
    for (int i = 0; i < 60; ++i) {
        user(milliseconds(20 + 23 * i), input::InputKind::key, 0, 0,
             i % 2 == 0 ? common::KEY_UP : common::KEY_DOWN);
    }
    for (int pass = 0; pass < 6; ++pass) {
        run_event_pass(state);
    }
    ASSERT_GT(state.last_plot, 0);
    std::size_t first_trace = 0;
    while (first_trace < shown.size() && shown[first_trace].trace_columns == 0) {
        ++first_trace;
    }
    ASSERT_LT(first_trace + 30, shown.size()) << "frames were presented after the first trace";
    const int width = graph().geometry.area.width();
    for (std::size_t i = first_trace; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].trace_columns, width * 9 / 10) << "frame " << i;
        if (i > 0) {
            EXPECT_GE(shown[i].at_ms - shown[i - 1].at_ms, 16) << "frame " << i;
        }
    }
}

// On our panel the pair's readouts follow a drag while it happens: inside
// the acquisition's waits, before the release gives the graph's event.
TEST_F(LiveWindowTest, PairReadoutsFollowADragBeforeItsRelease) {
    connect_platform();
    run_startup(state);
    ASSERT_TRUE(state.offers.unit_readouts);
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, 3); // item 3: the measurement pair
    handle_cursor_select(state);
    update_unit_readouts(state);
    std::size_t mark = line.written_bytes().size();
    run_event_pass(state);
    sent_since(mark);
    int16_t dx_before = 0;
    ui_get_value(state.panel, CTRL_DELTA_X, &dx_before);
    char row_before[READOUT_TEXT_SIZE] = {};
    ui_get_text(state.panel, CTRL_CURSOR_UNITS, row_before, sizeof row_before);

    const ui::PixelPoint p = ui::cursor_pixel(graph(), graph().cursors[3]);
    user(milliseconds(40), input::InputKind::mouse_down, p.x, p.y);
    user(milliseconds(60), input::InputKind::mouse_move, p.x - 40, p.y);
    run_event_pass(state); // the button is still down

    EXPECT_EQ(sent_since(mark), std::vector<int>{CMD_WAVEFORM_REQUEST});
    const ui::Cursor& moved = graph().cursors[3];
    double x5 = 0.0;
    double y5 = 0.0;
    ui_get_cursor_position(state.panel, CTRL_GRAPH, CURSOR_MEASURE_SECOND, &x5, &y5);
    int16_t dx = 0;
    ui_get_value(state.panel, CTRL_DELTA_X, &dx);
    EXPECT_EQ(dx, nearest_int(moved.x - x5));
    EXPECT_LT(dx, dx_before);
    char row[READOUT_TEXT_SIZE] = {};
    ui_get_text(state.panel, CTRL_CURSOR_UNITS, row, sizeof row);
    EXPECT_STRNE(row, row_before);
    EXPECT_EQ(std::string(row).rfind("Cursors", 0), 0u) << row;
}

} // namespace
