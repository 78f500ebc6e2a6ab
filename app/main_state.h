#pragma once
// The main routine's state and the identifiers of the panel and menu bar
// contract that every handler relies on.

#include <cstdint>
#include <string>

#include "app/latest_trace.h"
#include "app/panel_offers.h"
#include "app/readouts.h"
#include "app/reference.h"
#include "app/state_line.h"
#include "app/views.h"
#include "platform/serial/clock.h"
#include "platform/ui/ui.h"
#include "scope/scope_link.h"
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

// Continuous recording (app/recording.cpp).
struct Recording {
    bool active = false;
    std::string base;       // NAME of NAME-00001.sig and NAME-measurements.csv
    int32_t written = 0;    // data files written since the start
    int64_t log_length = 0; // bytes of whole lines in the log
    ClockTime started{};    // the first logged waveform, on the serial clock
};

inline constexpr const char* RESOURCE_FILE_NAME = "dravik.UIR";

struct MainState {
    // The instrument link; its user is connected to the toolkit at start-up.
    ScopeLink link;
    PanelHandle panel = 0;
    MenuBarHandle menu_bar = 0;
    // Communication break: while non-zero the event loop waits for the user
    // and does not acquire. Set by start-up and by the error reporter,
    // cleared by start-up and by every user event.
    int16_t comm_break_flag = 0;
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
    LatestTrace trace; // what the latest acquisition drew from `samples`
    // What the loaded panel and menu bar offer beyond the contract.
    PanelOffers offers;
    // The optional readouts in seconds and volts (app/readouts.h).
    UnitReadouts readouts;
    Recording recording;
    // What the instrument has been seen doing (app/state_line.h).
    InstrumentWatch watch;
    Reference reference; // the reference waveform under the live trace, if any
    // The analysis views of our panel (app/views.h).
    Views views;
};
