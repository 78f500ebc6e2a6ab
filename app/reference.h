#pragma once
// A reference waveform: a record from a data file, or a live trace kept,
// drawn under the live trace so that the two can be compared.
//
// The reference keeps its own scales. It is placed on the graph through
// both records' scales, so that a time and a voltage fall on the same spot
// for both at any timebase and volts/div; a setting changed on the panel
// places it again. Only the part of it that falls within the graph's sample
// range is drawn, and the graph clips the rest.
//
// Only our menu bar offers it (app/panel_offers.h). Placing it exchanges
// nothing with the instrument; it allocates when a reference is taken, never
// while acquisition only goes on under it.

#include <cstdint>
#include <vector>

#include "analysis/measure.h"
#include "app/latest_trace.h"
#include "app/readouts.h"

struct MainState;

// Where the reference's samples go on the graph of the live trace, whose x
// is the live record's sample index and whose y is its count.
struct ReferencePlacement {
    int first = 0; // the first reference sample drawn
    int count = 0; // how many are drawn; 0 when none falls within the range
    double initial_x = 0.0;
    double x_increment = 0.0;
    double y_gain = 0.0;
    double y_offset = 0.0;
    bool operator==(const ReferencePlacement&) const = default;
};

// Places `samples` reference samples taken at `reference` scales on a graph
// of a record at `live` scales that shows x from `x_min` to `x_max`: one
// sample beyond each end is kept so that the line reaches the graph's edge.
// No scale that is not a positive finite number places anything.
ReferencePlacement place_reference(int samples, const RecordScales& reference,
                                   const RecordScales& live, double x_min, double x_max);

struct Reference {
    std::vector<int16_t> samples; // empty while no reference is shown
    RecordScales scales;          // the reference's own
    analysis::Measurements measurements;
    int16_t plot = 0;                           // its plot on the graph, 0 while none
    RecordScales placed_at;                     // the live scales it was last placed for
    char shown_readout[READOUT_TEXT_SIZE] = {}; // the readout row as last set
    bool readout_set = false;
};

// The three menu commands.
void load_reference(MainState& state);
void keep_trace_as_reference(MainState& state);
void clear_reference(MainState& state);

// Draws the shown reference again over every plot drawn so far, so that
// plots made anew for each trace (the views' persistence) lie under it;
// nothing while no reference is shown.
void raise_reference(MainState& state);

// Places the reference again when the panel's settings changed since it was
// placed; nothing while no reference is shown.
void update_reference(MainState& state);
