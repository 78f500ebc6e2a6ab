#pragma once
// What the loaded panel and menu bar offer beyond the contract every handler
// relies on (controls 0 to 19, the menu entries of main_state.h).
//
// Our own panel and menu bar carry more: readouts in seconds and volts, a
// recording entry and its text, the port chooser's entry. Each is recognised by one rule, here and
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

// Probe-tip volts: with the readouts, control 17 an on/off switch labelled
// "Probe" makes every volt readout follow it (on: x10, ten times the volts at
// the instrument's input). The data files keep the instrument's scale.
inline constexpr const char* PROBE_LABEL = "Probe";

// With the readouts, our panel's cursor readouts (app/readouts.h) also
// follow a cursor while the user drags it, dX and dY show only while the
// measurement pair is selected, and every selected cursor gets the full
// crosshair; and quitting with an unsaved waveform offers to save it first.
// These ride on `unit_readouts`: the contract's controls 5, 10 and 11 are
// the same on both panels, and so is its menu bar.

// Choosing the serial port (app/port_switch.h): the menu bar item 266 with
// the text "Serial port..." opens the port chooser, and a port that cannot
// be opened at start-up is explained in one message and leads to it.
inline constexpr int16_t MENU_CHOOSE_PORT = 266;
inline constexpr const char* PORT_CHOOSER_ENTRY_TEXT = "Serial port...";

// The instrument state line (app/state_line.h): control 27, a text message
// labelled "Instrument". A panel with it also follows the instrument where
// the program knows it changed: after Autoset, after a level plan (the level
// volts) and after PreTrig (the trigger cursor and the trigger-mode ring).
inline constexpr int16_t CTRL_STATE_LINE = 27;
inline constexpr const char* STATE_LINE_LABEL = "Instrument";

// Instrument setups (app/setups.h): the menu bar items 701 "Save settings..."
// and 702 "Load settings...", both there.
inline constexpr int16_t MENU_SAVE_SETTINGS = 701;
inline constexpr int16_t MENU_LOAD_SETTINGS = 702;
inline constexpr const char* SAVE_SETTINGS_TEXT = "Save settings...";
inline constexpr const char* LOAD_SETTINGS_TEXT = "Load settings...";

// Reference waveforms (app/reference.h): the menu bar items 900 to 902 with
// the texts below load, keep and clear one; control 28, a text message
// labelled "Reference", shows its measurements.
inline constexpr int16_t MENU_LOAD_REFERENCE = 900;
inline constexpr int16_t MENU_KEEP_REFERENCE = 901;
inline constexpr int16_t MENU_CLEAR_REFERENCE = 902;
inline constexpr const char* LOAD_REFERENCE_TEXT = "Load reference...";
inline constexpr const char* KEEP_REFERENCE_TEXT = "Keep trace as reference";
inline constexpr const char* CLEAR_REFERENCE_TEXT = "Clear reference";
inline constexpr int16_t CTRL_REFERENCE = 28;
inline constexpr const char* REFERENCE_LABEL = "Ref";

// Help (app/help.h): the menu bar items 910 "Contents" and 911 "About
// dravik" show the help text and the program's particulars.
inline constexpr int16_t MENU_HELP_CONTENTS = 910;
inline constexpr int16_t MENU_HELP_ABOUT = 911;
inline constexpr const char* HELP_CONTENTS_TEXT = "Contents";
inline constexpr const char* HELP_ABOUT_TEXT = "About dravik";

// The file popups of saving and recording add ".sig" to a name typed
// without an extension. It rides on the recording entry: our menu bar's File
// menu, the one that offers saving beyond the contract's restricted popup.

// The analysis views (app/views.h): the menu bar item 801 with the text
// "Waveform" (the View menu, entries 801 to 899), control 29 a graph (the
// spectrum) and control 30 a text message labelled "Spectrum" (its readout
// row).
inline constexpr int16_t MENU_VIEW_WAVEFORM = 801;
inline constexpr const char* VIEW_WAVEFORM_TEXT = "Waveform";
inline constexpr int16_t CTRL_SPECTRUM = 29;
inline constexpr int16_t CTRL_SPECTRUM_READOUT = 30;
inline constexpr const char* SPECTRUM_LABEL = "Spectrum";
inline constexpr int16_t CONTROL_TYPE_GRAPH = 14;

struct PanelOffers {
    bool unit_readouts = false;
    bool probe_volts = false;
    bool micro_sign = false; // every readout's font draws the micro sign; else "u"
    bool recording_entry = false;
    bool recording_text = false;
    bool port_chooser = false;
    bool adds_data_extension = false;

    bool state_line = false;
    bool setup_entries = false;
    bool reference_entries = false; // all three reference items
    bool reference_readout = false;
    bool help_contents = false;
    bool help_about = false;

    // A click on the graph away from every cursor leaves the cursors (and so
    // the trigger levels) where they are; a drag, or a click on a cursor,
    // moves them. It rides on `unit_readouts`, our panel's.
    bool graph_click_keeps_cursors = false;

    bool views = false;
};

// Looks at the loaded panel and menu bar; reads only, changes nothing.
PanelOffers find_panel_offers(PanelHandle panel, MenuBarHandle menu_bar);
