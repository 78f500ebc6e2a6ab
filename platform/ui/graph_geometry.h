#pragma once
// Where the parts of a graph or strip chart lie on the screen: the frame,
// the plot area, the title and axis names, and the mapping between graph
// coordinates and pixels. Pure geometry: the text sizes come in through
// TextMetrics, so the layout rules are tested without fonts.

#include <functional>
#include <string_view>

#include "platform/ui/graph_axis.h"
#include "platform/ui/toolkit.h"
#include "uir/model.h"

namespace ui {

// graph_flags bits (beside the record in uir/model.h).
using uir::GRAPH_OWN_COPY;
using uir::GRAPH_PLOT_AREA_ONLY;

// Frame styles of a graph (graph_flags bits 2 to 5).
enum class GraphFrame : uint8_t { raised, flat, sunken };
GraphFrame graph_frame_style(uint16_t graph_flags);
// Pixels a frame of that style takes on each side.
int graph_frame_width(GraphFrame style);

struct TextMetrics {
    std::function<int(uir::FontNumber)> height;
    std::function<int(uir::FontNumber, std::string_view)> width;
};

struct GraphGeometry {
    Rect body;  // the control's rectangle
    Rect frame; // the plot area's frame (outside edge)
    // The plot area. Its first and last columns and rows are the axes' ends:
    // the x minimum lies on column area.left, the maximum on area.right - 1.
    Rect area;
    Rect title;  // empty when not shown
    Rect x_name; // below the x scale numbers
    Rect y_name; // left of the y scale numbers
    GraphFrame graph_frame = GraphFrame::raised;
    GraphFrame area_frame = GraphFrame::sunken;
    bool plot_area_only = false;
};

// Lays the graph out in the body rectangle from its record and the scales
// in force (the width of the scale numbers depends on the range).
GraphGeometry layout_graph(const uir::GraphBody& body, const Rect& body_rect, const AxisScale& x,
                           const AxisScale& y, const TextMetrics& metrics);

// Graph coordinates to pixels, unrounded (columns and rows of the plot area
// as reals). NaN where the value has no place on its axis.
double x_to_pixel(const GraphGeometry& g, const AxisScale& x, double value);
double y_to_pixel(const GraphGeometry& g, const AxisScale& y, double value);
// Pixels to graph coordinates.
double pixel_to_x(const GraphGeometry& g, const AxisScale& x, double column);
double pixel_to_y(const GraphGeometry& g, const AxisScale& y, double row);
// A real pixel position rounded half up (floor of value + 0.5).
int round_pixel(double p);

} // namespace ui
