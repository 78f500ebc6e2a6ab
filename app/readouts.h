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

struct UnitReadouts {
    bool set_once = false; // every readout has been set at least once
    char shown[UNIT_READOUT_COUNT][READOUT_TEXT_SIZE] = {};
};

// Sets every readout whose text changed (all of them the first time);
// nothing when the panel does not offer the readouts.
void update_unit_readouts(MainState& state);

// The reference's row (control 27): its frequency, peak-to-peak and RMS,
// empty while no reference is shown; set only when it changes, nothing
// when the panel does not offer it. update_unit_readouts runs it too.
void update_reference_readout(MainState& state);
