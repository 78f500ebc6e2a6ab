// dravik-convert: waveform data files into CSV tables, sigrok sessions and
// PNG plots.

#include "platform/command_line_words.h"
#include "tools/convert/plot_render.h"
#include "tools/convert/run.h"

int main(int argc, char** argv) {
    const int status = convert::run_convert(argc, argv);
    convert::release_plot_renderer();
    return finish_standard_output("dravik-convert", status);
}
