#pragma once
// The conversions of dravik-convert: a waveform data file (as the data file
// reader gives it) into the bytes of a CSV table, a sigrok session or a PNG
// plot. Each builds the whole output in memory; writing it is the caller's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/waveform_reader.h"
#include "platform/gfx/font.h"
#include "platform/gfx/framebuffer.h"

namespace convert {

enum class OutputFormat : uint8_t { csv, sigrok_session, png, svg, pdf };

// The format that a file name's extension names (".csv", ".sr", ".png",
// ".svg", ".pdf", in any case), or nullopt. SVG and PDF only in a build
// with report plots (plot_render.h).
std::optional<OutputFormat> format_of_file_name(std::string_view name);
// The format for a name given to --to ("csv", "sr", "png", "svg", "pdf", in
// any case), or nullopt; SVG and PDF as above.
std::optional<OutputFormat> format_of_name(std::string_view name);
// ".csv", ".sr", ".png", ".svg" or ".pdf".
const char* extension_of(OutputFormat format);
// The names of the formats this build writes, in the order above.
std::vector<std::string_view> format_names();
// True for a format of text lines, which may go to standard output; a
// binary one would only garble a terminal.
bool is_text_format(OutputFormat format);
// The names of those formats, ", " between them, for a message.
std::string text_format_names();

// Volts of one sample, as the program's readouts give them.
double volts_of(const WaveformFileData& data, std::size_t index);

// A header row "time_s,volts", then one row per sample: seconds since the
// first sample and volts, "." as the decimal point, LF line ends.
std::string csv_table(const WaveformFileData& data);

// A sigrok session (a zip): "version", "metadata" with the sample rate in
// whole Hz and one analog channel "CH1", and "analog-1-1-1" with the volts
// as 32-bit little-endian floats. false with `error` when the sample rate
// is below 1 Hz or the archive cannot be made.
bool sigrok_session(const WaveformFileData& data, std::string& out, std::string& error);

// The sample rate as the session stores it: 1 / interval rounded to whole Hz.
uint64_t session_sample_rate_hz(double sampling_interval);

// A plot of the trace: grid, axes in seconds and volts, `title` above it.
gfx::Framebuffer plot(const WaveformFileData& data, std::string_view title, const gfx::Font& font);

// The automatic measurements as a person reads them: "frequency" with
// "99.95 kHz" and so on, in the order --info and the plot show them, and
// whether a sample touches the screen's edge.
struct MeasurementRow {
    const char* name;
    std::string value;
};
struct MeasurementRows {
    std::vector<MeasurementRow> rows;
    bool clipped = false;
};
MeasurementRows measurement_rows(const WaveformFileData& data);

// What --info shows: the header, sample rate, scales and the automatic
// measurements, one "  name  value" row each, under the file's `name`.
std::string describe(const WaveformFileData& data, std::string_view name);

// The font the plot is drawn with, from the graphics layer's font folder.
// 0, or -1 with `error`.
int load_plot_font(gfx::Font& font, std::string& error);

} // namespace convert
