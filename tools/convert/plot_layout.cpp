// The report plot's layout. Every distance is a multiple of one text size,
// `em`, taken from the plot's size, so a larger plot is the same picture
// drawn finer.

#include "tools/convert/plot_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "scope/scope_status.h"
#include "tools/convert/convert.h"

namespace convert {

namespace {

// Turns a waveform record into lines, texts and trace points that a renderer can draw as they
// stand. lay_out_plot fixes the text size, builds both axes, derives the frame from the room their
// labels need, and only then places grid, labels, side panel and trace. Both axes come from
// make_axis, and the tick, label and coordinate functions rely on the positive step and the
// non-empty range it sets up. Positions are in plot units with y growing downwards, so a higher
// voltage gets a smaller y.
constexpr int TARGET_DIVISIONS = 10;

// The text size: about 50 lines in the height, 88 in the width, whichever
// is fewer, so that a wide or a tall plot still has room for its texts.
constexpr double LINES_IN_HEIGHT = 50.0;
constexpr double LINES_IN_WIDTH = 88.0;
// Below 528 units of width or 300 of height the text stops shrinking, and every distance in em
// with it; the frame alone then gives up the room.
constexpr double SMALLEST_EM = 6.0;

// Distances in em.
constexpr double MARGIN = 1.2;
constexpr double TITLE_SIZE = 1.3;
constexpr double LABEL_SIZE = 0.9;
constexpr double TICK_LENGTH = 0.4;
constexpr double LABEL_GAP = 0.4;
// A digit's width in DejaVu Sans, a little more than most other faces'.
constexpr double DIGIT_WIDTH = 0.64;
// Holds the 0.5 em that lay_out_axes leaves between labels and title plus about one em of turned
// text, so the two values have to change together.
constexpr double VOLTS_TITLE_ROOM = 1.6;
constexpr double PANEL_WIDTH = 14.0;
constexpr double PANEL_GAP = 1.5;
constexpr double ROW_HEIGHT = 1.5;

// "5.000 µs" as "5 µs", "66.70 mV" as "66.7 mV": the settings are 1-2-5
// steps, which read best without trailing zeros.
std::string short_si(double value, const char* unit) {
    std::string s = analysis::format_si(value, unit);
    const std::size_t space = s.find(' ');
    const std::size_t point = s.find('.');
    // Without a point ahead of the space there are no decimals to strip, and the zero of a text
    // like "50 mV" has to stay.
    if (point == std::string::npos || space == std::string::npos || point > space) {
        return s;
    }
    std::size_t end = space;
    // "5.000" loses three zeros and stops behind its point, "66.70" stops behind the 7.
    while (end > point + 1 && s[end - 1] == '0') {
        --end;
    }
    // Nothing is left after the point, so the point goes too: "5." becomes "5".
    if (end == point + 1) {
        end = point;
    }
    return s.substr(0, end) + s.substr(space);
}

// A cursor that fills the side panel downwards. heading and row move y first and then place their
// text, so y is the baseline of the latest row and calls have to come in reading order.
struct Panel {
    PlotLayout& out;
    double left = 0.0;
    double right = 0.0;
    double y = 0.0;
    double em = 0.0;

    void heading(const char* text) {
        y += ROW_HEIGHT * em;
        out.texts.push_back({{left, y}, text, em, TextAnchor::start, true, false});
    }
    // Name and value share a baseline, anchored at opposite edges. The same pair goes into the
    // summary, which keeps the words in step with the picture; headings are not repeated there.
    void row(const std::string& name, const std::string& value) {
        y += ROW_HEIGHT * em;
        out.texts.push_back({{left, y}, name, em, TextAnchor::start, false, false});
        out.texts.push_back({{right, y}, value, em, TextAnchor::end, false, false});
        out.summary.push_back(name + ": " + value);
    }
    void gap() { y += ROW_HEIGHT * em * 0.5; }
};

// Linear, with a.low on the frame's left edge and a.high on its right. Nothing is clamped, and the
// division needs high to differ from low, which make_axis ensures.
double to_x(const PlotLayout& l, const Axis& a, double t) {
    return l.area_min.x + (t - a.low) / (a.high - a.low) * (l.area_max.x - l.area_min.x);
}

// Measured up from the bottom edge, because y grows downwards: a.low lands on area_max.y and
// a.high on area_min.y.
double to_y(const PlotLayout& l, const Axis& a, double v) {
    return l.area_max.y - (v - a.low) / (a.high - a.low) * (l.area_max.y - l.area_min.y);
}

// The width of the widest volts label, so that the labels and the title
// beside them sit close to the frame.
double volts_label_width(const Axis& volts, double em) {
    std::size_t chars = 1;
    for (const double v : axis_ticks(volts)) {
        chars = std::max(chars, axis_label(volts, v).size());
    }
    // Sign and point count as full digits. At an em of 18, "-200" takes 4 * 0.64 * 0.9 * 18, about
    // 41.5 units.
    return static_cast<double>(chars) * DIGIT_WIDTH * LABEL_SIZE * em;
}

// Reads the frame from `l`, so area_min and area_max must be set before the call.
void lay_out_axes(PlotLayout& l, const Axis& time, const Axis& volts, double em) {
    const double label = LABEL_SIZE * em;
    for (const double t : axis_ticks(time)) {
        const double x = to_x(l, time, t);
        l.grid.push_back({{x, l.area_min.y}, {x, l.area_max.y}});
        l.ticks.push_back({{x, l.area_max.y}, {x, l.area_max.y + TICK_LENGTH * em}});
        // `at` is a baseline and the text stands above it, so one label height is added below the
        // tick and its gap.
        l.texts.push_back({{x, l.area_max.y + (TICK_LENGTH + LABEL_GAP) * em + label},
                           axis_label(time, t),
                           label,
                           TextAnchor::middle,
                           false,
                           false});
    }
    for (const double v : axis_ticks(volts)) {
        const double y = to_y(l, volts, v);
        l.grid.push_back({{l.area_min.x, y}, {l.area_max.x, y}});
        l.ticks.push_back({{l.area_min.x - TICK_LENGTH * em, y}, {l.area_min.x, y}});
        // Lowers the baseline by about half a digit's height, which centres the label on its grid
        // line.
        l.texts.push_back({{l.area_min.x - (TICK_LENGTH + LABEL_GAP) * em, y + 0.35 * label},
                           axis_label(volts, v),
                           label,
                           TextAnchor::end,
                           false,
                           false});
    }
    const analysis::MicroSign micro = analysis::MicroSign::utf8;
    // The baseline lies 1.6 em below that of the labels; lay_out_plot keeps 1.9 em free, which
    // leaves 0.3 em for descenders such as the bracket's.
    l.texts.push_back({{(l.area_min.x + l.area_max.x) / 2,
                        l.area_max.y + (TICK_LENGTH + LABEL_GAP) * em + label + 1.6 * em},
                       "Time (" + std::string(analysis::si_prefix(time.exponent, micro)) + "s)",
                       em,
                       TextAnchor::middle,
                       false,
                       false});
    l.texts.push_back(
        {{l.area_min.x - (TICK_LENGTH + LABEL_GAP) * em - volts_label_width(volts, em) - 0.5 * em,
          (l.area_min.y + l.area_max.y) / 2},
         "Volts (" + std::string(analysis::si_prefix(volts.exponent, micro)) + "V)",
         em,
         TextAnchor::middle,
         false,
         true});
}

} // namespace

Axis make_axis(double low, double high) {
    Axis a;
    // Also true for a NaN `high`. An empty range is widened upwards: 0 to 0 becomes 0 to 1, 3 to 3
    // becomes 3 to 6.
    if (!(high > low)) {
        high = low + (low == 0.0 ? 1.0 : std::abs(low));
    }
    a.low = low;
    a.high = high;
    const double raw = (high - low) / TARGET_DIVISIONS;
    // The power of ten at or below the raw step, so norm runs from 1 to just under 10. For -0.4 to
    // 0.4, raw is 0.08, magnitude 0.01 and norm 8, which is rounded up to a step of 0.1. Rounding
    // up keeps the axis to about ten steps.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    a.step = (norm <= 1.0 ? 1.0 : norm <= 2.0 ? 2.0 : norm <= 5.0 ? 5.0 : 10.0) * magnitude;
    const double largest = std::max(std::abs(low), std::abs(high));
    // Rounds down to a multiple of three, within -12 to 9. A largest value of 0.4 gives -3, so its
    // labels count in thousandths. The logarithm is finite because high > low rules out both ends
    // being 0.
    a.exponent = std::clamp(static_cast<int>(std::floor(std::log10(largest) / 3.0)) * 3, -12, 9);
    // The 1e-9 keeps a power of ten whose logarithm comes out a hair too low from gaining a
    // decimal. A step of 0.5 at exponent 0 needs one decimal, a step of 100 needs none.
    a.decimals = std::max(
        0, -static_cast<int>(std::floor(std::log10(a.step / std::pow(10.0, a.exponent)) + 1e-9)));
    return a;
}

std::vector<double> axis_ticks(const Axis& a) {
    std::vector<double> out;
    // The first multiple of the step at or above low; the tolerance keeps low itself when the
    // division lands just above a whole number.
    const double first = std::ceil(a.low / a.step - 1e-9) * a.step;
    for (int i = 0;; ++i) {
        // Computed from the index instead of by repeated adding, so rounding errors do not pile up
        // along the axis.
        const double t = first + i * a.step;
        if (t > a.high + a.step * 1e-9) {
            break;
        }
        // A tiny negative remainder would otherwise be printed as "-0".
        out.push_back(std::abs(t) < a.step * 1e-9 ? 0.0 : t);
    }
    return out;
}

std::string axis_label(const Axis& a, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", a.decimals, value / std::pow(10.0, a.exponent));
    return text;
}

void volts_span(const WaveformFileData& data, double& low, double& high) {
    // Starting from the full screen gives a small signal the same axis as a large one, and an
    // empty record still gets a range.
    low = analysis::sample_volts(0, data.vertical_scale);
    high = analysis::sample_volts(255, data.vertical_scale);
    for (std::size_t i = 0; i < data.samples.size(); ++i) {
        low = std::min(low, volts_of(data, i));
        high = std::max(high, volts_of(data, i));
    }
}

double record_seconds(const WaveformFileData& data) {
    const std::size_t n = data.samples.size();
    // n samples enclose n - 1 intervals, so 1000 samples at 1 µs span 999 µs. A single sample or
    // none counts as one interval, which gives the time axis a length.
    return n > 1 ? static_cast<double>(n - 1) * data.sampling_interval : data.sampling_interval;
}

std::optional<PlotSize> parse_plot_size(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    // The whole piece has to be a number: "800x600x2" fails because its height "600x2" stops at
    // the second x. Overflow is reported in r.ec, and the empty test comes before digits[0] is
    // read.
    const auto side = [](std::string_view digits, int& out) {
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return !digits.empty() && digits[0] != '-' && digits[0] != '+' && r.ec == std::errc{} &&
               r.ptr == digits.data() + digits.size() && out >= PLOT_SIZE_MIN &&
               out <= PLOT_SIZE_MAX;
    };
    PlotSize size;
    if (!side(text.substr(0, x), size.width) || !side(text.substr(x + 1), size.height)) {
        return std::nullopt;
    }
    return size;
}

std::string time_text(std::time_t t, const char* format, bool utc) {
    const std::tm* parts = utc ? std::gmtime(&t) : std::localtime(&t);
    char text[64];
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified.
    if (parts == nullptr || std::strftime(text, sizeof text, format, parts) == 0) {
        return "";
    }
    return text;
}

std::string plot_date_text(std::time_t t) {
    return time_text(t, "%Y-%m-%d %H:%M:%S", false);
}

PlotLayout lay_out_plot(const WaveformFileData& data, const PlotFacts& facts, PlotSize size) {
    PlotLayout l;
    l.width = size.width;
    l.height = size.height;
    // At 1600x900 the width allows 18.2 and the height 18, so em is 18 and line_width 1.5.
    const double em =
        std::max(SMALLEST_EM, std::min(l.width / LINES_IN_WIDTH, l.height / LINES_IN_HEIGHT));
    l.line_width = std::max(1.0, em / 12.0);
    const double margin = MARGIN * em;
    const double label = LABEL_SIZE * em;
    double v_low = 0.0;
    double v_high = 0.0;
    volts_span(data, v_low, v_high);
    const Axis time = make_axis(0.0, record_seconds(data));
    const Axis volts = make_axis(v_low, v_high);
    // The axes had to come first: the left edge depends on the widest volts label. From the left
    // this adds up margin, title, labels, gap and tick.
    l.area_min = {margin + VOLTS_TITLE_ROOM * em + volts_label_width(volts, em) +
                      (TICK_LENGTH + LABEL_GAP) * em,
                  margin + TITLE_SIZE * em + 1.2 * em};
    l.area_max = {l.width - margin - PANEL_WIDTH * em - PANEL_GAP * em,
                  l.height - margin - (TICK_LENGTH + LABEL_GAP) * em - label - 1.9 * em};
    lay_out_axes(l, time, volts, em);

    const double title_y = margin + TITLE_SIZE * em;
    l.texts.push_back({{l.area_min.x, title_y},
                       facts.file_name,
                       TITLE_SIZE * em,
                       TextAnchor::start,
                       true,
                       false});
    l.summary.push_back(facts.file_name);
    if (facts.taken) {
        l.summary.push_back(plot_date_text(*facts.taken));
        l.texts.push_back(
            {{l.area_max.x, title_y}, l.summary.back(), em, TextAnchor::end, false, false});
    }

    // The first heading moves down one row, so starting a row higher puts its baseline one em
    // below the frame's top edge.
    Panel panel{l, l.area_max.x + PANEL_GAP * em, l.width - margin,
                l.area_min.y - ROW_HEIGHT * em + em, em};
    panel.heading("Settings");
    // A division here is the instrument's own, not the distance between two grid lines of this
    // plot.
    panel.row("timebase", short_si(data.sampling_interval * SAMPLES_PER_DIVISION, "s") + "/div");
    panel.row("sensitivity", short_si(data.vertical_scale * COUNTS_PER_DIVISION, "V") + "/div");
    panel.row("sample rate", analysis::format_si(1.0 / data.sampling_interval, "Hz"));
    panel.row("samples", std::to_string(data.samples.size()));
    panel.gap();
    panel.heading("Measurements");
    const MeasurementRows rows = measurement_rows(data);
    for (const auto& r : rows.rows) {
        panel.row(r.name, r.value);
    }
    if (rows.clipped) {
        panel.gap();
        panel.row("clipped", "yes");
    }

    // Uses the times and volts that the axes were built from, so the first and last samples fall
    // on the frame's left and right edges when there are two or more.
    for (std::size_t i = 0; i < data.samples.size(); ++i) {
        l.trace.push_back({to_x(l, time, static_cast<double>(i) * data.sampling_interval),
                           to_y(l, volts, volts_of(data, i))});
    }
    return l;
}

} // namespace convert
