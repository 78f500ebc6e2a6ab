#include "app/reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "app/handlers.h"
#include "diag/waveform_reader.h"

namespace {

// A colour of its own, apart from the live trace's and the cursors': the
// standard palette's brown reads on the black plot area and, as the
// readout's text, on the panel.
constexpr int16_t REFERENCE_COLOUR = 6;
constexpr int16_t REFERENCE_PLOT_STYLE = 0;
constexpr int16_t REFERENCE_POINT_STYLE = 11;
constexpr int16_t REFERENCE_LINE_STYLE = 1;

// The graph's x runs over the live trace's samples.
constexpr double GRAPH_X_MIN = 0.0;
constexpr double GRAPH_X_MAX = SHOWN_SAMPLES;

// A reader's message is broken into lines of about this many characters so
// that the popup fits the smallest screen.
constexpr std::size_t MESSAGE_LINE = 56;
constexpr std::size_t PATH_ROOM = 80; // FileSelectPopup's path buffer

bool usable(double scale) {
    return std::isfinite(scale) && scale > 0.0;
}

void remove_plot(MainState& state) {
    if (state.reference.plot > 0) {
        ui_delete_plot(state.panel, CTRL_GRAPH, state.reference.plot, 0);
    }
    state.reference.plot = 0;
}

// Draws the reference where its placement for the live scales puts it, over
// every plot drawn so far.
void plot_reference(MainState& state) {
    Reference& ref = state.reference;
    remove_plot(state);
    const ReferencePlacement at = place_reference(static_cast<int>(ref.samples.size()), ref.scales,
                                                  ref.placed_at, GRAPH_X_MIN, GRAPH_X_MAX);
    if (at.count > 0) {
        const int16_t id = ui_plot_waveform(
            state.panel, CTRL_GRAPH, ref.samples.data() + at.first, static_cast<int16_t>(at.count),
            SAMPLE_INT16, at.y_gain, at.y_offset, at.initial_x, at.x_increment,
            REFERENCE_PLOT_STYLE, REFERENCE_POINT_STYLE, REFERENCE_LINE_STYLE, REFERENCE_COLOUR);
        ref.plot = id > 0 ? id : 0;
    }
}

// Draws the reference at the panel's scales, under the live trace: the
// newest plot is drawn last, so the live trace is drawn again after it.
void place(MainState& state) {
    Reference& ref = state.reference;
    ref.placed_at = panel_scales(state.panel);
    plot_reference(state);
    if (ref.plot > 0 && state.trace.samples > 0 && state.last_plot > 0) {
        ui_delete_plot(state.panel, CTRL_GRAPH, state.last_plot, 0);
        state.last_plot = draw_trace(state, state.trace.samples);
    }
}

} // namespace

void raise_reference(MainState& state) {
    if (state.reference.plot > 0) {
        plot_reference(state);
    }
}

namespace {

void take(MainState& state, std::span<const int16_t> samples, const RecordScales& scales) {
    Reference& ref = state.reference;
    ref.samples.assign(samples.begin(), samples.end());
    ref.scales = scales;
    ref.measurements = analysis::measure_record(samples, scales.delta_t_s, scales.volts_per_count);
    place(state);
    update_unit_readouts(state);
}

// Breaks `text` at blanks into lines of about MESSAGE_LINE characters.
std::string broken_into_lines(std::string_view text) {
    std::string out;
    std::size_t line = 0;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        if (line > 0 && line + 1 + word.size() > MESSAGE_LINE) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    }
    return out;
}

std::string file_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

ReferencePlacement place_reference(int samples, const RecordScales& reference,
                                   const RecordScales& live, double x_min, double x_max) {
    if (samples < 1 || !usable(reference.delta_t_s) || !usable(reference.volts_per_count) ||
        !usable(live.delta_t_s) || !usable(live.volts_per_count) || !(x_min <= x_max)) {
        return {};
    }
    // Sample i of the reference lies at i * dt_ref seconds, which the live
    // record shows at sample index i * dt_ref / dt_live; its voltage
    // (s - zero) * v_ref shows at count zero + (s - zero) * v_ref / v_live.
    const double step = reference.delta_t_s / live.delta_t_s;
    const double gain = reference.volts_per_count / live.volts_per_count;
    const double last = samples - 1;
    if (!std::isfinite(step) || !std::isfinite(gain) || step <= 0.0 || gain <= 0.0 ||
        last * step < x_min || x_max < 0.0) {
        return {}; // nothing within the range, not even next to it
    }
    const double from = std::clamp(std::ceil(x_min / step) - 1.0, 0.0, last);
    const double to = std::clamp(std::floor(x_max / step) + 1.0, 0.0, last);
    ReferencePlacement p;
    p.first = static_cast<int>(from);
    p.count = static_cast<int>(to - from) + 1;
    p.initial_x = from * step;
    p.x_increment = step;
    p.y_gain = gain;
    p.y_offset = analysis::ZERO_VOLT_COUNT * (1.0 - gain);
    return p;
}

void load_reference(MainState& state) {
    char path[PATH_ROOM] = {};
    const int16_t rc = FileSelectPopup("", "*.sig", "Select the reference file :", 0, 1, 0, path);
    if (rc <= 0) {
        return; // cancelled, or no popup: nothing changes
    }
    WaveformFileData data;
    WaveformReadError error;
    if (read_waveform_file(path, data, error) != WAVEFORM_READ_OK) {
        std::string where = file_name(path);
        if (error.line > 0) {
            where += ", line " + std::to_string(error.line);
        }
        const std::string text =
            "Reference not loaded.\n" + broken_into_lines(where + ": " + error.text);
        ui_message(text.c_str());
        return;
    }
    if (data.samples.empty()) {
        ui_message(("Reference not loaded.\n" + file_name(path) + " holds no samples.").c_str());
        return;
    }
    take(state, data.samples, {data.sampling_interval, data.vertical_scale});
}

void keep_trace_as_reference(MainState& state) {
    if (state.trace.samples <= 0) {
        ui_message("No trace to keep: the graph shows none.");
        return;
    }
    // The scales a save of the trace would write.
    take(state,
         std::span<const int16_t>(state.samples.data(), static_cast<size_t>(state.trace.samples)),
         panel_scales(state.panel));
}

void clear_reference(MainState& state) {
    remove_plot(state);
    state.reference.samples.clear();
    state.reference.measurements = {};
    update_unit_readouts(state);
}

void update_reference(MainState& state) {
    if (!state.reference.samples.empty() &&
        panel_scales(state.panel) != state.reference.placed_at) {
        place(state);
    }
}
