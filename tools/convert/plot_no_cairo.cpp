// The stand-in renderer of a build without cairo: it has no report plots.

#include "tools/convert/plot_render.h"

namespace convert {

bool report_plots_available() {
    return false;
}

int render_plot(const PlotLayout&, const PlotFacts&, PlotFile, std::string&, std::string& error) {
    error = "this build of dravik-convert draws no SVG or PDF (it was built without cairo)";
    return -1;
}

void release_plot_renderer() {}

} // namespace convert
