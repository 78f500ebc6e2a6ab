#pragma once
// What the loaded panel and menu bar offer beyond the contract every handler
// relies on (controls 0 to 19, the menu entries of main_state.h).
//
// Our own panel and menu bar carry more: readouts in seconds and volts, a
// recording entry and its text. Each is recognised by one rule, here and
// nowhere else: a control or entry at its position that is of its kind and
// carries exactly its label. A panel that meets only the contract has no
// reason to carry those labels there; with such a panel the program never
// sets, reads or depends on anything beyond the contract, and runs exactly
// as without these additions. The record is filled once, right after
// loading, and every behaviour beyond the contract asks it.

#include <cstdint>

#include "platform/ui/ui.h"

// The readouts in seconds and volts (app/readouts.h): control 20 a text
// message labelled "Measurements", controls 21 to 25 text messages without a
// label.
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

// Continuous recording (app/recording.cpp): the menu bar item 5 with the
// text "Record waveforms..." starts and stops it; control 26, a text message
// labelled "Recording", shows it.
inline constexpr int16_t MENU_RECORD_WAVEFORMS = 5;
inline constexpr const char* RECORDING_ENTRY_TEXT = "Record waveforms...";
inline constexpr int16_t CTRL_RECORDING = 26;
inline constexpr const char* RECORDING_LABEL = "Recording";

// The analysis views (app/views.h): the menu bar item 801 with the text
// "Waveform" (the View menu, entries 801 to 899), control 27 a graph (the
// spectrum) and control 28 a text message labelled "Spectrum" (its readout
// row).
inline constexpr int16_t MENU_VIEW_WAVEFORM = 801;
inline constexpr const char* VIEW_WAVEFORM_TEXT = "Waveform";
inline constexpr int16_t CTRL_SPECTRUM = 27;
inline constexpr int16_t CTRL_SPECTRUM_READOUT = 28;
inline constexpr const char* SPECTRUM_LABEL = "Spectrum";
inline constexpr int16_t CONTROL_TYPE_GRAPH = 14;

struct PanelOffers {
    bool unit_readouts = false;
    bool micro_sign = false; // every readout's font draws the micro sign; else "u"
    bool recording_entry = false;
    bool recording_text = false;
    bool views = false;
};

// Looks at the loaded panel and menu bar; reads only, changes nothing.
PanelOffers find_panel_offers(PanelHandle panel, MenuBarHandle menu_bar);
