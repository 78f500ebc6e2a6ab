#pragma once
// Where everything of a report plot goes, as plain data: the frame of the
// trace, grid lines, tick marks, texts with their anchors and sizes, and the
// trace as a polyline, all in the plot's own units (pixels of a PNG, CSS
// pixels of an SVG, 1/96 inch on a PDF page). A renderer only draws it; it
// measures text only to honour an anchor. Standard library only, so that
// the maths is tested without any drawing library.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/waveform_reader.h"

namespace convert {

// Grid lines about ten apart over [low, high], each a 1, 2 or 5 times a
// power of ten from the next, and labels that share one SI prefix.
struct Axis {
    double low = 0.0;
    double high = 1.0;
    double step = 1.0; // between two grid lines: 1, 2 or 5 times a power of ten
    int exponent = 0;  // of the SI prefix every label uses
    int decimals = 0;  // of the labels after dividing by 10^exponent
};
Axis make_axis(double low, double high);
// The grid values of `a` from low to high, 0 exactly where one falls on it.
std::vector<double> axis_ticks(const Axis& a);
// A tick's label: the value over 10^exponent with the axis's decimals.
std::string axis_label(const Axis& a, double value);

// The volts the plot's vertical axis spans: the instrument's whole screen
// (counts 0 to 255), widened to any sample beyond it so that nothing is
// cut off.
void volts_span(const WaveformFileData& data, double& low, double& high);
// The seconds the horizontal axis spans: from the first to the last sample.
double record_seconds(const WaveformFileData& data);

struct PlotSize {
    int width = 1600;
    int height = 900;
};
inline constexpr int PLOT_SIZE_MIN = 200;
inline constexpr int PLOT_SIZE_MAX = 8000;
// "WIDTHxHEIGHT" in decimal digits, each PLOT_SIZE_MIN to PLOT_SIZE_MAX,
// or nullopt.
std::optional<PlotSize> parse_plot_size(std::string_view text);

// What the plot says about where the record came from.
struct PlotFacts {
    std::string file_name;            // shown as the title
    std::optional<std::time_t> taken; // the data file's modification time
};
// `t` as strftime's `format` writes it, in the local time zone or in UTC;
// "" when it cannot be told.
std::string time_text(std::time_t t, const char* format, bool utc);
// "2025-03-14 09:26:53" in the local time zone.
std::string plot_date_text(std::time_t t);

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};
struct PlotLine {
    PlotPoint from, to;
};
enum class TextAnchor : uint8_t { start, middle, end };
struct PlotText {
    PlotPoint at;     // of the baseline; for upright text, turned a quarter left about this point
    std::string text; // UTF-8
    double size = 0.0;
    TextAnchor anchor = TextAnchor::start;
    bool bold = false;
    bool upright = false; // read from bottom to top
};

struct PlotLayout {
    double width = 0.0;
    double height = 0.0;
    double line_width = 1.0;      // of the frame and tick marks; the grid is half, the trace twice
    PlotPoint area_min, area_max; // the frame of the trace; y grows downwards
    std::vector<PlotLine> grid;
    std::vector<PlotLine> ticks;
    std::vector<PlotText> texts;
    std::vector<PlotPoint> trace; // one point per sample, inside the frame
    // What the plot tells in words, a line each ("timebase: 2 µs/div"), for
    // readers that cannot see it.
    std::vector<std::string> summary;
};

// The whole plot of `data` at `size`: the trace on its grid, the axes in
// seconds and volts, the file name and date above it, and beside it the
// instrument's settings (timebase, sensitivity, sample rate) and the
// automatic measurements. Text sizes grow with the plot.
PlotLayout lay_out_plot(const WaveformFileData& data, const PlotFacts& facts, PlotSize size);

} // namespace convert
