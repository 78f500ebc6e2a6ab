#pragma once
// One plot of a graph: a waveform given to ui_plot_waveform, with the rule
// that places its points and the styles it is drawn with.
//
// A plot either keeps its own copy of the samples (graph_flags bit 0) or
// refers to the caller's buffer, which the caller then keeps alive and in
// place for as long as the plot exists (the program's sample buffer lives
// for the whole run).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/graph_axis.h"
#include "platform/ui/ui.h"
#include "uir/model.h"

namespace ui {

// Plot styles (the same numbers as a strip chart trace's style).
inline constexpr int16_t PLOT_LINE = 0;            // connected line
inline constexpr int16_t PLOT_LINE_AND_POINTS = 1; // line with point markers
inline constexpr int16_t PLOT_POINTS = 2;          // point markers only
inline constexpr int16_t PLOT_THICK_LINE = 5;      // 3 by 3 pixel connected line

// Bytes of one sample of that type (ui.h's SAMPLE_*), 0 for an unknown type.
int sample_size(int16_t sample_type);

struct Plot {
    int16_t id = 0;
    int16_t sample_type = 0;
    int count = 0;
    double y_gain = 1.0;
    double y_offset = 0.0;
    double initial_x = 0.0;
    double x_increment = 1.0;
    int16_t plot_style = 0;
    int16_t point_style = 0;
    int16_t line_style = 0; // the graphics layer's line styles (gfx/lines.h)
    uir::Colour colour = 0;
    const void* external = nullptr; // the caller's buffer (no copy kept)
    std::vector<uint8_t> own_copy;  // the samples when the plot keeps a copy

    const void* samples() const { return own_copy.empty() ? external : own_copy.data(); }

    // Point i in graph coordinates.
    double x(int i) const { return initial_x + i * x_increment; }
    double y(int i) const;
    DataRange x_range() const;
    DataRange y_range() const; // of the finite values; low > high when none
};

// Builds a plot, copying the samples when `own_copy` is set (into `storage`,
// whose capacity a deleted plot leaves, so that replacing a trace allocates
// nothing). nullopt for a count below 1, an unknown sample type, a null
// buffer or a colour index outside 0 to 255.
std::optional<Plot> make_plot(const void* samples, int count, int16_t sample_type, double y_gain,
                              double y_offset, double initial_x, double x_increment,
                              int16_t plot_style, int16_t point_style, int16_t line_style,
                              int16_t colour, bool own_copy, std::vector<uint8_t> storage = {});

// The next plot identifier after `last` (1 to 32767, wrapping) that no plot
// in `plots` holds; 0 when all are taken.
int16_t next_plot_id(int16_t last, const std::vector<Plot>& plots);

} // namespace ui
