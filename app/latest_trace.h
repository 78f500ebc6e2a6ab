#pragma once
// The latest trace and what is derived from it: the record's two scale
// values and its measurements in seconds and volts.
//
// The scales come from the panel's timebase and vertical settings, as the
// data file stores them, through one function for the save, the recording
// and the readouts. Each reads them when it runs, as the save command must;
// the recording runs in the pass that drew the trace, so it gets the
// trace's own.
//
// The measurements are taken at most once per trace and scales: the pass
// that draws a trace measures it for whichever of the recording and the
// readouts asks first, and the other and every later update reuse them. Only
// a setting changed under a held trace measures it again, so that the
// readouts keep agreeing with what a save would write.

#include <cstdint>

#include "analysis/measure.h"
#include "platform/ui/ui.h"
#include "scope/waveform.h"

struct RecordScales {
    double delta_t_s = 0.0;       // the sampling interval: seconds between two samples
    double volts_per_count = 0.0; // the vertical scale
    bool operator==(const RecordScales&) const = default;
};

// The scales of the panel's timebase (control 1) and vertical (control 4)
// settings as they are now.
RecordScales panel_scales(PanelHandle panel);

struct LatestTrace {
    // Samples shown (the first `samples` of the state's buffer); 0 while no
    // trace is shown.
    int16_t samples = 0;
    bool measured = false;
    RecordScales measured_at;
    analysis::Measurements measurements;
};

// The acquisition's outcome: a count drawn (a new trace), 0 (the shown
// trace stays) or negative (none is shown).
void note_trace(LatestTrace& trace, int16_t drawn);

// The trace's measurements at `scales`; no values while no trace is shown.
const analysis::Measurements& trace_measurements(LatestTrace& trace, const WaveformBuffer& samples,
                                                 const RecordScales& scales);

// The same measurements at other scales: times and volts are proportional to
// them, so the record need not be measured again. A scale that is not a
// positive finite number gives no values in its unit.
analysis::Measurements rescaled(const analysis::Measurements& m, const RecordScales& from,
                                const RecordScales& to);
