// libFuzzer target over the data file reader: any bytes must give either a
// file or an error with a line inside the input; a file that reads must
// write back (as the data file writer composes its lines) to an image that
// reads to the same samples and header integers and writes again to the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diag/format_text.h"
#include "diag/waveform_file.h"
#include "diag/waveform_reader.h"

namespace {

void append_line(std::string& out, const char* format, FormatArg value) {
    char line[64];
    format_text_args(line, sizeof line, format, {&value, 1});
    for (const char* c = line; *c != '\0'; ++c) {
        if (*c == '\n') {
            out += '\r';
        }
        out += *c;
    }
}

std::string compose(const WaveformFileData& d) {
    std::string out;
    append_line(out, "%i\n", WAVEFORM_FILE_ID);
    append_line(out, "%i\n", d.first_header);
    append_line(out, "%i\n", d.second_header);
    append_line(out, "%f\n", d.vertical_scale);
    append_line(out, "%f\n", d.sampling_interval);
    append_line(out, "%i\n", static_cast<int16_t>(d.samples.size()));
    for (const int16_t s : d.samples) {
        append_line(out, "%i\n", s);
    }
    return out;
}

int lines_in(std::string_view bytes) {
    int n = 1;
    for (const char c : bytes) {
        n += c == '\n' ? 1 : 0;
    }
    return n;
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
        again.second_header != file.second_header || compose(again) != once) {
        __builtin_trap(); // read-then-write must be stable
    }
    return 0;
}
