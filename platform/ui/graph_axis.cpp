/*
 * Builds an axis scale from a stored record and, when autoscaling, the range of the data, then
 * answers questions about it. compute_axis_scale() comes first: it settles limits, divisions,
 * digits and number form, and the other functions only read that result. Positions are fractions
 * of the axis, 0 at the minimum and 1 at the maximum, and axis_fraction() and axis_value() convert
 * between them and values. Grid and number lists come from the divisions unless the scale carries
 * given numbers, which replace them. The overloads taking a vector clear and refill it.
 */
#include "platform/ui/graph_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {
namespace {

// The smallest of 1, 2, 5 times a power of ten that is at least `raw`.
double nice_step(double raw) {
    // The negated comparison also catches NaN, so log10 below sees only positive finite values.
    if (!(raw > 0.0) || !std::isfinite(raw)) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // f lies between 1 and 10, and whatever exceeds 5 takes 10. For raw 0.37, power is 0.1, f is
    // 3.7, and the step is 0.5.
    double m = 10.0;
    if (f <= 1.0 + 1e-9) {
        m = 1.0;
    } else if (f <= 2.0 + 1e-9) {
        m = 2.0;
    } else if (f <= 5.0 + 1e-9) {
        m = 5.0;
    }
    return m * power;
}

// Expects a step that nice_step() made. The bounds 1.5 and 3.5 lie well between 1, 2 and 5, so
// rounding error in f cannot pick the wrong successor: 0.2 gives 0.5, 0.5 gives 1.
double next_nice_step(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double f = step / power;
    if (f < 1.5) {
        return 2.0 * power;
    }
    if (f < 3.5) {
        return 5.0 * power;
    }
    return 10.0 * power;
}

// Digits after the point that show `step` (and its multiples) exactly.
int digits_for_step(double step) {
    // Takes the first power of ten that makes the step whole, within a tolerance for binary
    // rounding: 0.25 becomes 2.5, then 25, so two digits.
    for (int d = 0; d <= 15; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, std::fabs(scaled))) {
            return d;
        }
    }
    return 15;
}

// Data 3 to 47 with 4 stored divisions gives a step of 20. With automatic divisions the axis
// becomes 0 to 60 in 3 divisions; otherwise it keeps 4 and runs 0 to 80.
void autoscale_linear(AxisScale& s, DataRange data, int stored_divisions) {
    double low = std::min(data.low, data.high);
    double high = std::max(data.low, data.high);
    // Flat data needs some width or the step would be meaningless: a constant 5 spans 4.5 to 5.5,
    // a constant 0 spans -1 to 1.
    if (high - low <= 0.0) {
        const double pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    const int want = stored_divisions > 0 ? stored_divisions : 10;
    double step = nice_step((high - low) / want);
    if (s.flags & AXIS_AUTO_DIVISIONS) {
        // The 1e-9 keeps a limit that already sits on a step from gaining an extra division
        // through rounding.
        const double first = std::floor(low / step + 1e-9) * step;
        const double last = std::ceil(high / step - 1e-9) * step;
        s.minimum = first;
        s.maximum = last;
        s.divisions = std::max(1, static_cast<int>(std::lround((last - first) / step)));
    } else {
        // Keep the file's number of divisions; grow the step until they hold
        // the data.
        for (int tries = 0; tries < 64; ++tries) {
            // Aligning the start downwards can leave the end short. Data 9 to 18 in one division
            // starts with step 10, but 0 to 10 misses 18, so step 20 is tried.
            const double first = std::floor(low / step + 1e-9) * step;
            if (first + want * step >= high - 1e-9 * step) {
                s.minimum = first;
                s.maximum = first + want * step;
                break;
            }
            step = next_nice_step(step);
        }
        s.divisions = want;
    }
    if (s.flags & AXIS_AUTO_DIGITS) {
        // Digits suit the numbers as displayed: only every label_step-th division has one, and the
        // exponent is divided out. A step of 500 with exponent 3 shows as 0.5 and needs one digit.
        s.digits = digits_for_step(step * s.label_step / std::pow(10.0, s.exponent));
    }
}

} // namespace

AxisScale compute_axis_scale(const uir::AxisRecord& axis, std::optional<DataRange> data) {
    AxisScale s;
    s.flags = axis.axis_flags;
    s.log = (axis.axis_flags & AXIS_LOG) != 0;
    s.minimum = axis.axis_minimum;
    s.maximum = axis.axis_maximum;
    // At least 1, because the fraction functions divide by it.
    s.divisions = std::max<int>(1, axis.axis_divisions);
    // A step of 0 would never advance along the axis; it is taken as 1.
    s.label_step = std::max(1, (axis.axis_flags >> uir::AXIS_LABEL_STEP_SHIFT) & 0x0F);
    s.digits = std::clamp<int>(axis.axis_digits, 0, 15);
    // Within this range the power of ten stays finite and nonzero as a double.
    s.exponent = std::clamp<int>(axis.axis_exponent, -300, 300);
    // Without finite data the stored limits stay in force, even on an autoscaling axis.
    const bool autoscale = (axis.axis_flags & AXIS_AUTOSCALE) != 0 && data.has_value() &&
                           std::isfinite(data->low) && std::isfinite(data->high);

    if (s.log) {
        double low = s.minimum;
        double high = s.maximum;
        if (autoscale) {
            low = std::min(data->low, data->high);
            high = std::max(data->low, data->high);
        }
        if (!(high > 0.0) || !std::isfinite(high)) {
            low = 1.0;
            high = 10.0;
        }
        // A lower limit with no logarithm is put three decades below the upper one: 0 to 500
        // becomes 0.5 to 500, then 0.1 to 1000 in whole decades.
        if (!(low > 0.0) || !std::isfinite(low)) {
            low = high / 1000.0;
        }
        if (low > high) {
            std::swap(low, high);
        }
        // A logarithmic axis spans whole decades, one division each.
        int first = static_cast<int>(std::floor(std::log10(low) + 1e-9));
        int last = static_cast<int>(std::ceil(std::log10(high) - 1e-9));
        // Equal limits on a power of ten, such as 100 and 100, would leave no decade and a zero
        // divisor in axis_fraction().
        if (last <= first) {
            last = first + 1;
        }
        s.minimum = std::pow(10.0, first);
        s.maximum = std::pow(10.0, last);
        s.divisions = last - first;
        if (axis.axis_flags & AXIS_AUTO_DIGITS) {
            // Enough digits for the lowest decade: 0.01 with exponent 0 needs two.
            s.digits = std::clamp(-(first - s.exponent), 0, 15);
        }
    } else if (autoscale) {
        // Passes the record's own count, not the clamped one, so that 0 or less selects ten
        // divisions here.
        autoscale_linear(s, *data, axis.axis_divisions);
    } else {
        // Equal limits would make axis_fraction() divide by zero. Reversed limits are kept, which
        // is why the step's absolute value is used below.
        if (!std::isfinite(s.minimum) || !std::isfinite(s.maximum) || s.minimum == s.maximum) {
            const double base = std::isfinite(s.minimum) ? s.minimum : 0.0;
            s.minimum = base;
            s.maximum = base + 1.0;
        }
        if (axis.axis_flags & AXIS_AUTO_DIGITS) {
            const double step = (s.maximum - s.minimum) / s.divisions * s.label_step;
            s.digits = digits_for_step(std::fabs(step) / std::pow(10.0, s.exponent));
        }
    }

    // Exponent form: asked for, or needed because fixed-point numbers would
    // not fit beside the plot area.
    s.exponent_form = (axis.axis_flags & AXIS_EXPONENT_FORM) != 0;
    const double largest =
        std::max(std::fabs(s.minimum), std::fabs(s.maximum)) / std::pow(10.0, s.exponent);
    if (largest >= 1e7) {
        s.exponent_form = true;
    }
    return s;
}

// Values beyond the limits give fractions below 0 or above 1, without clamping. NaN marks a value
// with no position, such as zero on a logarithmic axis, so callers must test for it.
double axis_fraction(const AxisScale& s, double value) {
    if (!std::isfinite(value)) {
        return std::nan("");
    }
    if (s.log) {
        if (!(value > 0.0)) {
            return std::nan("");
        }
        const double lo = std::log10(s.minimum);
        const double hi = std::log10(s.maximum);
        return (std::log10(value) - lo) / (hi - lo);
    }
    return (value - s.minimum) / (s.maximum - s.minimum);
}

double axis_value(const AxisScale& s, double fraction) {
    if (s.log) {
        const double lo = std::log10(s.minimum);
        const double hi = std::log10(s.maximum);
        return std::pow(10.0, lo + fraction * (hi - lo));
    }
    return s.minimum + fraction * (s.maximum - s.minimum);
}

void division_fractions(const AxisScale& s, std::vector<double>& out) {
    out.clear();
    out.reserve(static_cast<size_t>(s.divisions) + 1);
    // Both ends count, so there is one entry more than there are divisions.
    for (int k = 0; k <= s.divisions; ++k) {
        out.push_back(static_cast<double>(k) / s.divisions);
    }
}

std::vector<double> division_fractions(const AxisScale& s) {
    std::vector<double> out;
    division_fractions(s, out);
    return out;
}

namespace {

// Whether a given number's value lies on the axis; `f` its fraction.
bool given_on_axis(const AxisScale& s, double value, double& f) {
    f = axis_fraction(s, value);
    return std::isfinite(f) && f >= -1e-9 && f <= 1.0 + 1e-9;
}

} // namespace

void grid_fractions(const AxisScale& s, std::vector<double>& out) {
    // In given numbers the `fraction` member holds an axis value, converted here. An empty given
    // list yields no grid lines at all.
    if (s.given != nullptr) {
        out.clear();
        for (const ScaleNumber& n : *s.given) {
            double f = 0.0;
            if (given_on_axis(s, n.fraction, f)) {
                out.push_back(f);
            }
        }
        return;
    }
    division_fractions(s, out);
    if (s.log) {
        for (int k = 0; k < s.divisions; ++k) {
            for (int m = 2; m <= 9; ++m) {
                // Each division is one decade, so the line for 20 on an axis from 1 to 1000 lies
                // at (1 + 0.301) / 3, about 0.434.
                out.push_back((k + std::log10(static_cast<double>(m))) / s.divisions);
            }
        }
        // The lines inside the decades were appended after the decade lines, so sorting restores
        // ascending order.
        std::sort(out.begin(), out.end());
    }
}

std::vector<double> grid_fractions(const AxisScale& s) {
    std::vector<double> out;
    grid_fractions(s, out);
    return out;
}

void minor_tick_fractions(const AxisScale& s, std::vector<double>& out) {
    out.clear();
    for (int k = 0; k < s.divisions; ++k) {
        // Four ticks cut each division into fifths; the division ends are left out.
        for (int m = 1; m < 5; ++m) {
            out.push_back((k + m / 5.0) / s.divisions);
        }
    }
}

std::vector<double> minor_tick_fractions(const AxisScale& s) {
    std::vector<double> out;
    minor_tick_fractions(s, out);
    return out;
}

std::string scale_number_text(const AxisScale& s, double value) {
    const double shown = value / std::pow(10.0, s.exponent);
    char text[64];
    if (s.exponent_form) {
        std::snprintf(text, sizeof text, "%.*e", s.digits, shown);
    } else {
        std::snprintf(text, sizeof text, "%.*f", s.digits, shown);
    }
    std::string out(text);
    // "-0" and "-0.00" read as a fault on a scale; they are zero.
    if (out[0] == '-' && out.find_first_of("123456789") == std::string::npos) {
        out.erase(0, 1);
    }
    return out;
}

void scale_numbers(const AxisScale& s, std::vector<ScaleNumber>& out) {
    out.clear();
    if (s.given != nullptr) {
        for (const ScaleNumber& n : *s.given) {
            double f = 0.0;
            if (given_on_axis(s, n.fraction, f)) {
                out.push_back({f, n.text});
            }
        }
        return;
    }
    // The last number falls short of the maximum when label_step does not divide the divisions: 10
    // divisions with step 3 number 0, 3, 6 and 9.
    for (int k = 0; k <= s.divisions; k += s.label_step) {
        const double f = static_cast<double>(k) / s.divisions;
        double v = axis_value(s, f);
        if (s.log) {
            // Snaps to the exact decade, removing the error of the trip through logarithms.
            v = std::pow(10.0, std::round(std::log10(v)));
        } else if (std::fabs(v) < 1e-12 * std::max(std::fabs(s.minimum), std::fabs(s.maximum))) {
            // A rounding residue where zero belongs would otherwise appear as a tiny number in
            // exponent form.
            v = 0.0;
        }
        out.push_back({f, scale_number_text(s, v)});
    }
}

std::vector<ScaleNumber> scale_numbers(const AxisScale& s) {
    std::vector<ScaleNumber> out;
    scale_numbers(s, out);
    return out;
}

} // namespace ui
