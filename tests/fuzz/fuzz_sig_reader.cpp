// libFuzzer target over the data file reader: any bytes must give either a
// file or an error with a line inside the input; a file that reads must
// write back (as the data file writer composes its lines) to an image that
// reads to the same samples and header integers, and from its second
// image on writes again to the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diag/waveform_file.h"
#include "diag/waveform_reader.h"

namespace {

std::string compose(const WaveformFileData& d) {
    return waveform_file_bytes(d.samples.data(), d.first_header, d.vertical_scale,
                               d.sampling_interval, d.second_header,
                               static_cast<int16_t>(d.samples.size()));
}

// The lines a fault may name: those of the input, and the one that should
// follow a last line without its line end (the file ends before it).
int lines_in(std::string_view bytes) {
    int n = 1;
    for (const char c : bytes) {
        n += c == '\n' ? 1 : 0;
    }
    return bytes.empty() || bytes.back() != '\n' ? n + 1 : n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WaveformFileData file;
    WaveformReadError error;
    const int16_t rc = parse_waveform_file(bytes, file, error);
    if (rc != WAVEFORM_READ_OK) {
        if (rc >= 0 || error.line < 1 || error.line > lines_in(bytes) || error.text.empty()) {
            __builtin_trap(); // every fault names a line of the input and says what it is
        }
        return 0;
    }
    if (file.samples.size() > 32767 || !(file.vertical_scale > 0.0) ||
        !(file.sampling_interval > 0.0)) {
        __builtin_trap();
    }
    const std::string once = compose(file);
    WaveformFileData again;
    if (parse_waveform_file(once, again, error) != WAVEFORM_READ_OK) {
        // A real below the smallest the writer's form keeps may print as 0.
        if (file.vertical_scale < 1e-300 || file.sampling_interval < 1e-300) {
            return 0;
        }
        __builtin_trap(); // the writer's image of a file the reader took is refused
    }
    if (again.samples != file.samples || again.first_header != file.first_header ||
        again.second_header != file.second_header) {
        __builtin_trap(); // samples and header integers survive the writer's image
    }
    // A real just above 1e20 prints in exponent form with six digits and reads
    // back as exactly 1e20, which prints in the plain form: the first image may
    // differ from the second, but from then on read-then-write must be stable.
    const std::string twice = compose(again);
    WaveformFileData third;
    if (parse_waveform_file(twice, third, error) != WAVEFORM_READ_OK || compose(third) != twice) {
        __builtin_trap(); // read-then-write must be stable
    }
    return 0;
}
