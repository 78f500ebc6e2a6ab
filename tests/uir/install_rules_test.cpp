// Installing rules: pixel conversion, placement, defaults and the focus.

#include <gtest/gtest.h>

#include "uir/install_rules.h"

namespace {

using namespace uir;

// The bar of 23 lines leaves 480 - 23 = 457 usable lines, the figure behind the 457 and 456
// expected further down. The lookup is dereferenced at start-up, so the mode table must hold mode
// 72.
const common::DisplayMode MODE_72 = *common::find_display_mode(72); // 640 x 480, bar 23

// A stored value v counts ten-thousandths of the dimension: 7825 of 639 is 500.0175, so 500. The
// largest case multiplies 32767 by 1280, which needs an intermediate wider than 16 bits.
struct PixelCase {
    int16_t v;
    int dimension;
    int16_t expected;
};
class UnitsToPixels : public ::testing::TestWithParam<PixelCase> {};

// Half up means toward plus infinity, not away from zero, so -1.5 must give -1 and not -2. The
// negative cases tell the two rules apart.
TEST_P(UnitsToPixels, RoundsTheExactQuotientHalfUp) {
    const PixelCase& c = GetParam();
    EXPECT_EQ(units_to_pixels(c.v, c.dimension), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, UnitsToPixels,
                         ::testing::Values(PixelCase{5000, 640, 320}, PixelCase{1, 639, 0},
                                           PixelCase{7825, 639, 500}, PixelCase{10000, 457, 457},
                                           PixelCase{5, 1000, 1},    // 0.5 rounds up
                                           PixelCase{15, 1000, 2},   // 1.5 rounds up
                                           PixelCase{-5, 1000, 0},   // -0.5 rounds up to 0
                                           PixelCase{-15, 1000, -1}, // -1.5 rounds up to -1
                                           PixelCase{-100, 640, -6}, // -6.4
                                           PixelCase{32767, 1280, 4194}, PixelCase{0, 800, 0}));

// Bar height and usable height must add up to the full screen height in each mode of the table.
TEST(Geometry, MenuBarLineIsTextHeightPlusFourAndAlwaysReserved) {
    for (const auto& m : common::DISPLAY_MODES) {
        EXPECT_EQ(menu_bar_height(m), m.text_height + 4);
        EXPECT_EQ(usable_height(m), m.height - m.text_height - 4);
    }
}

Panel panel_with_gauge_and_graph() {
    Panel p;
    p.left = 5000;
    p.top = -1;
    p.width = 5000;
    p.height = 10000;
    Control gauge;
    gauge.type = CONTROL_GAUGE;
    gauge.left = 10000;
    gauge.top = 10000;
    gauge.label_left = -100;
    gauge.label_top = 5000;
    GaugeBody gb;
    gb.bar_height = 10000;
    gb.bar_width = 313;
    gauge.body = gb;
    Control graph;
    graph.type = CONTROL_GRAPH;
    GraphBody g;
    g.plot_width = 10000;
    g.plot_height = 5000;
    graph.body = g;
    p.controls = {gauge, graph};
    return p;
}

// Positions scale by the dimension minus 1, so 10000 lands on the last pixel (639 or 456), while
// sizes scale by the full dimension, so 10000 fills it (640 or 457). Swapping the two puts a
// far-edge control one pixel off the panel area.
TEST(Conversion, PanelControlsGaugesAndGraphsBecomePixelsOnce) {
    Panel p = panel_with_gauge_and_graph();
    convert_panel_to_pixels(p, MODE_72);
    EXPECT_EQ(p.left, 320);   // 319.5 with the width minus 1
    EXPECT_EQ(p.top, -1);     // centred: kept
    EXPECT_EQ(p.width, 320);  // 5000 of 640
    EXPECT_EQ(p.height, 457); // 10000 of the usable height
    const Control& gauge = p.controls[0];
    EXPECT_EQ(gauge.left, 639);
    EXPECT_EQ(gauge.top, 456);
    // Only the panel's own negative position means centring; a negative label offset is converted
    // like any other value, -100 of 639 being -6.39.
    EXPECT_EQ(gauge.label_left, -6);
    EXPECT_EQ(gauge.label_top, 228); // 5000 of 456
    EXPECT_EQ(std::get<GaugeBody>(gauge.body).bar_height, 457);
    EXPECT_EQ(std::get<GaugeBody>(gauge.body).bar_width, 20);
    EXPECT_EQ(std::get<GraphBody>(p.controls[1].body).plot_width, 640);
    EXPECT_EQ(std::get<GraphBody>(p.controls[1].body).plot_height, 229); // 228.5
    EXPECT_TRUE(p.panel_flags & PANEL_IN_PIXELS);

    // The flag set by the first conversion makes a second one do nothing. Without it, the left
    // edge of 320 would be taken as a stored value again and shrink to 20.
    Panel again = p;
    convert_panel_to_pixels(again, MODE_72);
    EXPECT_EQ(again, p);
}

struct PlaceCase {
    int16_t left, top, width, height;
    int x, y, screen_y;
};
class Placement : public ::testing::TestWithParam<PlaceCase> {};

// Any negative position centres, not just -1: left -5 with width 700 gives (640 - 700) / 2 = -30.
// Halves are cut toward zero, so height 458 in 457 lines gives 0, not -1. The screen row is the
// panel row plus the 23 bar lines, as in 178 + 23 = 201.
TEST_P(Placement, NegativePositionsCentreTowardZero) {
    const PlaceCase& c = GetParam();
    Panel p;
    p.left = c.left;
    p.top = c.top;
    p.width = c.width;
    p.height = c.height;
    PanelPlacement at = place_panel(p, MODE_72);
    EXPECT_EQ(at.left, c.x);
    EXPECT_EQ(at.top, c.y);
    EXPECT_EQ(at.screen_top, c.screen_y);
}

INSTANTIATE_TEST_SUITE_P(Panels, Placement,
                         ::testing::Values(PlaceCase{-1, -1, 321, 100, 159, 178, 201},
                                           PlaceCase{10, 0, 100, 100, 10, 0, 23},
                                           PlaceCase{-5, 20, 700, 500, -30, 20, 43},
                                           PlaceCase{0, -1, 640, 458, 0, 0, 23}));

Choice choice() {
    return Choice{0, make_text("c"), make_value(1, VALUE_INT16)};
}

TEST(Reset, EveryTypeTakesItsDefault) {
    RingBody in_range;
    in_range.choices = {choice(), choice()};
    in_range.current = 0;
    in_range.default_index = 1;
    // With two choices the valid indices are 0 and 1, so a default of 2 points at nothing and the
    // reset must leave the current choice at 1.
    RingBody out_of_range = in_range;
    out_of_range.current = 1;
    out_of_range.default_index = 2;
    SelectorBody sel;
    sel.choices = {choice(), choice(), choice()};
    sel.default_index = 2;
    SwitchBody sw;
    sw.state = 0;
    sw.default_state = 1;
    LedBody led;
    led.state = 1;
    led.default_state = 0;
    ToggleBody toggle;
    toggle.default_state = 1;
    EntryBody blanked;
    // An entry with flag 0x01 comes out of the reset with 0x10 set. The other entry starts with
    // 0x10 set and must lose it and take its default value.
    blanked.entry_flags = 0x01;
    blanked.default_value = make_value(7, VALUE_INT16);
    EntryBody shown;
    shown.entry_flags = 0x10;
    shown.default_value = make_value(9, VALUE_INT16);
    GaugeBody gauge;
    gauge.default_value = make_value(3, VALUE_INT16);
    ListBody list;
    list.top_line = 4;
    list.selected_line = 2;
    TextBoxBody box;
    box.lines = {"old"};

    std::vector<ControlBody> bodies = {in_range, out_of_range, sel,   sw,   led, toggle,
                                       blanked,  shown,        gauge, list, box};
    // Each body travels through a Control because the reset works on whole controls. The type
    // field keeps its initial value, so the result has to follow from the kind of body held. The
    // indices checked below are the positions in the list above.
    for (ControlBody& b : bodies) {
        Control c;
        c.body = b;
        reset_control(c);
        b = c.body;
    }
    EXPECT_EQ(std::get<RingBody>(bodies[0]).current, 1);
    EXPECT_EQ(std::get<RingBody>(bodies[1]).current, 1); // kept as read
    EXPECT_EQ(std::get<SelectorBody>(bodies[2]).current, 2);
    EXPECT_EQ(std::get<SwitchBody>(bodies[3]).state, 1);
    EXPECT_EQ(std::get<LedBody>(bodies[4]).state, 0);
    EXPECT_EQ(std::get<ToggleBody>(bodies[5]).state, 1);
    EXPECT_EQ(std::get<EntryBody>(bodies[6]).entry_flags & 0x10, 0x10); // blank
    EXPECT_EQ(std::get<EntryBody>(bodies[7]).entry_flags & 0x10, 0);
    EXPECT_EQ(std::get<EntryBody>(bodies[7]).current_value, shown.default_value);
    EXPECT_EQ(std::get<GaugeBody>(bodies[8]).current_value, gauge.default_value);
    EXPECT_EQ(std::get<ListBody>(bodies[9]).top_line, 0);
    EXPECT_EQ(std::get<ListBody>(bodies[9]).selected_line, 0);
    EXPECT_TRUE(std::get<TextBoxBody>(bodies[10]).lines.empty());
}

// The cursor count matters for graphs alone; other types keep their initial body.
Control focus_control(int16_t type, uint8_t flags, int cursors = 0) {
    Control c;
    c.type = type;
    c.control_flags = flags;
    if (type == CONTROL_GRAPH) {
        GraphBody g;
        g.cursor_count = static_cast<uint8_t>(cursors);
        c.body = g;
    }
    return c;
}

struct FocusCase {
    const char* name;
    std::vector<Control> controls;
    int16_t expected;
};
// GoogleTest finds this overload through the type's namespace and prints the case name when a case
// fails.
void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}
class Focus : public ::testing::TestWithParam<FocusCase> {};

// The expected number is an index into the panel's controls, or -1 when none qualifies. In the
// second case 0 is disabled, 1 hidden and 2 an indicator, so 3 wins. A list box is accepted even
// as an indicator, and a graph needs at least one cursor.
TEST_P(Focus, FirstEnabledVisibleNonIndicatorControlTakesIt) {
    Panel p;
    p.controls = GetParam().controls;
    reset_panel(p);
    EXPECT_EQ(p.active_control, GetParam().expected);
}

constexpr uint8_t ENABLED = 0x01, INDICATOR = 0x02, EVENT = 0x04, HIDDEN = 0x10;

INSTANTIATE_TEST_SUITE_P(
    Panels, Focus,
    ::testing::Values(
        FocusCase{"empty", {}, -1},
        FocusCase{"skips disabled hidden and indicators",
                  {focus_control(CONTROL_RING, 0), focus_control(CONTROL_RING, ENABLED | HIDDEN),
                   focus_control(CONTROL_RING, ENABLED | INDICATOR),
                   focus_control(CONTROL_RING, ENABLED | EVENT)},
                  3},
        FocusCase{"indicator list box can take it",
                  {focus_control(CONTROL_TEXT, ENABLED | INDICATOR),
                   focus_control(CONTROL_LIST, ENABLED | INDICATOR)},
                  1},
        FocusCase{"graph only with cursors",
                  {focus_control(CONTROL_GRAPH, ENABLED | EVENT, 0),
                   focus_control(CONTROL_GRAPH, ENABLED | EVENT, 5)},
                  1},
        FocusCase{"none can", {focus_control(CONTROL_BUTTON, ENABLED | INDICATOR)}, -1}));

// The offset is extent * (i + 1) / (n + 1), cut to a whole pixel: 600 * 1 / 6 = 100, 600 * 5 / 6 =
// 500, and 101 / 2 = 50.
TEST(Cursors, CursorsSitEvenlyOnTheDiagonal) {
    EXPECT_EQ(cursor_offset(0, 5, 600), 100);
    EXPECT_EQ(cursor_offset(4, 5, 600), 500);
    EXPECT_EQ(cursor_offset(0, 1, 101), 50);
    GraphBody g;
    g.cursor_count = 200; // more than the record holds
    // The count comes from a byte that can reach 255, so it is capped at 10 before cursors are
    // walked.
    EXPECT_EQ(usable_cursor_count(g), 10);
}

} // namespace
