#pragma once
// Draws a report plot's layout into a file's bytes. The build picks the
// renderer: plot_cairo.cpp (antialiased PNG, SVG and PDF) where cairo is
// found, plot_no_cairo.cpp where it is not (no report plots; the converter
// then writes the bitmap PNG of plot.cpp).

#include <cstdint>
#include <string>

#include "tools/convert/plot_layout.h"

namespace convert {

enum class PlotFile : uint8_t { png, svg, pdf };

// Whether this build has a renderer, and so SVG, PDF and PNG at any size.
bool report_plots_available();

// The plot as a PNG of layout.width x layout.height pixels, an SVG of that
// many CSS pixels, or a PDF page of that size at 96 per inch, with the file
// name as its title and `facts.taken` as its creation date (so the same
// input gives the same bytes). 0, or -1 with `error`.
int render_plot(const PlotLayout& layout, const PlotFacts& facts, PlotFile kind, std::string& bytes,
                std::string& error);

// Gives back what the renderer's font machinery keeps for the whole run
// (cairo's and fontconfig's caches), so that the end of the program leaves
// nothing allocated; called once, after the last plot.
void release_plot_renderer();

} // namespace convert
