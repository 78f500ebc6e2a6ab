#pragma once
// The main routine's state and the identifiers of the panel and menu bar
// contract that every handler relies on.

#include <cstdint>
#include <string>

#include "app/readouts.h"
#include "platform/serial/clock.h"
#include "platform/ui/ui.h"
#include "scope/waveform.h"

// Controls of panel 0: a control's identifier is its position in the panel.
// Controls 14 and 16 to 19 are named as our panel labels them.
enum : int16_t {
    CTRL_GRAPH = 0,
    CTRL_TIMEBASE = 1,
    CTRL_CURSOR1_X = 2,
    CTRL_LEVEL_A = 3,
    CTRL_VERTICAL = 4,
    CTRL_DELTA_Y = 5,
    CTRL_HOLD = 9,
    CTRL_CURSOR_SELECT = 10,
    CTRL_DELTA_X = 11,
    CTRL_LEVEL_B = 12,
    CTRL_PRETRIG = 13,
    CTRL_THREE_WAY = 14, // Coupling
    CTRL_TRIGGER_MODE = 15,
    CTRL_SLOPE = 16,   // on/off switch, off -1 or 0, on 1 or 2
    CTRL_PROBE = 17,   // on/off switch, off 0, on 1
    CTRL_CHANNEL = 18, // on/off switch, off 1, on 2
    CTRL_AUTOSET = 19, // command button
};

// The graph's five cursors, as control 10 selects them.
enum : int16_t {
    CURSOR_TRIGGER = 1,
    CURSOR_LEVEL_A = 2,
    CURSOR_LEVEL_B = 3,
    CURSOR_MEASURE_FIRST = 4, // the measurement pair
    CURSOR_MEASURE_SECOND = 5,
};
inline constexpr int16_t CURSOR_COUNT = 5;

// Menu bar entries the program answers.
enum : int16_t {
    MENU_SAVE_WAVEFORM = 1,
    MENU_LOAD_WAVEFORM = 2,
    MENU_SAVE_SETUP = 3,
    MENU_LOAD_SETUP = 4,
    MENU_QUIT = 768,
};

// Beyond the contract: the File menu entry that starts and stops continuous
// recording, and our panel's text that shows it. A menu bar without the
// entry never records. The panel has the text when control 26 is a text
// message labelled exactly "Recording" (after the readouts of readouts.h);
// with any other panel the recording sets nothing on it.
inline constexpr int16_t MENU_RECORD_WAVEFORMS = 5;
inline constexpr int16_t CTRL_RECORDING = 26;
inline constexpr const char* RECORDING_LABEL = "Recording";

// Continuous recording (app/recording.cpp).
struct Recording {
    bool active = false;
    bool shown = false;     // the panel has the recording text
    std::string base;       // NAME of NAME-00001.sig and NAME-measurements.csv
    int32_t written = 0;    // data files written since the start
    int64_t log_length = 0; // bytes of whole lines in the log
    ClockTime started{};    // the first logged waveform, on the serial clock
};

inline constexpr const char* RESOURCE_FILE_NAME = "dravik.UIR";

struct MainState {
    PanelHandle panel = 0;
    MenuBarHandle menu_bar = 0;
    bool quit_requested = false;
    bool data_saved = true;
    int16_t last_result = 0;
    int16_t last_plot = 0;
    bool keep_traces = false;
    bool single_shot_armed = false;
    int16_t hold = 0;
    int16_t pretrig = 0;
    int16_t trigger_mode = 0;
    // Zero until the first acquisition: a save before it writes zeros.
    WaveformBuffer samples{};
    // The optional readouts in seconds and volts (app/readouts.h).
    UnitReadouts readouts;
    Recording recording;
};
