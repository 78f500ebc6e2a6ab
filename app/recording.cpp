// Continuous recording: from the user's pick of the File menu entry until the
// next one, every acquired waveform goes into its own data file and one line
// of measurements into the recording's log.
//
// Everything runs in the acquisition's pass, right after the waveform came
// in: writing one file and one line takes far less than the instrument needs
// for the next waveform, whose request follows at once.
//
// Only a menu bar that offers the entry records (app/panel_offers.h), and
// only a panel that offers the text shows it.

#include "app/handlers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "diag/file_replace.h"
#include "diag/format_text.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "diag/waveform_file.h"
#include "platform/serial/clock.h"
#include "platform/ui/file_ops.h"

namespace {

constexpr const char* DATA_EXTENSION = ".sig";
constexpr const char* LOG_SUFFIX = "-measurements.csv";

constexpr const char* LOG_HEADER = "time,seconds,file,frequency_hz,period_s,duty_cycle,vpp_v,"
                                   "vmax_v,vmin_v,vmean_v,vrms_v,clipped\n";

// NAME-00001.sig for the first waveform; more digits after 99999.
std::string data_file_name(const std::string& base, int32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%05ld", static_cast<long>(number));
    return base + digits + DATA_EXTENSION;
}

std::string file_part(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The recording's base name: the chosen path without its ".sig".
std::string base_of(const char* chosen) {
    std::string path = chosen;
    const std::size_t ext = std::char_traits<char>::length(DATA_EXTENSION);
    if (path.size() > ext && path.compare(path.size() - ext, ext, DATA_EXTENSION) == 0) {
        path.resize(path.size() - ext);
    }
    return path;
}

// The scale as the data file holds it ("%f", six decimals at most), so that
// the log's volts and those read back from the file agree.
double as_stored(double value) {
    char text[40];
    format_text(text, sizeof text, "%f", value);
    return std::strtod(text, nullptr);
}

bool exists(const std::string& path) {
    return file_exists(path.c_str()) == 1;
}

// A field of the log; empty for a value the record cannot give.
void append_value(std::string& line, std::optional<double> value) {
    line += ',';
    if (value) {
        analysis::append_csv_number(line, *value);
    }
}

// UTC with milliseconds: 2026-12-24T10:04:48.123Z.
std::string iso8601_now() {
    // Whole seconds by flooring, so that they and the milliseconds agree.
    const auto now = std::chrono::system_clock::now();
    const auto whole = std::chrono::floor<std::chrono::seconds>(now);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(whole);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - whole).count();
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
    return text;
}

// Appends one line to the log; true when all of it was written and closed.
// A line that did not get through whole (a full disk) is cut off again, so
// that the log stays a file of whole lines that other tools read.
bool append_log_line(Recording& r, const std::string& log, const std::string& line) {
    const int16_t handle =
        file_open(log.c_str(), FILE_ACCESS_WRITE_ONLY, FILE_ACTION_APPEND, FILE_TYPE_BINARY);
    if (handle < 0) {
        return false;
    }
    const auto count = static_cast<int16_t>(line.size());
    const int16_t done = file_write(handle, line.data(), count);
    const bool closed = file_close(handle) != -1;
    if (done != count) {
        if (done > 0) {
            file_truncate(log.c_str(), r.log_length);
        }
        return false;
    }
    r.log_length += count;
    return closed;
}

void show_state(MainState& state) {
    Recording& r = state.recording;
    ui_set_menu_item_checked(state.menu_bar, MENU_RECORD_WAVEFORMS, r.active ? 1 : 0);
    if (!state.offers.recording_text) {
        return;
    }
    char text[32] = "off";
    if (r.active) {
        std::snprintf(text, sizeof text, "REC %ld", static_cast<long>(r.written));
    }
    ui_set_text(state.panel, CTRL_RECORDING, text);
}

void stop(MainState& state) {
    state.recording.active = false;
    show_state(state);
}

// Stops after a failed write, with one message naming the file.
void stop_on_failure(MainState& state, const std::string& file) {
    stop(state);
    format_text(message_buffer, sizeof message_buffer, "%s%s%s",
                "Recording stopped: ", file_part(file).c_str(), " could not be written !");
    ui_message(message_buffer);
}

void start(MainState& state) {
    char chosen[SAVE_PATH_SIZE] = "";
    // A recording is named by the base of its files: a name typed without an
    // extension is given ".sig" as on saving, and that is taken off again
    // (the list still shows the data files).
    const int16_t rc =
        state.offers.adds_data_extension
            ? ui_file_select_adding_extension("", "*.sig", "Record waveforms as :", 0, 0, chosen)
            : FileSelectPopup("", "*.sig", "Record waveforms as :", 0, 0, 1, chosen);
    if (rc == 0) {
        return;
    }
    if (rc < 0) {
        report_error(REPORT_TOOLKIT, rc, -1, state.comm_break_flag);
        return;
    }
    const std::string base = base_of(chosen);
    const std::string log = base + LOG_SUFFIX;
    if (exists(log) || exists(data_file_name(base, 1))) {
        format_text(message_buffer, sizeof message_buffer, "%s%s%s", "Replace the recording >>",
                    file_part(base).c_str(), "<< ?");
        if (ui_confirm(message_buffer) != 1) {
            return;
        }
    }
    if (replace_file_contents(log, LOG_HEADER) != 0) {
        stop_on_failure(state, log);
        return;
    }
    Recording& r = state.recording;
    r.active = true;
    r.base = base;
    r.written = 0;
    r.log_length = static_cast<int64_t>(std::char_traits<char>::length(LOG_HEADER));
    show_state(state);
}

} // namespace

void toggle_recording(MainState& state) {
    if (!state.offers.recording_entry) {
        return;
    }
    if (state.recording.active) {
        stop(state);
    } else {
        start(state);
    }
}

void record_waveform(MainState& state) {
    Recording& r = state.recording;
    if (!r.active) {
        return;
    }
    const RecordScales scales = panel_scales(state.panel);
    const std::string file = data_file_name(r.base, r.written + 1);
    // The data file's bytes built in memory and written at once: the lines of
    // the data file writer without a system call each, so that the next
    // request goes out in time; replaced as safely as the writer does.
    if (replace_file_contents(file, waveform_file_bytes(state.samples.data(), FILE_HEADER_FIRST,
                                                        scales.volts_per_count, scales.delta_t_s,
                                                        FILE_HEADER_SECOND, SAVED_SAMPLES)) != 0) {
        stop_on_failure(state, file);
        return;
    }
    ++r.written;

    // The log's values at the scales the data file holds, so that the two
    // always agree; measured once with the trace.
    const RecordScales stored{as_stored(scales.delta_t_s), as_stored(scales.volts_per_count)};
    const analysis::Measurements m =
        rescaled(trace_measurements(state.trace, state.samples, scales), scales, stored);
    // Counted from the first logged waveform, whose row says 0.
    const auto now = serial_clock().now();
    if (r.written == 1) {
        r.started = now;
    }
    const double since_start_s = std::chrono::duration<double>(now - r.started).count();
    std::string line = iso8601_now();
    append_value(line, since_start_s);
    line += ',' + file_part(file);
    for (const auto& v : {m.frequency_hz, m.period_s, m.duty_cycle, m.vpp_v, m.vmax_v, m.vmin_v,
                          m.vmean_v, m.vrms_v}) {
        append_value(line, v);
    }
    line += m.clipped ? ",1\n" : ",0\n";
    const std::string log = r.base + LOG_SUFFIX;
    if (!append_log_line(r, log, line)) {
        stop_on_failure(state, log);
        return;
    }
    show_state(state);
}
