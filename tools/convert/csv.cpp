#include "tools/convert/convert.h"

#include <charconv>

#include "analysis/measure.h"

namespace convert {

namespace {

// Ten significant digits: more than the data file's reals carry, and short
// rows ("3e-07", not "3.0000000000000004e-07").
constexpr int CSV_DIGITS = 10;

void append_number(std::string& out, double value) {
    char text[32];
    const auto r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, CSV_DIGITS);
    out.append(text, r.ptr);
}

} // namespace

double volts_of(const WaveformFileData& data, std::size_t index) {
    return analysis::sample_volts(data.samples[index], data.vertical_scale);
}

std::string csv_table(const WaveformFileData& data) {
    std::string out = "time_s,volts\n";
    out.reserve(out.size() + data.samples.size() * 24);
    for (std::size_t i = 0; i < data.samples.size(); ++i) {
        append_number(out, static_cast<double>(i) * data.sampling_interval);
        out += ',';
        append_number(out, volts_of(data, i));
        out += '\n';
    }
    return out;
}

} // namespace convert
