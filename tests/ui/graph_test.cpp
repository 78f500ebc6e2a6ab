// The graph control inside the toolkit: cursor placement and crosshair
// pixels, plots, the cursor operations and their refusals, dragging and
// arrow keys, and the script's `cursor` and `graph` lines.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/backend.h"
#include "platform/gfx/markers.h"
#include "platform/ui/graph.h"
#include "platform/ui/strip_chart.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/scratch_path.h"

namespace ui {
namespace {

// Pixel checks tell things apart by colour index alone, so these three must differ from each other
// and from the other indices the tests draw with: 0 for the panel frame, 7 for backgrounds, 8 for
// the grid and 11 for a second plot.
constexpr uint8_t AREA = 1;    // plot area colour index
constexpr uint8_t CURSOR = 12; // cursor colour index
constexpr uint8_t TRACE = 10;  // plot colour index
// area_left() and area_top() are computed from these two, so pixel positions in the tests follow
// when the graph is moved here.
constexpr int GRAPH_LEFT = 20; // panel pixels
constexpr int GRAPH_TOP = 10;

// A panel in pixels without frame at the top left of the usable screen,
// holding a plot-area-only graph (flat 1-pixel frame) whose plot area spans
// 600 by 300 pixels for x 0..600 and y 0..300, then a ring-less text
// control so that the graph is not the only control.
uir::Panel graph_panel(int cursors, uint16_t x_flags = 0, uint16_t y_flags = 0,
                       uint16_t graph_flags = 0) {
    uir::Panel p;
    p.panel_flags = 0x0020 | (2u << 7);
    p.width = 640;
    p.height = 400;
    p.background_colour = common::plain_colour(7);
    p.frame_colour = common::plain_colour(0);
    uir::Control c;
    c.type = uir::CONTROL_GRAPH;
    c.left = GRAPH_LEFT;
    c.top = GRAPH_TOP;
    // The mode is stored from bit 1 upwards, next to the flag in bit 0. The drag and key tests
    // rely on this event mode when they expect a queued event.
    c.control_flags = 0x01 | (uir::MODE_EVENT << 1);
    c.control_id = 0;
    uir::GraphBody g;
    // The frame takes one pixel on either side, so 603 by 303 leaves 601 columns and 301 rows.
    // Values 0..600 and 0..300 then fall one to a pixel, and the expected positions in the tests
    // are whole numbers without rounding.
    g.plot_width = 603;
    g.plot_height = 303;
    g.graph_flags = static_cast<uint16_t>(GRAPH_PLOT_AREA_ONLY | (1u << 2) | graph_flags);
    g.grid_colour = common::plain_colour(8);
    g.plot_area_colour = common::plain_colour(AREA);
    g.background_colour = common::plain_colour(7);
    g.x_axis.axis_minimum = 0;
    g.x_axis.axis_maximum = 600;
    g.x_axis.axis_divisions = 10;
    g.x_axis.axis_flags = x_flags;
    g.y_axis.axis_minimum = 0;
    g.y_axis.axis_maximum = 300;
    g.y_axis.axis_divisions = 10;
    g.y_axis.axis_flags = y_flags;
    g.cursor_count = static_cast<uint8_t>(cursors);
    // Crosshair style 3 draws no lines, so a cursor shows just its marker until a test chooses
    // another style. No position is set here; the starting places are the graph's own doing and
    // are checked in the first test.
    for (int i = 0; i < cursors; ++i) {
        g.cursors[static_cast<size_t>(i)].point_style = 0;
        g.cursors[static_cast<size_t>(i)].crosshair_style = 3;
        g.cursors[static_cast<size_t>(i)].cursor_colour = common::plain_colour(CURSOR);
    }
    c.body = g;
    p.controls.push_back(c);
    uir::Control t;
    t.type = uir::CONTROL_DECORATION;
    t.control_id = 1;
    // The order of the two controls matters: the tests address the graph as control 0, use control
    // 1 for the wrong-type refusals and control 2 as one that does not exist.
    p.controls.push_back(t);
    return p;
}

class GraphTest : public ::testing::Test {
  protected:
    // The tests share the one toolkit that toolkit() returns, so it is closed before it is opened
    // again on a headless display. The font directory has to be in place before a test installs
    // its first panel.
    void SetUp() override {
        Toolkit& tk = toolkit();
        tk.close();
        ASSERT_EQ(tk.open_with(display::make_headless_backend(), *common::find_display_mode(72)),
                  0);
        tk.load_context.font_dir = DRAVIK_TEST_FONT_DIR;
    }
    void TearDown() override { toolkit().close(); }

    // Installs and displays a panel and hands back the handle used in the later calls. The checks
    // are EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    PanelHandle show(uir::Panel p) {
        Toolkit& tk = toolkit();
        const int16_t h = tk.install_panel(std::move(p));
        EXPECT_GT(h, 0);
        EXPECT_EQ(tk.display_panel(h), 0);
        return h;
    }
    // The screen after a full repaint.
    const gfx::Framebuffer& painted() {
        Toolkit& tk = toolkit();
        tk.screen().invalidate_all();
        tk.paint_now();
        return tk.screen().frame();
    }
    // Gives direct access to the graph's internal state, for checks that the public calls do not
    // offer. The handle must belong to an installed panel whose control 0 is a graph or strip
    // chart, since both pointers are dereferenced unchecked.
    GraphState& state(PanelHandle h) { return *graph_state(*toolkit().panels().find(h), 0); }
    // Screen pixel of the plot area's first column and row.
    int area_left() const { return GRAPH_LEFT + 1; }
    // The panel starts below the menu bar, so the bar's height is added here but not in
    // area_left(). The last 1 is the graph's frame. A y value v of the standard graph lies on row
    // area_top() + 300 - v.
    int area_top() const { return toolkit().menu_bar_height() + GRAPH_TOP + 1; }
    void click(input::InputKind kind, int x, int y) {
        input::InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        // A move is sent with the button held, so that it counts as part of a drag; the release is
        // sent with no button down.
        ev.buttons = kind == input::InputKind::mouse_up ? 0 : 1;
        toolkit().dispatch_input(ev);
    }
    void key(uint16_t code) {
        input::InputEvent ev;
        ev.kind = input::InputKind::key;
        ev.key = code;
        toolkit().dispatch_input(ev);
    }
    // The events queued since the last call.
    std::vector<std::pair<int16_t, int16_t>> events() {
        std::vector<std::pair<int16_t, int16_t>> out;
        int16_t s = 0;
        int16_t id = 0;
        while (toolkit().take_event(s, id)) {
            out.emplace_back(s, id);
        }
        return out;
    }
};

TEST_F(GraphTest, FiveCursorsStartAtSixthsOfTheDiagonalAndAreDrawnThere) {
    const PanelHandle h = show(graph_panel(5));
    const gfx::Framebuffer& f = painted();
    // With five cursors the diagonal is cut into six equal parts. Cursor 2, for example, stands at
    // x 200 and y 200, which is column 200 and row 300 - 200 = 100 of the plot area, hence 50 rows
    // per cursor going down.
    for (int16_t c = 1; c <= 5; ++c) {
        double x = -1;
        double y = -1;
        ASSERT_EQ(ui_get_cursor_position(h, 0, c, &x, &y), 0);
        EXPECT_DOUBLE_EQ(x, 100.0 * c);
        EXPECT_DOUBLE_EQ(y, 300.0 - 50.0 * c);
        const int px = area_left() + 100 * c;
        const int py = area_top() + 50 * c;
        // Point style 0 (an empty square): its corners are drawn, its
        // centre is not.
        EXPECT_EQ(f.at(px - 2, py - 2), CURSOR) << c;
        EXPECT_EQ(f.at(px + 2, py + 2), CURSOR) << c;
        EXPECT_EQ(f.at(px, py), AREA) << c;
    }
    // Cursor numbers start at 1 in the calls, and the first cursor is active before anything has
    // been chosen.
    int16_t active = -1;
    ASSERT_EQ(ui_get_active_cursor(h, 0, &active), 0);
    EXPECT_EQ(active, 1);
}

struct StyleCase {
    const char* name;
    int16_t crosshair;
    int16_t point_style;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.name;
}

class CrosshairPixels : public GraphTest, public ::testing::WithParamInterface<StyleCase> {};

// Works out for each pixel of the plot area whether the crosshair or the marker should cover it
// and compares that with the frame, so missing pixels and stray ones both fail.
TEST_P(CrosshairPixels, EveryPixelOfThePlotAreaIsAsTheStyleSays) {
    const PanelHandle h = show(graph_panel(1));
    const auto& c = GetParam();
    ASSERT_EQ(ui_set_cursor_attribute(h, 0, 1, CURSOR_ATTR_POINT_STYLE, c.point_style), 0);
    ASSERT_EQ(ui_set_cursor_attribute(h, 0, 1, CURSOR_ATTR_CROSSHAIR_STYLE, c.crosshair), 0);
    ASSERT_EQ(ui_set_cursor_position(h, 0, 1, 250, 120), 0);
    const gfx::Framebuffer& f = painted();
    const int px = area_left() + 250;
    // Rows count downwards, so y 120 is row 300 - 120 = 180.
    const int py = area_top() + 180;
    // Styles 0 and 4 have both lines, 1 has the vertical one, 2 the horizontal one and 3 neither.
    const bool vertical = c.crosshair == 0 || c.crosshair == 1 || c.crosshair == 4;
    const bool horizontal = c.crosshair == 0 || c.crosshair == 2 || c.crosshair == 4;
    // The short crosshair ends 10 pixels from the centre. The other number is simply larger than
    // the plot area, so the long lines run to its edges.
    const int reach = c.crosshair == 4 ? 10 : 100000;
    // Lines stop short of the marker: pixels less than 3 from the centre stay free of them, an
    // opening five pixels wide. Point style 11 is a single point and needs no opening, so there
    // the lines run through. Style 4 with another marker thus covers distances 3 to 10 on each
    // arm.
    const int gap = c.point_style == 11 ? 0 : 3;
    int mismatches = 0;
    for (int y = area_top(); y <= area_top() + 300; ++y) {
        for (int x = area_left(); x <= area_left() + 600; ++x) {
            const int dx = x - px;
            const int dy = y - py;
            bool on = false;
            if (vertical && dx == 0 && std::abs(dy) <= reach && std::abs(dy) >= gap) {
                on = true;
            }
            if (horizontal && dy == 0 && std::abs(dx) <= reach && std::abs(dx) >= gap) {
                on = true;
            }
            // The marker is added on top of the lines, and marker_covers is asked just for offsets
            // within its radius.
            if (std::abs(dx) <= gfx::MARKER_RADIUS && std::abs(dy) <= gfx::MARKER_RADIUS &&
                gfx::marker_covers(c.point_style, dx, dy)) {
                on = true;
            }
            const uint8_t want = on ? CURSOR : AREA;
            // The counter advances on a mismatch only, because && stops at the first false
            // operand. The first four wrong pixels are described and the rest just counted, which
            // keeps a wholly wrong picture from flooding the log. The cast to int prints the index
            // as a number, not a character.
            if (f.at(x, y) != want && ++mismatches < 5) {
                ADD_FAILURE() << "pixel (" << dx << "," << dy << ") is " << int(f.at(x, y));
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The names become part of the test names, where GoogleTest requires them to be unique and to
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Styles, CrosshairPixels,
                         ::testing::Values(StyleCase{"Full", 0, 0}, StyleCase{"FullThrough", 0, 11},
                                           StyleCase{"Vertical", 1, 5},
                                           StyleCase{"Horizontal", 2, 11}, StyleCase{"None", 3, 2},
                                           StyleCase{"Short", 4, 7},
                                           StyleCase{"ShortThrough", 4, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphTest, PlotPointsFollowGainOffsetAndIncrement) {
    const PanelHandle h = show(graph_panel(0));
    // With gain 2 and offset 10 these become 10, 50, 100 and 290, all inside the axis. Starting at
    // x 50 with an increment of 100 they land on columns 50, 150, 250 and 350.
    const int16_t samples[4] = {0, 20, 45, 140};
    // Markers only, point style 11 (the point alone): one pixel per point.
    const int16_t id =
        ui_plot_waveform(h, 0, samples, 4, SAMPLE_INT16, 2.0, 10.0, 50.0, 100.0, 2, 11, 1, TRACE);
    ASSERT_GE(id, 1);
    const gfx::Framebuffer& f = painted();
    int drawn = 0;
    for (int y = area_top(); y <= area_top() + 300; ++y) {
        for (int x = area_left(); x <= area_left() + 600; ++x) {
            drawn += f.at(x, y) == TRACE;
        }
    }
    // The total is checked as well as the four positions, so that a connecting line or a larger
    // marker would be noticed.
    EXPECT_EQ(drawn, 4);
    for (int i = 0; i < 4; ++i) {
        const int x = area_left() + 50 + 100 * i;
        const int y = area_top() + 300 - (2 * samples[i] + 10);
        EXPECT_EQ(f.at(x, y), TRACE) << i;
    }
}

TEST_F(GraphTest, DeletingOnePlotAllPlotsOrAnUnknownOne) {
    const PanelHandle h = show(graph_panel(0));
    // Two equal samples 600 apart in x give a level line across the whole plot area, so one pixel
    // in column 300 tells whether the plot is there.
    const int16_t a[2] = {100, 100};
    const int16_t b[2] = {200, 200};
    const int16_t pa = ui_plot_waveform(h, 0, a, 2, SAMPLE_INT16, 1, 0, 0, 600, 0, 11, 1, TRACE);
    const int16_t pb = ui_plot_waveform(h, 0, b, 2, SAMPLE_INT16, 1, 0, 0, 600, 0, 11, 1, 11);
    ASSERT_GE(pa, 1);
    ASSERT_GE(pb, 1);
    EXPECT_NE(pa, pb);
    auto row_colour = [&](int value) {
        return painted().at(area_left() + 300, area_top() + 300 - value);
    };
    EXPECT_EQ(row_colour(100), TRACE);
    EXPECT_EQ(row_colour(200), 11);
    // Both ids are at least 1, so their sum is larger than either and names no plot.
    EXPECT_EQ(ui_delete_plot(h, 0, static_cast<int16_t>(pa + pb), 1), UI_ERR_VALUE);
    EXPECT_EQ(ui_delete_plot(h, 0, 0, 1), UI_ERR_VALUE);
    EXPECT_EQ(state(h).plots.size(), 2u);
    EXPECT_EQ(ui_delete_plot(h, 0, pa, 1), 0);
    EXPECT_EQ(row_colour(100), AREA);
    EXPECT_EQ(row_colour(200), 11);
    EXPECT_EQ(ui_delete_plot(h, 0, pa, 1), UI_ERR_VALUE);
    // Plotted again so that deleting with -1 has two plots to remove, not just the remaining one.
    ASSERT_GE(ui_plot_waveform(h, 0, a, 2, SAMPLE_INT16, 1, 0, 0, 600, 0, 11, 1, TRACE), 1);
    EXPECT_EQ(ui_delete_plot(h, 0, -1, 0), 0);
    EXPECT_TRUE(state(h).plots.empty());
    EXPECT_EQ(row_colour(100), AREA);
    EXPECT_EQ(row_colour(200), AREA);
}

TEST_F(GraphTest, AutoscalingFollowsThePlotsAndReturnsWithoutThem) {
    const PanelHandle h = show(graph_panel(0, AXIS_AUTOSCALE, AXIS_AUTOSCALE));
    // The lowest and highest samples set the y range, and three samples from x 0 in steps of 1 set
    // x to 0..2.
    const int16_t s[3] = {-40, 10, 160};
    const int16_t id = ui_plot_waveform(h, 0, s, 3, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, TRACE);
    ASSERT_GE(id, 1);
    // 200 over 10 divisions: steps of 20 from -40.
    EXPECT_DOUBLE_EQ(state(h).y_scale.minimum, -40);
    EXPECT_DOUBLE_EQ(state(h).y_scale.maximum, 160);
    EXPECT_DOUBLE_EQ(state(h).x_scale.minimum, 0);
    EXPECT_DOUBLE_EQ(state(h).x_scale.maximum, 2);
    // The last sample, the highest, is the plot area's top right pixel.
    EXPECT_EQ(painted().at(area_left() + 600, area_top()), TRACE);
    ASSERT_EQ(ui_delete_plot(h, 0, id, 1), 0);
    // With no plot left the axis goes back to the range the panel was made with.
    EXPECT_DOUBLE_EQ(state(h).y_scale.maximum, 300);
}

TEST_F(GraphTest, PlotKeepsItsOwnCopyOnlyWhenTheGraphSaysSo) {
    for (const bool own : {true, false}) {
        const PanelHandle h = show(graph_panel(0, 0, 0, own ? GRAPH_OWN_COPY : 0));
        // Without GRAPH_OWN_COPY the graph goes on reading this array when it paints, so the array
        // has to outlive the plot. That is why the panel is discarded at the end of the loop body,
        // while the array still exists.
        int16_t s[2] = {100, 100};
        ASSERT_GE(ui_plot_waveform(h, 0, s, 2, SAMPLE_INT16, 1, 0, 0, 600, 0, 11, 1, TRACE), 1);
        s[0] = s[1] = 200; // the caller's buffer changes after plotting
        const gfx::Framebuffer& f = painted();
        // Row 200 shows the old value 100 and row 100 the new value 200. The copy keeps the first;
        // the shared buffer shows the second.
        EXPECT_EQ(f.at(area_left() + 300, area_top() + 200), own ? TRACE : AREA) << own;
        EXPECT_EQ(f.at(area_left() + 300, area_top() + 100), own ? AREA : TRACE) << own;
        toolkit().discard_panel(h);
    }
}

TEST_F(GraphTest, LineToAPointFarOffTheAxesIsDrawnToTheEdge) {
    const PanelHandle h = show(graph_panel(0));
    // The second sample still fits in 32 bits but lies millions of plot heights above the axis.
    // The line climbs more than three million units per column, so it must leave through the top
    // almost at once, and clipping has to cope with coordinates of that size.
    const int32_t s[2] = {100, 2000000000};
    ASSERT_GE(ui_plot_waveform(h, 0, s, 2, SAMPLE_INT32, 1, 0, 0, 600, 0, 11, 1, TRACE), 1);
    const gfx::Framebuffer& f = painted();
    EXPECT_EQ(f.at(area_left(), area_top() + 200), TRACE);
    int top_row = 0;
    for (int x = area_left(); x <= area_left() + 600; ++x) {
        top_row += f.at(x, area_top()) == TRACE;
    }
    // One pixel in the top row means the line crossed the edge once and was not smeared along it.
    EXPECT_EQ(top_row, 1);
}

TEST_F(GraphTest, OperationsRefuseWhatIsNotThere) {
    const PanelHandle h = show(graph_panel(5));
    const int16_t s[1] = {1};
    double x = 0;
    double y = 0;
    int16_t c = 0;
    struct Row {
        const char* what;
        int16_t got;
        int16_t want;
    };
    // The calls run here, in the order written, while the array is being filled; the loop below
    // merely compares results. A refusal must therefore not depend on a later row, and the state
    // is looked at after all of them have run.
    const Row rows[] = {
        {"plot count 0", ui_plot_waveform(h, 0, s, 0, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, 10),
         UI_ERR_VALUE},
        {"plot count -5", ui_plot_waveform(h, 0, s, -5, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, 10),
         UI_ERR_VALUE},
        {"plot sample type", ui_plot_waveform(h, 0, s, 1, 7, 1, 0, 0, 1, 0, 11, 1, 10),
         UI_ERR_VALUE},
        {"plot on no graph", ui_plot_waveform(h, 1, s, 1, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, 10),
         UI_ERR_WRONG_TYPE},
        {"plot control 2", ui_plot_waveform(h, 2, s, 1, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, 10),
         UI_ERR_CONTROL},
        {"plot panel 9", ui_plot_waveform(9, 0, s, 1, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, 10),
         UI_ERR_HANDLE},
        {"active 0", ui_set_active_cursor(h, 0, 0), UI_ERR_VALUE},
        {"active 6", ui_set_active_cursor(h, 0, 6), UI_ERR_VALUE},
        {"position 6", ui_get_cursor_position(h, 0, 6, &x, &y), UI_ERR_VALUE},
        {"set position -1", ui_set_cursor_position(h, 0, -1, 1, 1), UI_ERR_VALUE},
        {"attribute of 11", ui_set_cursor_attribute(h, 0, 11, 2, 0), UI_ERR_VALUE},
        {"crosshair 5", ui_set_cursor_attribute(h, 0, 1, 2, 5), UI_ERR_VALUE},
        {"attribute 9", ui_set_cursor_attribute(h, 0, 1, 9, 0), UI_ERR_ATTRIBUTE},
        {"active on no graph", ui_get_active_cursor(h, 1, &c), UI_ERR_WRONG_TYPE},
        {"delete on panel 9", ui_delete_plot(9, 0, -1, 1), UI_ERR_HANDLE},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.want) << r.what;
    }
    // The refused calls must leave no trace: no plot was added, and cursor 1 kept its place and
    // crosshair style. Cursor 1 of the calls is element 0 of the state.
    EXPECT_TRUE(state(h).plots.empty());
    ASSERT_EQ(ui_get_cursor_position(h, 0, 1, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_EQ(state(h).cursors[0].record.crosshair_style, 3);

    // In a graph without cursors even number 1 is refused, and there is no active cursor to
    // report.
    const PanelHandle none = show(graph_panel(0));
    EXPECT_EQ(ui_set_active_cursor(none, 0, 1), UI_ERR_VALUE);
    EXPECT_EQ(ui_get_active_cursor(none, 0, &c), UI_ERR_VALUE);
    EXPECT_EQ(ui_get_cursor_position(none, 0, 1, &x, &y), UI_ERR_VALUE);
}

TEST_F(GraphTest, ProgramSettingCursorsReportsNoEvent) {
    const PanelHandle h = show(graph_panel(5));
    ASSERT_EQ(ui_set_active_cursor(h, 0, 4), 0);
    // A position between pixels is kept as given and not rounded to a column or row, which is why
    // the values read back must be equal.
    ASSERT_EQ(ui_set_cursor_position(h, 0, 4, 12.5, 250.25), 0);
    int16_t active = 0;
    double x = 0;
    double y = 0;
    ASSERT_EQ(ui_get_active_cursor(h, 0, &active), 0);
    ASSERT_EQ(ui_get_cursor_position(h, 0, 4, &x, &y), 0);
    EXPECT_EQ(active, 4);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 250.25);
    EXPECT_TRUE(events().empty());
}

TEST_F(GraphTest, SnappedCursorGoesToTheNearestPlotPoint) {
    const PanelHandle h = show(graph_panel(2));
    // With x starting at 100 in steps of 200, the points are (100, 50), (300, 250) and (500, 100).
    // The position asked for, (280, 200), is 20 and 50 away from the second point and much further
    // from the others.
    const int16_t s[3] = {50, 250, 100};
    ASSERT_GE(ui_plot_waveform(h, 0, s, 3, SAMPLE_INT16, 1, 0, 100, 200, 0, 11, 1, TRACE), 1);
    ASSERT_EQ(ui_set_cursor_attribute(h, 0, 2, CURSOR_ATTR_MODE, CURSOR_SNAPPED), 0);
    ASSERT_EQ(ui_set_cursor_position(h, 0, 2, 280, 200), 0);
    double x = 0;
    double y = 0;
    ASSERT_EQ(ui_get_cursor_position(h, 0, 2, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 300);
    EXPECT_DOUBLE_EQ(y, 250);
    // Right steps to the next point of its plot.
    ASSERT_EQ(ui_set_active_cursor(h, 0, 2), 0);
    key(common::KEY_RIGHT);
    ASSERT_EQ(ui_get_cursor_position(h, 0, 2, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 500);
    EXPECT_DOUBLE_EQ(y, 100);
    EXPECT_EQ(events().size(), 1u);
    key(common::KEY_RIGHT); // at the last point: no move, no event
    EXPECT_TRUE(events().empty());
}

TEST_F(GraphTest, DraggingACursorMakesItActiveAndReportsOnRelease) {
    const PanelHandle h = show(graph_panel(5));
    const int x3 = area_left() + 300;
    const int y3 = area_top() + 150;
    click(input::InputKind::mouse_down, x3 + 1, y3 - 1); // near cursor 3
    click(input::InputKind::mouse_move, x3 + 40, y3 + 20);
    EXPECT_TRUE(events().empty());
    click(input::InputKind::mouse_move, 5000, 5000); // held outside: kept at the edge
    // The release position counts, not the last move: column 357 is x 357 and row 150 + 31 = 181
    // is y 300 - 181 = 119. The press was a pixel off the cursor, and that offset is not carried
    // along.
    click(input::InputKind::mouse_up, x3 + 57, y3 + 31);
    EXPECT_EQ(events(), (std::vector<std::pair<int16_t, int16_t>>{{h, 0}}));
    int16_t active = 0;
    double x = 0;
    double y = 0;
    ASSERT_EQ(ui_get_active_cursor(h, 0, &active), 0);
    EXPECT_EQ(active, 3);
    ASSERT_EQ(ui_get_cursor_position(h, 0, 3, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 357);
    EXPECT_DOUBLE_EQ(y, 119);
    ASSERT_EQ(ui_get_cursor_position(h, 0, 2, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 200); // the others stay

    // A click on the active cursor that moves nothing reports nothing.
    click(input::InputKind::mouse_down, area_left() + 357, area_top() + 181);
    click(input::InputKind::mouse_up, area_left() + 357, area_top() + 181);
    EXPECT_TRUE(events().empty());
    // A press away from every cursor brings the active one there.
    click(input::InputKind::mouse_down, area_left() + 10, area_top() + 290);
    click(input::InputKind::mouse_up, area_left() + 10, area_top() + 290);
    EXPECT_EQ(events().size(), 1u);
    ASSERT_EQ(ui_get_cursor_position(h, 0, 3, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 10);
}

// With presses kept from moving cursors, a click away from every cursor
// (trembling by up to two pixels) moves nothing and reports nothing; a drag
// from there moves the active cursor, and a press on a cursor still takes it.
TEST_F(GraphTest, PressAwayFromTheCursorsCanBeKeptFromMovingThem) {
    using input::InputKind;
    const PanelHandle h = show(graph_panel(5));
    ASSERT_EQ(ui_set_graph_press_moves_cursor(h, 0, 0), 0);
    ASSERT_EQ(ui_set_active_cursor(h, 0, 2), 0);
    // Reads a cursor's position as a pair so that both values can be compared at once. EXPECT is
    // needed because the lambda returns a value.
    const auto at = [&](int cursor) {
        double x = 0;
        double y = 0;
        EXPECT_EQ(ui_get_cursor_position(h, 0, cursor, &x, &y), 0);
        return std::pair{x, y};
    };
    const auto before = at(2);
    click(InputKind::mouse_down, area_left() + 10, area_top() + 290);
    click(InputKind::mouse_move, area_left() + 12, area_top() + 288);
    click(InputKind::mouse_up, area_left() + 12, area_top() + 288);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(at(2), before);

    // This drag goes 10 pixels each way, beyond the trembling allowed above, so the active cursor
    // follows and ends at the release point: column 30 and row 270, which is (30, 30).
    click(InputKind::mouse_down, area_left() + 10, area_top() + 290);
    click(InputKind::mouse_move, area_left() + 20, area_top() + 280);
    click(InputKind::mouse_up, area_left() + 30, area_top() + 270);
    EXPECT_EQ(events(), (std::vector<std::pair<int16_t, int16_t>>{{h, 0}}));
    EXPECT_EQ(at(2), (std::pair{30.0, 30.0}));

    // Cursor 3 sits at (300, 150): a press on it makes it the active one.
    click(InputKind::mouse_down, area_left() + 301, area_top() + 150);
    click(InputKind::mouse_up, area_left() + 301, area_top() + 150);
    EXPECT_EQ(events().size(), 1u);
    int16_t active = 0;
    ASSERT_EQ(ui_get_active_cursor(h, 0, &active), 0);
    EXPECT_EQ(active, 3);

    // Back on, a press away brings the active cursor there again.
    ASSERT_EQ(ui_set_graph_press_moves_cursor(h, 0, 1), 0);
    click(InputKind::mouse_down, area_left() + 10, area_top() + 290);
    click(InputKind::mouse_up, area_left() + 10, area_top() + 290);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(at(3), (std::pair{10.0, 10.0}));
}

TEST_F(GraphTest, ArrowKeysMoveTheActiveCursorShiftInLargerSteps) {
    const PanelHandle h = show(graph_panel(5));
    ASSERT_EQ(ui_set_active_cursor(h, 0, 2), 0);
    struct Row {
        uint16_t key;
        double x, y;
    };
    // The rows build on each other, starting from cursor 2 at (200, 200): a plain arrow moves one
    // pixel, which is one unit here, and Shift makes it ten. Reordering them changes the expected
    // values.
    const Row rows[] = {{common::KEY_RIGHT, 201, 200},
                        {static_cast<uint16_t>(common::KEY_SHIFT | common::KEY_RIGHT), 211, 200},
                        {common::KEY_UP, 211, 201},
                        {static_cast<uint16_t>(common::KEY_SHIFT | common::KEY_DOWN), 211, 191},
                        {common::KEY_LEFT, 210, 191}};
    for (const Row& r : rows) {
        key(r.key);
        double x = 0;
        double y = 0;
        ASSERT_EQ(ui_get_cursor_position(h, 0, 2, &x, &y), 0);
        EXPECT_DOUBLE_EQ(x, r.x) << std::hex << r.key;
        EXPECT_DOUBLE_EQ(y, r.y) << std::hex << r.key;
        EXPECT_EQ(events(), (std::vector<std::pair<int16_t, int16_t>>{{h, 0}}));
    }
    // Between pixels: a step along one axis leaves the other value as set.
    ASSERT_EQ(ui_set_cursor_position(h, 0, 2, 200.4, 150.6), 0);
    // A step goes from the nearest pixel. For Right, 200.4 is column 200, so the result is 201 and
    // y keeps 150.6. For Up, 150.6 lies nearest to 151, so one row higher gives 152.
    const Row between[] = {{common::KEY_RIGHT, 201, 150.6}, {common::KEY_UP, 201, 152}};
    for (const Row& r : between) {
        key(r.key);
        double x = 0;
        double y = 0;
        ASSERT_EQ(ui_get_cursor_position(h, 0, 2, &x, &y), 0);
        EXPECT_DOUBLE_EQ(x, r.x) << std::hex << r.key;
        EXPECT_DOUBLE_EQ(y, r.y) << std::hex << r.key;
    }
}

// A strip chart of 5 points over a plot area 400 by 100 pixels (x 0..4,
// y 0..100): trace 0 as single points in colour TRACE, trace 1 hidden.
uir::Panel strip_panel() {
    uir::Panel p = graph_panel(0);
    uir::Control& c = p.controls[0];
    c.type = uir::CONTROL_STRIP_CHART;
    auto& g = std::get<uir::GraphBody>(c.body);
    g.plot_width = 403;
    g.plot_height = 103;
    g.x_axis.axis_maximum = 4;
    g.x_axis.axis_divisions = 4;
    g.y_axis.axis_maximum = 100;
    uir::StripChartRecord rec;
    rec.points = 5;
    uir::TraceRecord shown;
    shown.trace_colour = common::plain_colour(TRACE);
    shown.trace_style = 2; // point markers only
    shown.trace_point_style = 11;
    uir::TraceRecord hidden;
    hidden.trace_colour = common::plain_colour(CURSOR);
    hidden.trace_style = TRACE_HIDDEN;
    // Two traces mean that a point takes two values in the data passed in, including the one for
    // the hidden trace.
    rec.traces = {shown, hidden};
    g.strip_chart = rec;
    return p;
}

TEST_F(GraphTest, StripChartScrollsOncePointsAreHeldAndHidesHiddenTraces) {
    const PanelHandle h = show(strip_panel());
    // Repaints and counts the pixels of one colour in the plot area. With single-point markers
    // this is the number of points visible.
    auto count = [&](uint8_t colour) {
        const gfx::Framebuffer& f = painted();
        int n = 0;
        for (int y = area_top(); y <= area_top() + 100; ++y) {
            for (int x = area_left(); x <= area_left() + 400; ++x) {
                n += f.at(x, y) == colour;
            }
        }
        return n;
    };
    EXPECT_EQ(count(TRACE), 0); // empty after installing
    const double three[3] = {1, 2, 3};
    EXPECT_EQ(ui_plot_strip_chart(h, 0, three, 3), UI_ERR_VALUE); // not whole points
    EXPECT_EQ(ui_plot_strip_chart(h, 1, three, 2), UI_ERR_WRONG_TYPE);
    // Values are interleaved by point: first 10 * k for trace 0, then 50 for the hidden trace. Six
    // values are thus three points, and the eight that follow are four more.
    std::vector<double> values;
    for (int k = 0; k < 7; ++k) {
        values.push_back(10.0 * k);
        values.push_back(50.0);
    }
    ASSERT_EQ(ui_plot_strip_chart(h, 0, values.data(), 6), 0); // points 0..2
    EXPECT_EQ(count(TRACE), 3);
    // Point 2 has the value 20, so it is on column 200 and row 100 - 20 = 80.
    EXPECT_EQ(painted().at(area_left() + 200, area_top() + 80), TRACE);
    ASSERT_EQ(ui_plot_strip_chart(h, 0, values.data() + 6, 8), 0); // points 3..6
    EXPECT_EQ(count(TRACE), 5);
    // The hidden trace would show as pixels of its own colour at y 50 if it were drawn.
    EXPECT_EQ(count(CURSOR), 0);
    const gfx::Framebuffer& f = painted();
    // Seven points have come in and five are held, so points 0 and 1 have scrolled out. Point 2 is
    // now on column 0 and point 6 on column 400, and the x axis runs from 2 to 6 to match.
    for (int k = 2; k < 7; ++k) {
        EXPECT_EQ(f.at(area_left() + 100 * (k - 2), area_top() + 100 - 10 * k), TRACE) << k;
    }
    EXPECT_DOUBLE_EQ(state(h).x_scale.minimum, 2);
    EXPECT_DOUBLE_EQ(state(h).x_scale.maximum, 6);
    ASSERT_EQ(ui_clear_strip_chart(h, 0), 0);
    EXPECT_EQ(count(TRACE), 0);
}

// A file that cannot be opened gives an empty string, so the comparison in the test fails rather
// than the read.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(GraphTest, ScriptCursorLineEndsExactlyThereAndGraphLineReportsState) {
    Toolkit& tk = toolkit();
    const PanelHandle h = show(graph_panel(5));
    const int16_t s[2] = {1, 2};
    ASSERT_GE(ui_plot_waveform(h, 0, s, 2, SAMPLE_INT16, 1, 0, 0, 1, 0, 11, 1, TRACE), 1);
    const std::string path = scratch_path("graph_script_transcript.txt");
    // A transcript left by an earlier run must not get mixed with this one.
    std::remove(path.c_str());
    ASSERT_TRUE(tk.transcript.open(path.c_str()));
    tk.set_script("cursor 0 2 123.5 77.25\ngraph 0\nidle 1\n");
    int16_t source = 0;
    int16_t id = 0;
    // The script's cursor line moves a cursor as a user would, so it yields an event, unlike the
    // program's own calls. The next call goes through the graph and idle lines and finds none.
    EXPECT_EQ(tk.next_event(false, source, id), 1);
    EXPECT_EQ(source, h);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(tk.next_event(false, source, id), 0);
    // Closed before reading, so that the whole text has reached the file.
    tk.transcript.close();
    // The cursor line also made cursor 2 the active one and put it exactly at the values given,
    // although they lie between pixels. The other four keep their starting places on the diagonal.
    EXPECT_EQ(read_file(path), "action: cursor 0 2 123.5 77.25\n"
                               "graph: 0 plots=1 active=2 1=100,250 2=123.5,77.25 3=300,150 "
                               "4=400,100 5=500,50\n"
                               "action: idle 1\n");
    std::remove(path.c_str());
}

} // namespace
} // namespace ui

namespace ui {
namespace {

constexpr uint8_t GRID = 8; // grid colour index of graph_panel

TEST_F(GraphTest, ProgramScaleNumbersReplaceTheAutomaticOnesAndTheirGridLines) {
    const PanelHandle h = show(graph_panel(0, AXIS_GRID, AXIS_GRID));
    // Horizontal grid lines come every 30 rows, so row 155 lies between those at 150 and 180, and
    // a grid pixel found there belongs to a vertical line.
    const int mid_row = area_top() + 150 + 5; // off every horizontal grid line
    // Automatic: a division line every 60.
    EXPECT_EQ(painted().at(area_left() + 60, mid_row), GRID);

    const double at[] = {150.0, 450.0, 700.0}; // the last lies beyond the axis
    const char* const texts[] = {"-1 ms", "T", "9 ms"};
    ASSERT_EQ(ui_set_axis_labels(h, 0, 0, at, texts, 3), 0);
    const std::vector<ScaleNumber> numbers = scale_numbers(state(h).x_scale);
    // The number at 700 is left out because the axis ends at 600. The first of the others sits at
    // 150 / 600 = 0.25 of the axis.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_DOUBLE_EQ(numbers[0].fraction, 0.25);
    EXPECT_EQ(numbers[1].text, "T");
    const gfx::Framebuffer& f = painted();
    EXPECT_EQ(f.at(area_left() + 150, mid_row), GRID);
    EXPECT_EQ(f.at(area_left() + 450, mid_row), GRID);
    EXPECT_EQ(f.at(area_left() + 60, mid_row), AREA);

    // Refusals change nothing.
    const char* const long_text[] = {"1234567890123456"};
    EXPECT_EQ(ui_set_axis_labels(h, 0, 2, at, texts, 1), UI_ERR_VALUE);
    // The arrays hold three entries, so the count must be refused before anything is read from
    // them.
    EXPECT_EQ(ui_set_axis_labels(h, 0, 0, at, texts, MAX_AXIS_LABELS + 1), UI_ERR_VALUE);
    EXPECT_EQ(ui_set_axis_labels(h, 0, 0, at, long_text, 1), UI_ERR_VALUE);
    EXPECT_EQ(ui_set_axis_labels(h, 1, 0, at, texts, 1), UI_ERR_WRONG_TYPE);
    EXPECT_EQ(scale_numbers(state(h).x_scale).size(), 2u);

    // None: the automatic numbers again.
    ASSERT_EQ(ui_set_axis_labels(h, 0, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(painted().at(area_left() + 60, mid_row), GRID);
}

TEST_F(GraphTest, GraphMovesAndResizesAndAHiddenControlIsNotDrawn) {
    const PanelHandle h = show(graph_panel(0));
    // The new size leaves 301 by 151 pixels inside the frame. The same x range now has two units
    // to a column, and the plot area's top row moves down by 100.
    ASSERT_EQ(ui_set_graph_bounds(h, 0, GRAPH_LEFT, GRAPH_TOP + 100, 303, 153), 0);
    int16_t left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(ui_get_graph_bounds(h, 0, &left, &top, &width, &height), 0);
    EXPECT_EQ(top, GRAPH_TOP + 100);
    EXPECT_EQ(width, 303);
    EXPECT_EQ(height, 153);
    EXPECT_EQ(state(h).geometry.area.width(), 301); // x 0..600 on columns 0..300
    // The plot area lies in the body's own coordinates: on the screen, where
    // the body went.
    EXPECT_EQ(toolkit().panels().find(h)->state(0).body_rect.top + state(h).geometry.area.top,
              area_top() + 100);
    EXPECT_EQ(painted().at(area_left() + 10, area_top() + 50), 7) << "the panel where it was";
    EXPECT_EQ(painted().at(area_left() + 10, area_top() + 150), AREA);
    EXPECT_EQ(ui_set_graph_bounds(h, 0, 0, 0, 15, 100), UI_ERR_VALUE);

    // While the control is hidden the panel's background shows in its place, and showing it again
    // brings the plot area back at the moved position.
    ASSERT_EQ(ui_set_control_hidden(h, 0, 1), 0);
    EXPECT_EQ(painted().at(area_left() + 10, area_top() + 150), 7);
    ASSERT_EQ(ui_set_control_hidden(h, 0, 0), 0);
    EXPECT_EQ(painted().at(area_left() + 10, area_top() + 150), AREA);
    EXPECT_EQ(ui_set_control_hidden(h, 2, 1), UI_ERR_CONTROL);
    EXPECT_EQ(ui_display_colours(), 16);
}

} // namespace
} // namespace ui
