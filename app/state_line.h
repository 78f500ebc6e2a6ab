#pragma once
// The instrument state line: what the instrument is doing, as its status
// block and its records tell, not as the panel's controls say.
//
// Only a panel that offers the line has it (app/panel_offers.h); with any
// other panel nothing here sets, reads or changes anything the program
// would not, and no exchange is added.
//
// The line says one of: running, held, single shot armed, waiting for
// trigger, link lost, or that no status block has come yet; and the trigger
// mode the instrument reports, which may differ from the ring (the ring's
// Auto runs the instrument in Single). A held instrument repeats its last
// record and so does one waiting for a trigger: a record unlike the one
// before is what tells that the instrument acquires. A record that matches
// the one before counts as not new, so a signal without any noise shows as
// not acquiring in Normal mode.

#include <cstddef>
#include <cstdint>

#include "platform/serial/clock.h"
#include "scope/scope_status.h"

struct MainState;

inline constexpr std::size_t STATE_LINE_SIZE = 64;

// What the program has observed since start-up, kept for the line and for
// the level readouts in volts.
struct InstrumentWatch {
    bool status_known = false; // a complete status block has arrived
    bool no_answer = false;    // the latest acquisition got nothing at all
    bool fresh_record = false; // the latest acquisition brought a new record
    bool have_record = false;
    uint64_t record_hash = 0; // of the latest record
    bool acquiring = false;   // the program requests records
    // The latest new record, or when acquiring began if none came since.
    ClockTime new_record_at{};
    // Whether the level volts show the level the instrument reports (after
    // a level plan or Autoset) rather than the cursor's: A, then B.
    bool level_reported[2] = {};
    // Autoset was pressed: the next record's status block sets the panel.
    bool follow_pending = false;
    bool set_once = false;
    char shown[STATE_LINE_SIZE] = {};
};

// The facts the line is decided from.
struct InstrumentFacts {
    bool link_lost = false;
    bool status_known = false;
    ScopeStatus status{};
    bool acquiring = false;
    bool fresh_record = false;
    double since_new_record_s = 0.0;
};

enum class InstrumentActivity {
    link_lost,
    no_status,
    running,
    held,
    single_shot_armed,
    waiting_for_trigger,
};

// How long an acquiring instrument may go without a new record before it
// counts as waiting for its trigger: one record's span (512 samples at the
// timebase's sampling interval) and a second for the exchanges around it.
inline constexpr double TRIGGER_WAIT_SLACK_S = 1.0;
double trigger_wait_allowance_s(int16_t timebase_index);

// The decision: link lost and no status first; then a new record means
// running (except a Single shot that has captured and holds); then the
// hold bit means held; in Single the shot is armed, and waiting once the
// allowance has passed; in Normal an acquiring instrument past the
// allowance waits for its trigger; otherwise it runs.
InstrumentActivity instrument_activity(const InstrumentFacts& f);

// The line's text, e.g. "Waiting for trigger   Trigger Normal".
void compose_state_line(const InstrumentFacts& f, char (&out)[STATE_LINE_SIZE]);

// The acquisition's outcome: `drawn` samples of state.samples (0 when the
// instrument sent nothing, negative for a bad transfer).
void note_acquisition(MainState& state, int16_t drawn);

// Sets the line when its text changed (always the first time); nothing when
// the panel has no line.
void update_state_line(MainState& state);

// A level plan for the level readout `level_control` (control 3 or 12) has
// ended: from now on its volts show the level the instrument reports.
void note_level_plan(MainState& state, int16_t level_control);

// The count the volts of `level_control` (control 3 or 12) show: the level
// the instrument reports once a plan or Autoset has moved it on a panel
// with the line, the readout's own value otherwise.
int16_t shown_level(const MainState& state, int16_t level_control);
