// --info: what a data file holds, as a person reads it.

#include "tools/convert/convert.h"

#include <cstdio>
#include <span>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "diag/format_text.h"

namespace convert {

namespace {

// The name is padded to 20 columns after two spaces, so values start in column 22, counted from 0.
// Only the name passes through the fixed buffer, which would cut an overlong one; the value is
// appended as a string and may have any length.
void row(std::string& out, const char* name, const std::string& value) {
    char head[32];
    std::snprintf(head, sizeof head, "  %-20s", name);
    out += head + value + "\n";
}

// A real as the data file writes it.
std::string file_form(double value) {
    char text[FORMAT_REAL_MAX_LENGTH + 1];
    // The text is built from the returned length, so it does not depend on a terminating zero.
    const std::size_t n = format_real(value, text);
    return std::string(text, n);
}

std::string si(std::optional<double> value, const char* unit) {
    return analysis::format_si(value, unit);
}

std::string percent(std::optional<double> fraction) {
    if (!fraction) {
        // A missing fraction goes through si(), so it reads the same as any other missing
        // measurement.
        return si(fraction, "");
    }
    char text[32];
    // A fraction of 0.4996 becomes 49.96 and prints as "50.0 %".
    std::snprintf(text, sizeof text, "%.1f %%", *fraction * 100.0);
    return text;
}

} // namespace

MeasurementRows measurement_rows(const WaveformFileData& data) {
    // Measures the raw counts; the interval and the scale are what turn the results into seconds
    // and volts. A measurement that could not be made stays an empty optional until si() or
    // percent() words it.
    const analysis::Measurements m = analysis::measure_record(
        std::span<const int16_t>(data.samples), data.sampling_interval, data.vertical_scale);
    return {{{"frequency", si(m.frequency_hz, "Hz")},
             {"period", si(m.period_s, "s")},
             {"duty cycle", percent(m.duty_cycle)},
             {"peak to peak", si(m.vpp_v, "V")},
             {"maximum", si(m.vmax_v, "V")},
             {"minimum", si(m.vmin_v, "V")},
             {"mean", si(m.vmean_v, "V")},
             {"RMS", si(m.vrms_v, "V")}},
            m.clipped};
}

std::string describe(const WaveformFileData& data, std::string_view name) {
    std::string out = std::string(name) + "\n";
    const std::size_t n = data.samples.size();
    row(out, "header integers",
        std::to_string(data.first_header) + ", " + std::to_string(data.second_header));
    row(out, "samples", std::to_string(n));
    row(out, "sampling interval",
        file_form(data.sampling_interval) + " s (" + si(data.sampling_interval, "s") + ")");
    row(out, "sample rate", si(1.0 / data.sampling_interval, "Hz"));
    // Counts one interval per sample, not the gaps between samples: 500 samples at 2 µs give 1 ms,
    // not 998 µs.
    row(out, "record length", si(static_cast<double>(n) * data.sampling_interval, "s"));
    row(out, "vertical scale",
        file_form(data.vertical_scale) + " V per count (" + si(data.vertical_scale, "V") +
            "), 0 V at count 128");

    // Takes the finished rows from measurement_rows(), so a measurement added there appears here
    // without further change.
    const MeasurementRows m = measurement_rows(data);
    for (const auto& r : m.rows) {
        row(out, r.name, r.value);
    }
    row(out, "clipped", m.clipped ? "yes (a sample at 0 or 255)" : "no");
    return out;
}

} // namespace convert
