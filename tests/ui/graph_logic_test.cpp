// Axis scales, graph layout, plot points and cursor geometry.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/cursor.h"
#include "platform/ui/graph_axis.h"
#include "platform/ui/graph_geometry.h"
#include "platform/ui/plot.h"

namespace ui {
namespace {

// Builds a record in which only these six fields are set and the rest keep their defaults. The
// flags come before the digits and the exponent, so a call that needs digits must pass flags too.
uir::AxisRecord axis(double lo, double hi, int divisions, uint16_t flags = 0, int digits = 0,
                     int exponent = 0) {
    uir::AxisRecord a;
    a.axis_minimum = lo;
    a.axis_maximum = hi;
    a.axis_divisions = static_cast<int16_t>(divisions);
    a.axis_flags = flags;
    a.axis_digits = static_cast<int16_t>(digits);
    a.axis_exponent = static_cast<int16_t>(exponent);
    return a;
}

// Places n from bit 7 of the axis flags upward, so it can be or-ed with the other flags:
// step_bits(2) is 256 and asks for a number at every second division.
constexpr uint16_t step_bits(int n) {
    return static_cast<uint16_t>(n << 7);
}

// ---------------------------------------------------------------------------

struct AutoscaleCase {
    // Also becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    double data_low, data_high;
    int divisions;
    uint16_t flags;
    double want_min, want_max;
    int want_divisions;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct. It must stay in the namespace of the type.
void PrintTo(const AutoscaleCase& c, std::ostream* os) {
    *os << c.name;
}

class Autoscale : public ::testing::TestWithParam<AutoscaleCase> {};

// The file range of -7 to 7 is the expected result of no row, so a scale that simply kept it would
// fail. The last two checks hold for any row: rounding to nice steps may widen the range but must
// not cut off data.
TEST_P(Autoscale, RangeFollowsPlottedDataOnNiceSteps) {
    const auto& c = GetParam();
    const AxisScale s =
        compute_axis_scale(axis(-7, 7, c.divisions, c.flags), DataRange{c.data_low, c.data_high});
    EXPECT_DOUBLE_EQ(s.minimum, c.want_min);
    EXPECT_DOUBLE_EQ(s.maximum, c.want_max);
    EXPECT_EQ(s.divisions, c.want_divisions);
    EXPECT_LE(s.minimum, c.data_low);
    EXPECT_GE(s.maximum, c.data_high);
}

// The step is the data span over the divisions, rounded up to a nice number. 3 to 97 over 10 gives
// 9.4, so 10. 0 to 255 gives 25.5, so 50: with fixed divisions the axis runs on to 500, with
// automatic ones it stops at 300, the first multiple above the data, and has 6. Flat data has no
// span to divide, so it is widened first, 5 to 4.5 and 5.5, and 0 to -1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Autoscale,
    ::testing::Values(AutoscaleCase{"TensFitTenDivisions", 3, 97, 10, AXIS_AUTOSCALE, 0, 100, 10},
                      AutoscaleCase{"FixedDivisionsGrowTheStep", 0, 255, 10, AXIS_AUTOSCALE, 0, 500,
                                    10},
                      AutoscaleCase{"AutoDivisionsTrimTheRange", 0, 255, 10,
                                    AXIS_AUTOSCALE | AXIS_AUTO_DIVISIONS, 0, 300, 6},
                      AutoscaleCase{"NegativeData", -1.3, 0.4, 4,
                                    AXIS_AUTOSCALE | AXIS_AUTO_DIVISIONS, -1.5, 0.5, 4},
                      AutoscaleCase{"FlatDataIsWidened", 5, 5, 2, AXIS_AUTOSCALE, 4.5, 5.5, 2},
                      AutoscaleCase{"FlatZeroIsWidened", 0, 0, 2, AXIS_AUTOSCALE, -1, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The data range is passed but must have no effect, since the autoscale flag is not set.
TEST(AxisScale, WithoutAutoscaleTheFileRangeStays) {
    const AxisScale s = compute_axis_scale(axis(-7, 7, 7), DataRange{0, 1000});
    EXPECT_DOUBLE_EQ(s.minimum, -7);
    EXPECT_DOUBLE_EQ(s.maximum, 7);
    EXPECT_EQ(s.divisions, 7);
}

// An empty optional stands for a graph with no plots; there is nothing to scale to, so the flag
// alone must not change the range.
TEST(AxisScale, AutoscaleWithoutPlotsKeepsTheFileRange) {
    const AxisScale s = compute_axis_scale(axis(2, 4, 2, AXIS_AUTOSCALE), std::nullopt);
    EXPECT_DOUBLE_EQ(s.minimum, 2);
    EXPECT_DOUBLE_EQ(s.maximum, 4);
}

// Equal ends would make a fraction along the axis divide by zero, and a log axis cannot take the
// logarithm of -5 or 0. Only the order and sign of the repaired ends are checked, not their exact
// values; a division count of 0 becomes 1.
TEST(AxisScale, UnusableRangesAreWidened) {
    const AxisScale empty = compute_axis_scale(axis(3, 3, 0), std::nullopt);
    EXPECT_LT(empty.minimum, empty.maximum);
    EXPECT_EQ(empty.divisions, 1);
    const AxisScale log = compute_axis_scale(axis(-5, 0, 1, AXIS_LOG), std::nullopt);
    EXPECT_GT(log.minimum, 0.0);
    EXPECT_GT(log.maximum, log.minimum);
}

// 300 lies beyond the axis and has the fraction 350 / 200 = 1.75. The round trip therefore holds
// only while neither function clamps to the range 0 to 1.
TEST(AxisScale, LinearFractionsAndValuesAreInverse) {
    const AxisScale s = compute_axis_scale(axis(-50, 150, 4), std::nullopt);
    for (double v : {-50.0, 0.0, 25.0, 150.0, 300.0}) {
        EXPECT_DOUBLE_EQ(axis_value(s, axis_fraction(s, v)), v);
    }
    EXPECT_DOUBLE_EQ(axis_fraction(s, -50), 0.0);
    EXPECT_DOUBLE_EQ(axis_fraction(s, 150), 1.0);
    EXPECT_DOUBLE_EQ(axis_fraction(s, 0), 0.25);
}

TEST(AxisScale, LogAxisSpansWholeDecadesWithGridAtTwoToNine) {
    // The range 3 to 70 grows outward to the powers of ten 1 and 100. The 5 divisions asked for
    // are dropped in favour of one per decade.
    const AxisScale s = compute_axis_scale(axis(3, 70, 5, AXIS_LOG | AXIS_GRID), std::nullopt);
    EXPECT_DOUBLE_EQ(s.minimum, 1);
    EXPECT_DOUBLE_EQ(s.maximum, 100);
    EXPECT_EQ(s.divisions, 2);
    EXPECT_DOUBLE_EQ(axis_fraction(s, 10), 0.5);
    // Zero has no place on a log axis. NaN compares unequal even to itself, so callers must test
    // for it with isnan, as here.
    EXPECT_TRUE(std::isnan(axis_fraction(s, 0)));
    const auto grid = grid_fractions(s);
    // Three decade lines, at 1, 10 and 100, and eight lines at 2 to 9 in each of the two decades
    // make 19. The size is asserted first because the loop below indexes grid by the length of
    // want.
    ASSERT_EQ(grid.size(), 3u + 2u * 8u);
    std::vector<double> want;
    for (int decade = 0; decade < 2; ++decade) {
        for (int m = 1; m <= 9; ++m) {
            // For m = 1 the logarithm is 0, which gives the decade line itself. The line at 20 is
            // decade 1 with m = 2: (1 + 0.301) / 2 = 0.651.
            want.push_back((decade + std::log10(m)) / 2);
        }
    }
    // The loop stops at 9 in the last decade, so the closing line at 100 is added by hand.
    want.push_back(1.0);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(grid[i], want[i], 1e-12) << i;
    }
}

// Two divisions of five parts give steps of 0.1. The division lines at 0, 0.5 and 1 are left out,
// which leaves four ticks in each division; index 4 is thus the first tick of the second one, at
// 0.6.
TEST(AxisScale, MinorTicksAreFivePerDivision) {
    const AxisScale s = compute_axis_scale(axis(0, 10, 2), std::nullopt);
    const auto ticks = minor_tick_fractions(s);
    ASSERT_EQ(ticks.size(), 8u);
    EXPECT_DOUBLE_EQ(ticks[0], 0.1);
    EXPECT_DOUBLE_EQ(ticks[4], 0.6);
}

struct NumbersCase {
    const char* name;
    uir::AxisRecord axis;
    // Listed from the low end of the axis to the high end; the comparison depends on the order.
    std::vector<std::string> want;
};

void PrintTo(const NumbersCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleNumbers : public ::testing::TestWithParam<NumbersCase> {};

// scale_numbers sees only the computed scale, so compute_axis_scale has to carry the number step,
// digits, exponent and format flags over from the record.
TEST_P(ScaleNumbers, TextsAtEveryNthDivision) {
    const AxisScale s = compute_axis_scale(GetParam().axis, std::nullopt);
    std::vector<std::string> texts;
    for (const auto& n : scale_numbers(s)) {
        texts.push_back(n.text);
    }
    EXPECT_EQ(texts, GetParam().want);
}

// An exponent of 2 divides by 100 before printing, so -100 reads "-1.0". Automatic digits override
// the 9 in the record: steps of 0.25 need two decimals. The log row asks for 1 division but gets
// one per decade, hence four numbers. In the last row -0.4 rounds to zero at no decimals, and its
// minus sign must go.
INSTANTIATE_TEST_SUITE_P(
    Table, ScaleNumbers,
    ::testing::Values(
        NumbersCase{"EverySecond",
                    axis(0, 500, 10, step_bits(2)),
                    {"0", "100", "200", "300", "400", "500"}},
        NumbersCase{"StepZeroTakenAsOne", axis(0, 2, 2, 0), {"0", "1", "2"}},
        NumbersCase{
            "DigitsAndExponent", axis(-100, 100, 2, step_bits(1), 1, 2), {"-1.0", "0.0", "1.0"}},
        NumbersCase{"ExponentForm",
                    axis(0, 2000, 2, step_bits(1) | AXIS_EXPONENT_FORM, 1),
                    {"0.0e+00", "1.0e+03", "2.0e+03"}},
        NumbersCase{"AutomaticDigits",
                    axis(0, 1, 4, step_bits(1) | AXIS_AUTO_DIGITS, 9),
                    {"0.00", "0.25", "0.50", "0.75", "1.00"}},
        NumbersCase{
            "LogDecades", axis(1, 1000, 1, step_bits(1) | AXIS_LOG), {"1", "10", "100", "1000"}},
        NumbersCase{"NoNegativeZero", axis(-0.4, 0.4, 2, step_bits(1), 0), {"0", "0", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TextMetrics fixed_metrics() {
    // Each font is 10 pixels high and each byte of text 6 wide, so "100" measures 18 pixels and
    // the layouts below do not depend on installed fonts.
    return {[](uir::FontNumber) { return 10; },
            [](uir::FontNumber, std::string_view t) { return static_cast<int>(t.size()) * 6; }};
}

TEST(GraphLayout, PlotAreaOnlyFillsTheBodyInsideItsFrameAndDividesEvenly) {
    uir::GraphBody body;
    body.graph_flags = GRAPH_PLOT_AREA_ONLY | (1u << 2); // flat frame
    const AxisScale x = compute_axis_scale(axis(0, 10, 10), std::nullopt);
    const AxisScale y = compute_axis_scale(axis(0, 10, 4), std::nullopt);
    const Rect r{100, 50, 100 + 215, 50 + 110};
    const GraphGeometry g = layout_graph(body, r, x, y, fixed_metrics());
    EXPECT_EQ(g.area_frame, GraphFrame::flat);
    EXPECT_EQ(g.area.left, 101);
    EXPECT_EQ(g.area.top, 51);
    // 213 pixels inside: span 212 narrowed to 210; 108 inside: span 107 to 104.
    EXPECT_EQ(g.area.width(), 211);
    EXPECT_EQ(g.area.height(), 105);
    EXPECT_EQ(g.frame.left, 100);
    // The frame follows the narrowed plot area, not the given rectangle: the area ends at 101 +
    // 211 = 312 and the frame at 313, although the rectangle reaches 315. Right and bottom edges
    // are exclusive.
    EXPECT_EQ(g.frame.right, g.area.right + 1);
    EXPECT_TRUE(g.title.empty());
}

TEST(GraphLayout, TitleNamesAndScaleNumbersTakeRoomOutsideThePlotArea) {
    uir::GraphBody body;
    body.graph_title = uir::make_text("Wave");
    body.x_axis.axis_name = uir::make_text("t");
    body.y_axis.axis_name = uir::make_text("V");
    const AxisScale x =
        compute_axis_scale(axis(0, 500, 10, AXIS_SCALE_NUMBERS | step_bits(1)), std::nullopt);
    const AxisScale y =
        compute_axis_scale(axis(0, 250, 5, AXIS_SCALE_NUMBERS | step_bits(1)), std::nullopt);
    const Rect r{0, 0, 400, 300};
    const GraphGeometry g = layout_graph(body, r, x, y, fixed_metrics());
    // Same rectangle and same scales but no title or names, so differences from g come from those
    // texts alone.
    const GraphGeometry bare = layout_graph(uir::GraphBody{}, r, x, y, fixed_metrics());
    // The title takes its font height plus 5; without a title 10 pixels.
    EXPECT_EQ(g.title.height(), 15);
    EXPECT_GT(g.area.top, g.title.bottom);
    // The title may move the area down by less than its own 15 pixels, because a graph without a
    // title already keeps some room at the top.
    EXPECT_LT(g.area.top, bare.area.top + 15);
    EXPECT_GE(g.area.left, g.y_name.right);
    EXPECT_LE(g.area.bottom, g.x_name.top);
    // The first and last division lines both lie on pixels of the area, so the span to divide is
    // one less than the width. An even split puts each division line on a whole pixel.
    EXPECT_EQ((g.area.width() - 1) % 10, 0);
    EXPECT_EQ((g.area.height() - 1) % 5, 0);
    EXPECT_GT(bare.area.width(), g.area.width());
}

TEST(GraphLayout, AxisEndsLieOnTheFirstAndLastPixels) {
    uir::GraphBody body;
    body.graph_flags = GRAPH_PLOT_AREA_ONLY;
    const AxisScale x = compute_axis_scale(axis(-1, 1, 2), std::nullopt);
    const AxisScale y = compute_axis_scale(axis(0, 100, 2), std::nullopt);
    const GraphGeometry g = layout_graph(body, Rect{0, 0, 105, 55}, x, y, fixed_metrics());
    // Edges are exclusive, so the high end of x falls on right - 1. Pixel rows count downward, so
    // the low end of y is at the bottom.
    EXPECT_DOUBLE_EQ(x_to_pixel(g, x, -1), g.area.left);
    EXPECT_DOUBLE_EQ(x_to_pixel(g, x, 1), g.area.right - 1);
    EXPECT_DOUBLE_EQ(y_to_pixel(g, y, 0), g.area.bottom - 1);
    EXPECT_DOUBLE_EQ(y_to_pixel(g, y, 100), g.area.top);
    // The conversion to pixels returns a fraction of a pixel and not a rounded one; otherwise the
    // way back could not restore 0.5 or 37.
    EXPECT_DOUBLE_EQ(pixel_to_x(g, x, x_to_pixel(g, x, 0.5)), 0.5);
    EXPECT_DOUBLE_EQ(pixel_to_y(g, y, y_to_pixel(g, y, 37)), 37);
}

// ---------------------------------------------------------------------------

struct PlotCase {
    const char* name;
    int16_t type;
    std::vector<uint8_t> bytes; // little-endian samples
    double gain, offset, x0, dx;
    // One pair of x and y for each sample. The test takes its sample count from the length of this
    // list, so bytes must hold at least that many samples.
    std::vector<std::pair<double, double>> want;
};

void PrintTo(const PlotCase& c, std::ostream* os) {
    *os << c.name;
}

// Low byte first, with negative values in two's complement: -3 is 0xFFFD and yields FD, FF.
std::vector<uint8_t> le16(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> out;
    for (int16_t s : v) {
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}
std::vector<uint8_t> le32(std::initializer_list<int32_t> v) {
    std::vector<uint8_t> out;
    for (int32_t s : v) {
        for (int b = 0; b < 4; ++b) {
            // The cast to unsigned comes before the shift so that the sign does not enter into it:
            // -100000 is 0xFFFE7960 and yields 60, 79, FE, FF.
            out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(s) >> (8 * b)) & 0xFF));
        }
    }
    return out;
}
std::vector<uint8_t> reals(std::initializer_list<double> v) {
    std::vector<uint8_t> out(v.size() * 8);
    size_t i = 0;
    for (double d : v) {
        // Copies the eight bytes of the double as they lie in memory, so the byte order is that of
        // the machine.
        std::memcpy(out.data() + 8 * i++, &d, 8);
    }
    return out;
}

class PlotPoints : public ::testing::TestWithParam<PlotCase> {};

TEST_P(PlotPoints, PointIAtInitialXPlusIIncrementAndSampleTimesGainPlusOffset) {
    const auto& c = GetParam();
    const int count = static_cast<int>(c.want.size());
    auto plot =
        make_plot(c.bytes.data(), count, c.type, c.gain, c.offset, c.x0, c.dx, 0, 11, 1, 10, true);
    // Stops the test here on a refusal, since the loop dereferences the optional.
    ASSERT_TRUE(plot.has_value());
    for (int i = 0; i < count; ++i) {
        EXPECT_DOUBLE_EQ(plot->x(i), c.want[static_cast<size_t>(i)].first) << i;
        EXPECT_DOUBLE_EQ(plot->y(i), c.want[static_cast<size_t>(i)].second) << i;
    }
    EXPECT_EQ(plot->colour, common::plain_colour(10));
}

INSTANTIATE_TEST_SUITE_P(Table, PlotPoints,
                         ::testing::Values(PlotCase{"Int16",
                                                    SAMPLE_INT16,
                                                    le16({-3, 0, 200}),
                                                    2.0,
                                                    1.0,
                                                    10.0,
                                                    0.5,
                                                    {{10.0, -5.0}, {10.5, 1.0}, {11.0, 401.0}}},
                                           PlotCase{"Uint8",
                                                    SAMPLE_UINT8,
                                                    {0, 128, 255},
                                                    1.0,
                                                    -128.0,
                                                    0.0,
                                                    1.0,
                                                    {{0.0, -128.0}, {1.0, 0.0}, {2.0, 127.0}}},
                                           PlotCase{"Int32",
                                                    SAMPLE_INT32,
                                                    le32({-100000, 70000}),
                                                    0.001,
                                                    0.0,
                                                    -1.0,
                                                    -2.0,
                                                    {{-1.0, -100.0}, {-3.0, 70.0}}},
                                           PlotCase{"Real",
                                                    SAMPLE_REAL64,
                                                    reals({0.25, -1.5}),
                                                    4.0,
                                                    0.5,
                                                    3.0,
                                                    0.25,
                                                    {{3.0, 1.5}, {3.25, -5.5}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call differs in one argument from a call that succeeds in the next test: a count of zero, a
// negative count, an unknown sample type, a null pointer, and a colour index past 255.
TEST(Plot, RefusesWhatCannotBePlotted) {
    const int16_t s[2] = {1, 2};
    EXPECT_FALSE(make_plot(s, 0, SAMPLE_INT16, 1, 0, 0, 1, 0, 0, 0, 1, false));
    EXPECT_FALSE(make_plot(s, -1, SAMPLE_INT16, 1, 0, 0, 1, 0, 0, 0, 1, false));
    EXPECT_FALSE(make_plot(s, 2, 9, 1, 0, 0, 1, 0, 0, 0, 1, false));
    EXPECT_FALSE(make_plot(nullptr, 2, SAMPLE_INT16, 1, 0, 0, 1, 0, 0, 0, 1, false));
    EXPECT_FALSE(make_plot(s, 2, SAMPLE_INT16, 1, 0, 0, 1, 0, 0, 0, 256, false));
}

TEST(Plot, OwnCopyIsKeptOnlyWhenAsked) {
    int16_t s[2] = {5, 6};
    auto copy = make_plot(s, 2, SAMPLE_INT16, 1, 0, 0, 1, 0, 0, 0, 1, true);
    // Without its own copy the plot reads the caller's array at each access, so that array must
    // outlive the plot; the change to s[1] below shows through.
    auto shared = make_plot(s, 2, SAMPLE_INT16, 1, 0, 0, 1, 0, 0, 0, 1, false);
    ASSERT_TRUE(copy && shared);
    s[1] = 60;
    EXPECT_DOUBLE_EQ(copy->y(1), 6.0);
    EXPECT_DOUBLE_EQ(shared->y(1), 60.0);
    // A moved plot must still reach its own samples, which matters because plots are kept in
    // vectors that move their elements when they grow.
    const Plot moved = std::move(*copy);
    EXPECT_DOUBLE_EQ(moved.y(0), 5.0);
}

TEST(Plot, IdentifiersWrapAndSkipThoseInUse) {
    std::vector<Plot> plots(3);
    plots[0].id = 1;
    plots[1].id = 2;
    plots[2].id = 32767;
    // The search starts one above the last identifier given out. After 32766 it finds 32767 taken,
    // wraps to 1, passes 1 and 2, and settles on 3. The wrap goes to 1, not 0, and comes before
    // the 16-bit value could overflow.
    EXPECT_EQ(next_plot_id(0, plots), 3);
    EXPECT_EQ(next_plot_id(5, plots), 6);
    EXPECT_EQ(next_plot_id(32766, plots), 3);
    EXPECT_EQ(next_plot_id(32767, {}), 1);
}

TEST(Plot, RangesCoverAllPoints) {
    const int16_t s[3] = {4, -2, 9};
    // With an increment of -1 the points lie at x = 5, 4, 3, so the low end comes from the last
    // point; the lowest y is in the middle. Neither range can be read off the first and last
    // points in order.
    auto p = make_plot(s, 3, SAMPLE_INT16, 1, 0, 5, -1, 0, 0, 0, 1, false);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x_range().low, 3);
    EXPECT_DOUBLE_EQ(p->x_range().high, 5);
    EXPECT_DOUBLE_EQ(p->y_range().low, -2);
    EXPECT_DOUBLE_EQ(p->y_range().high, 9);
}

// ---------------------------------------------------------------------------

TEST(Cursor, FiveCursorsSitAtSixthsOfTheDiagonal) {
    const Rect area{40, 20, 40 + 601, 20 + 301}; // spans 600 and 300
    for (int i = 0; i < 5; ++i) {
        // Cursor i of n sits at (i + 1) / (n + 1) of each span, so none falls on a corner: the
        // first of five is at 600 / 6 = 100 columns and 300 / 6 = 50 rows from the top left.
        EXPECT_EQ(diagonal_position(area, i, 5),
                  (PixelPoint{40 + 100 * (i + 1), 20 + 50 * (i + 1)}))
            << i;
    }
    // Spans that do not divide evenly round half up.
    const Rect odd{0, 0, 8, 5}; // spans 7 and 4: 7/3 = 2.33, 14/3 = 4.67; 4/3, 8/3
    EXPECT_EQ(diagonal_position(odd, 0, 2), (PixelPoint{2, 1}));
    EXPECT_EQ(diagonal_position(odd, 1, 2), (PixelPoint{5, 3}));
}

struct CrosshairCase {
    const char* name;
    int16_t crosshair;
    int16_t point_style;
    PixelPoint at;
    // Each segment is x1, y1, x2, y2 with both ends included. The order counts in the comparison:
    // vertical parts before horizontal ones, upper before lower, left before right.
    std::vector<Segment> want;
};

void PrintTo(const CrosshairCase& c, std::ostream* os) {
    *os << c.name;
}

class Crosshair : public ::testing::TestWithParam<CrosshairCase> {};

TEST_P(Crosshair, LinesOfEachStyle) {
    const Rect area{10, 10, 111, 61}; // columns 10..110, rows 10..60
    const auto& c = GetParam();
    EXPECT_EQ(crosshair_segments(area, c.at, c.crosshair, c.point_style), c.want);
}

// Point style 11 lets the lines run through the point; styles 0 and 4 leave rows 28 to 32 free
// around row 30. The short cross at (105, 12) would span rows 2 to 22 and columns 95 to 115, and
// is cut to 10 and 110 at the edges. With the point at column 200 the vertical line misses the
// area and is dropped, while row 30 still crosses it.
INSTANTIATE_TEST_SUITE_P(
    Table, Crosshair,
    ::testing::Values(
        CrosshairCase{"FullStopsThreeShort",
                      CROSSHAIR_FULL,
                      0,
                      {50, 30},
                      {{50, 10, 50, 27}, {50, 33, 50, 60}, {10, 30, 47, 30}, {53, 30, 110, 30}}},
        CrosshairCase{"FullThroughWithStyle11",
                      CROSSHAIR_FULL,
                      11,
                      {50, 30},
                      {{50, 10, 50, 60}, {10, 30, 110, 30}}},
        CrosshairCase{
            "VerticalOnly", CROSSHAIR_VERTICAL, 4, {50, 30}, {{50, 10, 50, 27}, {50, 33, 50, 60}}},
        CrosshairCase{"HorizontalOnly", CROSSHAIR_HORIZONTAL, 11, {50, 30}, {{10, 30, 110, 30}}},
        CrosshairCase{"None", CROSSHAIR_NONE, 0, {50, 30}, {}},
        CrosshairCase{"ShortTenEachWay",
                      CROSSHAIR_SHORT,
                      0,
                      {50, 30},
                      {{50, 20, 50, 27}, {50, 33, 50, 40}, {40, 30, 47, 30}, {53, 30, 60, 30}}},
        CrosshairCase{"ShortThroughClippedAtTheEdge",
                      CROSSHAIR_SHORT,
                      11,
                      {105, 12},
                      {{105, 10, 105, 22}, {95, 12, 110, 12}}},
        CrosshairCase{"PointOutsideDrawsOnlyTheLineThatCrosses",
                      CROSSHAIR_FULL,
                      11,
                      {200, 30},
                      {{10, 30, 110, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cursor, AttributesAreCheckedAndRefusalsChangeNothing) {
    Cursor c;
    c.record.crosshair_style = CROSSHAIR_NONE;
    struct Row {
        int16_t attribute, value, result;
    };
    // The first five rows name a known attribute with a value just outside what it takes; the last
    // names an unknown attribute, which has its own error code.
    for (const Row& r :
         {Row{CURSOR_ATTR_CROSSHAIR_STYLE, 5, UI_ERR_VALUE},
          Row{CURSOR_ATTR_CROSSHAIR_STYLE, -1, UI_ERR_VALUE},
          Row{CURSOR_ATTR_POINT_STYLE, 12, UI_ERR_VALUE}, Row{CURSOR_ATTR_MODE, 2, UI_ERR_VALUE},
          Row{CURSOR_ATTR_COLOUR, 256, UI_ERR_VALUE}, Row{7, 0, UI_ERR_ATTRIBUTE}}) {
        // Taken anew for each row, so a change is reported at the row that caused it.
        const Cursor before = c;
        EXPECT_EQ(set_cursor_attribute(c, r.attribute, r.value), r.result) << r.attribute;
        EXPECT_EQ(c.record, before.record);
    }
    EXPECT_EQ(set_cursor_attribute(c, CURSOR_ATTR_CROSSHAIR_STYLE, CROSSHAIR_SHORT), 0);
    EXPECT_EQ(c.record.crosshair_style, CROSSHAIR_SHORT);
    EXPECT_EQ(set_cursor_attribute(c, CURSOR_ATTR_COLOUR, 12), 0);
    // The record keeps the converted colour, not the index that was passed in.
    EXPECT_EQ(c.record.cursor_colour, common::plain_colour(12));
    EXPECT_EQ(set_cursor_attribute(c, CURSOR_ATTR_POINT_STYLE, 11), 0);
    EXPECT_EQ(c.record.point_style, 11);
}

TEST(Cursor, SnapsToTheNearestPointOfAnyPlotInPixels) {
    uir::GraphBody body;
    body.graph_flags = GRAPH_PLOT_AREA_ONLY;
    const AxisScale x = compute_axis_scale(axis(0, 10, 10), std::nullopt);
    const AxisScale y = compute_axis_scale(axis(0, 1000, 10), std::nullopt);
    const GraphGeometry g = layout_graph(body, Rect{0, 0, 105, 105}, x, y, fixed_metrics());
    const int16_t a[1] = {300};
    const int16_t b[2] = {900, 200};
    std::vector<Plot> plots;
    // These plots share the arrays a and b, which must stay alive as long as the vector. The first
    // has its one point at (9, 300), the second has (0, 900) and (5, 200).
    plots.push_back(*make_plot(a, 1, SAMPLE_INT16, 1, 0, 9, 1, 0, 0, 0, 1, false));
    plots.back().id = 1;
    plots.push_back(*make_plot(b, 2, SAMPLE_INT16, 1, 0, 0, 5, 0, 0, 0, 1, false));
    plots.back().id = 2;
    // From (9, 200): (5, 200) is nearer in graph units, (9, 300) on the
    // screen (10 pixels against 40): the screen decides.
    const auto n = nearest_plot_point(plots, g, x, y, x_to_pixel(g, x, 9.0), y_to_pixel(g, y, 200));
    ASSERT_TRUE(n.found);
    EXPECT_EQ(n.plot_id, 1);
    // The index counts within the plot named by plot_id, not across all plots. The x and y
    // returned with it are in graph units, although the search measures in pixels.
    EXPECT_EQ(n.index, 0);
    EXPECT_DOUBLE_EQ(n.x, 9);
    EXPECT_DOUBLE_EQ(n.y, 300);
    // With no plots there is no nearest point, so callers must look at found before they use the
    // other fields.
    EXPECT_FALSE(nearest_plot_point({}, g, x, y, 0, 0).found);
}

} // namespace
} // namespace ui
