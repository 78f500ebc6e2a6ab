#include "app/latest_trace.h"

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
        trace.measured = false;
    } else if (drawn < 0) {
        trace = LatestTrace{};
    }
}

const analysis::Measurements& trace_measurements(LatestTrace& trace, const WaveformBuffer& samples,
                                                 const RecordScales& scales) {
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
