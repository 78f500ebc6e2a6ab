#pragma once
// The scale of one graph axis: the range in force (from the file or from the
// plotted data), the divisions, where grid lines and scale numbers go, and
// the texts of the scale numbers. Pure arithmetic, no drawing, so the rules
// are tested on their own.
//
// Positions along the axis are fractions: 0 at the axis minimum (left end of
// the x axis, bottom of the y axis), 1 at its maximum.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uir/model.h"

namespace ui {

// axis_flags bits (beside the record in uir/model.h).
using uir::AXIS_AUTO_DIGITS;
using uir::AXIS_AUTO_DIVISIONS;
using uir::AXIS_AUTOSCALE;
using uir::AXIS_EXPONENT_FORM;
using uir::AXIS_GRID;
using uir::AXIS_LOG;
using uir::AXIS_MINOR_TICKS;
using uir::AXIS_SCALE_NUMBERS;

// The span of the values plotted on an axis.
struct DataRange {
    double low = 0.0;
    double high = 0.0;
};

struct ScaleNumber;

struct AxisScale {
    uint16_t flags = 0;
    bool log = false;
    double minimum = 0.0; // the range in force, as values
    double maximum = 1.0;
    int divisions = 1;  // at least 1; a logarithmic axis: one per decade
    int label_step = 1; // a scale number at every n-th division
    int digits = 0;     // digits after the point of the scale numbers
    int exponent = 0;   // numbers are shown divided by 10 to this power
    bool exponent_form = false;
    // Scale numbers the program gave (ui_set_axis_labels), their `fraction`
    // holding the value; they replace the automatic numbers and the grid's
    // division lines. Owned by the graph's state; null for automatic ones.
    const std::vector<ScaleNumber>* given = nullptr;
};

// The scale of an axis as the file gives it, autoscaled to `data` when the
// axis asks for it and data is given. Never fails: a range that cannot be
// used (empty, reversed for a logarithm, not finite) is widened to one that
// can.
AxisScale compute_axis_scale(const uir::AxisRecord& axis, std::optional<DataRange> data);

// Where `value` lies along the axis (may be outside 0..1); NaN when it has
// no place there (zero or negative on a logarithmic axis, not finite).
double axis_fraction(const AxisScale& scale, double value);
// The value at a fraction of the axis.
double axis_value(const AxisScale& scale, double fraction);

// Fractions of the major division lines, 0 and 1 included.
std::vector<double> division_fractions(const AxisScale& scale);
// Fractions of all grid lines: the divisions and, on a logarithmic axis,
// the logarithms of 2 to 9 within each decade.
std::vector<double> grid_fractions(const AxisScale& scale);
// Fractions of the minor ticks: 5 per division (the division lines are not
// repeated).
std::vector<double> minor_tick_fractions(const AxisScale& scale);

struct ScaleNumber {
    double fraction = 0.0;
    std::string text;
};
// The scale numbers: at every label_step-th division, 0 included.
std::vector<ScaleNumber> scale_numbers(const AxisScale& scale);
// The text of one scale number.
std::string scale_number_text(const AxisScale& scale, double value);

// The lists above into `out` (emptied first): a caller that keeps `out`
// from one paint to the next allocates nothing once it is large enough.
void division_fractions(const AxisScale& scale, std::vector<double>& out);
void grid_fractions(const AxisScale& scale, std::vector<double>& out);
void minor_tick_fractions(const AxisScale& scale, std::vector<double>& out);
void scale_numbers(const AxisScale& scale, std::vector<ScaleNumber>& out);

} // namespace ui
