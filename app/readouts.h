#pragma once
// The panel's readouts in seconds and volts, beside the contract's readouts
// in samples and counts (which keep their values).
//
// Only a panel that offers them has them (app/panel_offers.h); with any
// other panel the program never sets, reads or depends on controls 20 and
// beyond.
//
// The texts come from the latest trace's measurements and the panel's
// timebase and vertical settings, turned into seconds and volts by the same
// code as the save command (app/latest_trace.h), so a saved file of the same
// trace gives the same values. They are set only when they change; updating
// them exchanges nothing with the instrument.

#include <cstddef>
#include <cstdint>

#include "app/panel_offers.h"

struct MainState;

inline constexpr std::size_t READOUT_TEXT_SIZE = 96;

// A x10 probe: the volts at its tip are ten times those at the instrument's
// input; the readouts that show them say so with this note.
inline constexpr double PROBE_X10_FACTOR = 10.0;
inline constexpr const char* PROBE_TIP_NOTE = "x10 probe tip";

// From the instrument's input to the volts shown: 10 at the tip of a x10
// probe (the Probe switch on a panel that offers probe volts), else 1. The
// readouts and the graph's volt axis both go by it.
double probe_tip_factor(const MainState& state);

struct UnitReadouts {
    bool set_once = false;   // every readout has been set at least once
    bool pair_shown = false; // dX and dY are shown (the measurement pair is selected)
    char shown[UNIT_READOUT_COUNT][READOUT_TEXT_SIZE] = {};
};

// Sets every readout whose text changed (all of them the first time);
// nothing when the panel does not offer the readouts. Volts are at the
// instrument's input, or at the probe tip with the Probe switch at x10 (the
// data files keep the instrument's input). The first call also connects the
// pair's readouts to the graph, so that they follow a dragged cursor.
void update_unit_readouts(MainState& state);

// The reference's row (control 28): its frequency, peak-to-peak and RMS,
// empty while no reference is shown; set only when it changes, nothing
// when the panel does not offer it. update_unit_readouts runs it too.
void update_reference_readout(MainState& state);
