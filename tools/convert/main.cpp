// dravik-convert: waveform data files into CSV tables, sigrok sessions and
// PNG plots.

#include "platform/command_line_words.h"
#include "tools/convert/run.h"

int main(int argc, char** argv) {
    return finish_standard_output("dravik-convert", convert::run_convert(argc, argv));
}
