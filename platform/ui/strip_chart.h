#pragma once
// The strip chart control (type 15): a graph body whose traces receive one
// new point each at a time and scroll to the left once `points` of them are
// held. Each trace is drawn in its colour and style; hidden traces keep
// their history but are not drawn.

#include <cstdint>
#include <vector>

#include "platform/ui/graph_axis.h"
#include "platform/ui/toolkit.h"
#include "uir/model.h"

namespace ui {

// Trace style and chart flag bits (beside the records in uir/model.h).
using uir::STRIP_CHART_EMPTY;
using uir::TRACE_HIDDEN;
using uir::TRACE_STYLE_MASK;

struct StripChartState {
    int points = 2; // points kept per trace, at least 2
    int traces = 0;
    // Ring of `points` columns of `traces` values each; `held` columns are
    // filled, the newest at `newest`.
    std::vector<double> values;
    int held = 0;
    int newest = -1;
    long long total = 0; // points added since the chart was cleared

    // Value of trace t in column k (0 the oldest held).
    double at(int k, int t) const;
    void clear();
    // Adds one point per trace; the oldest is dropped when full.
    void add(const double* column);
};

// The x scale of a strip chart: the axis range moves one point's worth to
// the right with every point added once the chart is full.
AxisScale strip_chart_x_scale(const uir::GraphBody& body, const StripChartState& s);

// Adds `count` values to strip chart `control`: consecutive groups of one
// value per trace, each group one new point. 0, or -4/-13/-10 as for
// graphs, -14 for a count that is not a positive multiple of the number of
// traces (nothing is added then).
int16_t ui_plot_strip_chart(PanelHandle panel, int16_t control, const double* values,
                            int16_t count);
// Empties the strip chart.
int16_t ui_clear_strip_chart(PanelHandle panel, int16_t control);

} // namespace ui
