// dravik-convert: waveform data files into CSV tables, sigrok sessions and
// PNG plots.

#include "tools/convert/run.h"

int main(int argc, char** argv) {
    return convert::run_convert(argc, argv);
}
