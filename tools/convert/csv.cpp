/*
 * Scales stored counts to volts and writes them as CSV rows; the plot takes its volts from the
 * same volts_of, so the two agree.
 */
#include "tools/convert/convert.h"

#include "analysis/measure.h"
#include "analysis/si_format.h"

namespace convert {

double volts_of(const WaveformFileData& data, std::size_t index) {
    return analysis::sample_volts(data.samples[index], data.vertical_scale);
}

std::string csv_table(const WaveformFileData& data) {
    std::string out = "time_s,volts\n";
    out.reserve(out.size() + data.samples.size() * 24);
    for (std::size_t i = 0; i < data.samples.size(); ++i) {
        // Index times interval, not a running sum, so rounding errors do not add up.
        analysis::append_csv_number(out, static_cast<double>(i) * data.sampling_interval);
        out += ',';
        analysis::append_csv_number(out, volts_of(data, i));
        out += '\n';
    }
    return out;
}

} // namespace convert
