#pragma once
// The program's steps, each a plain function on MainState.

#include <array>

#include "app/main_state.h"
#include "scope/scope_status.h"

// Start-up: loading, link set-up, status exchange, panel initialisation.
void run_startup(MainState& state);

// One pass of the event loop; the loop itself runs passes until quitting.
void run_event_pass(MainState& state);
void run_event_loop(MainState& state);

// Menu commands by entry identifier.
void handle_menu_command(MainState& state, int16_t id);

// Setting handlers, by control identifier (1, 4, 9, 13 to 19); other
// identifiers are ignored.
void handle_setting_control(MainState& state, int16_t control);

// Cursor selection (control 10) and graph events (control 0).
void handle_cursor_select(MainState& state);
void handle_graph_event(MainState& state);
// Sets dX (control 11) and dY (control 5) from cursors 4 and 5.
void measure_cursor_pair(const MainState& state);

// Puts the trigger cursor (cursor 1) where PreTrig places the trigger point
// and shows its x in control 2.
void place_trigger_cursor(MainState& state);

// The level shown for a level field: levels outside the instrument's usable
// band are shown at mid-screen.
int16_t checked_level(int16_t level);

// After Autoset: every ring, switch and level as the latest status block
// reports it, so that readouts and saved files use the instrument's scales.
// The hold switch stays the user's: it decides whether the program acquires.
void show_instrument_settings(MainState& state);

// Sets the crosshair styles of the graph's cursors, in the order 1 to 5.
void set_crosshair_styles(const MainState& state, const int16_t (&styles)[CURSOR_COUNT]);

// One acquisition and display cycle.
void run_acquisition_cycle(MainState& state);
// The most samples a trace shows; the graph's x runs over them.
inline constexpr int16_t SHOWN_SAMPLES = 500;
// Draws the first `n` samples of the buffer as the live trace and returns
// the plot identifier (or the toolkit's code).
int16_t draw_trace(MainState& state, int16_t n);

// The data files the program writes (saving and recording): the two header
// integers, the first 500 samples of the buffer, an existing file replaced.
inline constexpr int16_t FILE_HEADER_FIRST = 1;
inline constexpr int16_t FILE_HEADER_SECOND = 128;
inline constexpr int16_t SAVED_SAMPLES = 500;
inline constexpr int16_t WRITE_MODE_REPLACE = 0;

// Menu entry 1.
void save_waveform(MainState& state);
// Asks whether the existing file `path` may be overwritten (the path
// shortened in the middle to fit); true for yes, else "Data not saved !"
// was shown.
bool confirm_overwrite(const char* path);

// The recording entry: starts recording (after asking for the base name) or
// stops it.
void toggle_recording(MainState& state);
// While recording: writes the acquired waveform's data file and log line;
// a failed write stops the recording with one message.
void record_waveform(MainState& state);

// Asked before the program ends on a line that has gone away, when the last
// waveform is not saved; yes runs the save command.
inline constexpr const char* SAVE_BEFORE_EXIT_QUESTION =
    "Connection to the instrument lost!  Save the last waveform ?";

// Asked when quitting with an unsaved waveform; our panel adds the answer
// "Save" (save, and quit once saved).
inline constexpr const char* EXIT_ANYWAY_QUESTION = "WARNING :  Data not saved !  Exit anyway ?";

// Shows a fixed text through message_buffer (composed with "%s").
void show_message(const char* text);
// Asks a fixed text through message_buffer; 1 yes, 0 no, negative error.
int16_t ask_question(const char* text);
// The same with the third answer "Save": 2.
int16_t ask_question_or_save(const char* text);

// Item order of the trigger-mode ring in our panel: item i shows mode
// TRIGGER_MODE_ITEMS[i].
inline constexpr std::array<int16_t, 4> TRIGGER_MODE_ITEMS = {
    TRIGGER_MODE_AUTO, TRIGGER_MODE_NORMAL, TRIGGER_MODE_SINGLE, TRIGGER_MODE_MANUAL};

// Sets control 15 to the item whose value is `mode` (our panel's item order),
// ignoring a mode that has no item.
void select_trigger_mode_item(MainState& state, int16_t mode);
