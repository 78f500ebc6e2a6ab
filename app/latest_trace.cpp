/*
 * Keeps the measurements of the shown trace in step with its samples and scales. An acquisition
 * reports its outcome to note_trace, which marks old measurements stale; trace_measurements then
 * measures on the first request and answers later ones from the stored result. rescaled converts
 * finished measurements to other scales without the samples.
 */
#include "app/latest_trace.h"

#include <cmath>
#include <optional>

#include <span>

#include "app/main_state.h"
#include "scope/scope_status.h"

RecordScales panel_scales(PanelHandle panel) {
    int16_t t = 0;
    int16_t v = 0;
    ui_get_value(panel, CTRL_TIMEBASE, &t);
    ui_get_value(panel, CTRL_VERTICAL, &v);
    return {sampling_interval_s(t), vertical_scale(v)};
}

void note_trace(LatestTrace& trace, int16_t drawn) {
    if (drawn > 0) {
        trace.samples = drawn;
        // Needed even when the count is unchanged, since the buffer holds new samples.
        trace.measured = false;
    } else if (drawn < 0) {
        trace = LatestTrace{};
    }
}

const analysis::Measurements& trace_measurements(LatestTrace& trace, const WaveformBuffer& samples,
                                                 const RecordScales& scales) {
    // Changed scales also force a new measurement, so a held trace follows its settings.
    if (!trace.measured || trace.measured_at != scales) {
        trace.measurements =
            trace.samples > 0
                ? analysis::measure_record(
                      std::span<const int16_t>(samples.data(), static_cast<size_t>(trace.samples)),
                      scales.delta_t_s, scales.volts_per_count)
                : analysis::Measurements{};
        trace.measured = true;
        trace.measured_at = scales;
    }
    return trace.measurements;
}

namespace {

// An absent value stays absent, and an unusable factor, such as one from a division by zero, gives
// none.
std::optional<double> times(const std::optional<double>& value, double factor) {
    if (!value || !std::isfinite(factor) || factor <= 0.0) {
        return std::nullopt;
    }
    return *value * factor;
}

} // namespace

analysis::Measurements rescaled(const analysis::Measurements& m, const RecordScales& from,
                                const RecordScales& to) {
    if (from == to) {
        return m;
    }
    const double t = to.delta_t_s / from.delta_t_s;
    const double v = to.volts_per_count / from.volts_per_count;
    analysis::Measurements out = m;
    out.period_s = times(m.period_s, t);
    // Frequency goes against time: doubling the sampling interval doubles the period and halves
    // the frequency.
    out.frequency_hz = times(m.frequency_hz, 1.0 / t);
    for (auto member : {&analysis::Measurements::vpp_v, &analysis::Measurements::vmax_v,
                        &analysis::Measurements::vmin_v, &analysis::Measurements::vmean_v,
                        &analysis::Measurements::vrms_v}) {
        out.*member = times(m.*member, v);
    }
    return out;
}
