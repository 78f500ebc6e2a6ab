#pragma once
// The panel's readouts in seconds and volts, beside the contract's readouts
// in samples and counts (which keep their values).
//
// A panel has them when control 20 is a text message labelled exactly
// "Measurements" and controls 21 to 25 are text messages without a label.
// A panel that meets only the contract has no reason to carry that label
// there; with any other panel the program never sets, reads or depends on
// controls 20 and beyond, and runs exactly as without this file.
//
// The texts come from the shown samples and the panel's timebase and
// vertical settings, turned into seconds and volts by the same code as the
// save command, so a saved file of the same trace gives the same values. They
// are set only when they change; updating them exchanges nothing with the
// instrument.

#include <cstddef>
#include <cstdint>

#include "platform/ui/ui.h"

struct MainState;

enum : int16_t {
    CTRL_MEASUREMENTS = 20,  // frequency, period, duty cycle of the latest trace
    CTRL_EXTREMES = 21,      // peak-to-peak, maximum, minimum, clipping
    CTRL_AVERAGES = 22,      // mean and RMS
    CTRL_CURSOR_UNITS = 23,  // dt, dV and 1/dt while the measurement pair is selected
    CTRL_LEVEL_A_VOLTS = 24, // level A (control 3) in volts
    CTRL_LEVEL_B_VOLTS = 25, // level B (control 12) in volts
};
inline constexpr int16_t UNIT_READOUT_COUNT = 6;
inline constexpr const char* MEASUREMENTS_LABEL = "Measurements";
inline constexpr std::size_t READOUT_TEXT_SIZE = 96;

struct UnitReadouts {
    bool present = false;
    bool micro_sign = true; // every readout's font draws the micro sign; else "u"
    // Samples of the latest trace (the first `trace_samples` of the state's
    // buffer); 0 while no trace is shown.
    int16_t trace_samples = 0;
    char shown[UNIT_READOUT_COUNT][READOUT_TEXT_SIZE] = {};
};

// Whether `control` of the panel is a text message with exactly that label.
bool is_text_message(PanelHandle panel, int16_t control, const char* label);

// Whether the panel carries the readouts, by the rule above.
bool has_unit_readouts(PanelHandle panel);
// Looks for them on the state's panel; found, the next update sets all five.
void find_unit_readouts(MainState& state);

// The trace just drawn: its sample count, or 0 when the cycle drew none.
void note_trace(MainState& state, int16_t samples);

// Sets every readout whose text changed; nothing without the readouts.
void update_unit_readouts(MainState& state);
