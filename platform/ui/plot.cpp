/*
 * Holds the samples of one graph plot and turns them into graph coordinates. make_plot checks the
 * arguments and either copies the samples or keeps the caller's pointer; y then decodes one sample
 * at a time, and the ranges are built on x and y. The range methods rely on the count of at least
 * 1 that make_plot enforces.
 */
#include "platform/ui/plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ui {

// The sizes are also the strides y uses to find sample i, so a new type needs an entry in both
// places.
int sample_size(int16_t sample_type) {
    switch (sample_type) {
    case SAMPLE_INT16:
        return 2;
    case SAMPLE_UINT8:
        return 1;
    case SAMPLE_INT32:
        return 4;
    case SAMPLE_REAL64:
        return 8;
    default:
        return 0;
    }
}

// The index is not checked and must lie from 0 to count - 1. Gain is applied before offset: a
// sample of 10 with gain 0.5 and offset 3 gives 8.
double Plot::y(int i) const {
    const auto* bytes = static_cast<const uint8_t*>(samples());
    double v = 0.0;
    // memcpy: the caller's buffer need not be aligned for the sample type.
    switch (sample_type) {
    case SAMPLE_INT16: {
        int16_t s = 0;
        std::memcpy(&s, bytes + 2 * static_cast<size_t>(i), sizeof s);
        v = s;
        break;
    }
    case SAMPLE_UINT8:
        v = bytes[i];
        break;
    case SAMPLE_INT32: {
        int32_t s = 0;
        std::memcpy(&s, bytes + 4 * static_cast<size_t>(i), sizeof s);
        v = s;
        break;
    }
    case SAMPLE_REAL64: {
        double s = 0.0;
        std::memcpy(&s, bytes + 8 * static_cast<size_t>(i), sizeof s);
        v = s;
        break;
    }
    default:
        break;
    }
    return v * y_gain + y_offset;
}

// x is linear in the index, so the two end points bound it. A negative increment swaps them: start
// 10, increment -2 and 4 points give 10 and 4, returned as 4 to 10.
DataRange Plot::x_range() const {
    const double a = x(0);
    const double b = x(count - 1);
    return {std::min(a, b), std::max(a, b)};
}

DataRange Plot::y_range() const {
    // Starting from reversed infinities lets the first finite value set both ends and leaves low
    // above high when there is none.
    DataRange r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < count; ++i) {
        const double v = y(i);
        if (std::isfinite(v)) {
            r.low = std::min(r.low, v);
            r.high = std::max(r.high, v);
        }
    }
    return r;
}

std::optional<Plot> make_plot(const void* samples, int count, int16_t sample_type, double y_gain,
                              double y_offset, double initial_x, double x_increment,
                              int16_t plot_style, int16_t point_style, int16_t line_style,
                              int16_t colour, bool own_copy, std::vector<uint8_t> storage) {
    const int size = sample_size(sample_type);
    if (count < 1 || size == 0 || samples == nullptr || colour < 0 || colour > 255) {
        return std::nullopt;
    }
    Plot p;
    p.sample_type = sample_type;
    p.count = count;
    p.y_gain = y_gain;
    p.y_offset = y_offset;
    p.initial_x = initial_x;
    p.x_increment = x_increment;
    p.plot_style = plot_style;
    p.point_style = point_style;
    p.line_style = line_style;
    p.colour = common::plain_colour(static_cast<uint8_t>(colour));
    if (own_copy) {
        const auto* bytes = static_cast<const uint8_t*>(samples);
        // The storage is moved in first so that assign can reuse its capacity. The samples must
        // not lie inside that storage, since assign cannot copy a vector from itself.
        p.own_copy = std::move(storage);
        p.own_copy.assign(bytes, bytes + static_cast<size_t>(count) * size);
    } else {
        p.external = samples;
    }
    return p;
}

int16_t next_plot_id(int16_t last, const std::vector<Plot>& plots) {
    int id = last;
    for (int tries = 0; tries < 32767; ++tries) {
        // Counting in int keeps 32767 from overflowing before it wraps to 1. A last value of 0 or
        // less also starts at 1.
        id = id >= 32767 || id < 1 ? 1 : id + 1;
        const bool taken =
            std::any_of(plots.begin(), plots.end(), [&](const Plot& p) { return p.id == id; });
        if (!taken) {
            return static_cast<int16_t>(id);
        }
    }
    return 0;
}

} // namespace ui
