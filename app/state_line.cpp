/*
 * Works out what the instrument is doing and shows it as one line on the panel. note_acquisition
 * and update_state_line keep the history in state.watch; facts_of gathers it with the last status
 * into InstrumentFacts. From those facts alone instrument_activity picks the activity and
 * compose_state_line writes the text. The watch also decides whether a level is read from the
 * panel or from the status.
 */
#include "app/state_line.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/main_state.h"
#include "scope/waveform.h"

namespace {

const char* activity_text(InstrumentActivity a) {
    switch (a) {
    case InstrumentActivity::link_lost:
        return "Link lost";
    case InstrumentActivity::no_status:
        return "No status from the instrument";
    case InstrumentActivity::running:
        return "Running";
    case InstrumentActivity::held:
        return "Held";
    case InstrumentActivity::single_shot_armed:
        return "Single shot armed";
    case InstrumentActivity::waiting_for_trigger:
        return "Waiting for trigger";
    }
    return "";
}

struct ModeName {
    int16_t mode;
    const char* name;
};
constexpr ModeName MODE_NAMES[] = {
    {TRIGGER_MODE_AUTO, "Auto"},
    {TRIGGER_MODE_MANUAL, "Manual"},
    {TRIGGER_MODE_NORMAL, "Normal"},
    {TRIGGER_MODE_SINGLE, "Single"},
};

// FNV-1a over the record's bytes: equal records, equal hashes; a new
// record differs in its noise at least.
uint64_t record_hash(const WaveformBuffer& samples, int16_t n) {
    uint64_t h = 14695981039346656037ull;
    for (int16_t i = 0; i < n; ++i) {
        h = (h ^ static_cast<uint8_t>(samples[static_cast<size_t>(i)])) * 1099511628211ull;
    }
    return h;
}

int level_index(int16_t level_control) {
    return level_control == CTRL_LEVEL_A ? 0 : 1;
}

InstrumentFacts facts_of(const MainState& state) {
    const InstrumentWatch& w = state.watch;
    InstrumentFacts f;
    // One sign is enough: the link is gone, the last result was 0, or the last acquisition drew
    // nothing.
    f.link_lost = scope_link_gone(state.link) || state.last_result == 0 || w.no_answer;
    f.status_known = w.status_known;
    f.status = state.link.scope_status;
    f.acquiring = w.acquiring;
    f.fresh_record = w.fresh_record;
    f.since_new_record_s =
        std::chrono::duration<double>(serial_clock().now() - w.new_record_at).count();
    return f;
}

} // namespace

// The time one full record takes at this timebase, plus a fixed slack. Slow timebases therefore
// get a longer wait before a trigger counts as overdue.
double trigger_wait_allowance_s(int16_t timebase_index) {
    return static_cast<double>(WAVEFORM_SAMPLES) * sampling_interval_s(timebase_index) +
           TRIGGER_WAIT_SLACK_S;
}

// The order of the tests is the priority: a lost link hides everything else, and a missing status
// hides whatever would be read from it.
InstrumentActivity instrument_activity(const InstrumentFacts& f) {
    if (f.link_lost) {
        return InstrumentActivity::link_lost;
    }
    if (!f.status_known) {
        return InstrumentActivity::no_status;
    }
    const int16_t mode = status_trigger_mode(f.status);
    const bool held_bit = status_hold(f.status) != 0;
    // A finished single shot brings a new record and sets the hold bit together; it is left out
    // here so that it shows as held and not as running.
    if (f.acquiring && f.fresh_record && !(mode == TRIGGER_MODE_SINGLE && held_bit)) {
        return InstrumentActivity::running;
    }
    if (held_bit) {
        return InstrumentActivity::held;
    }
    const bool overdue = f.acquiring && f.since_new_record_s > trigger_wait_allowance_s(
                                                                   status_timebase_index(f.status));
    if (mode == TRIGGER_MODE_SINGLE) {
        return overdue ? InstrumentActivity::waiting_for_trigger
                       : InstrumentActivity::single_shot_armed;
    }
    // Only Normal is shown as waiting here; Auto and Manual stay "Running" however old the record
    // is.
    if (mode == TRIGGER_MODE_NORMAL && overdue) {
        return InstrumentActivity::waiting_for_trigger;
    }
    return InstrumentActivity::running;
}

void compose_state_line(const InstrumentFacts& f, char (&out)[STATE_LINE_SIZE]) {
    const InstrumentActivity a = instrument_activity(f);
    // The mode is left out, since it would come from a status that is absent or out of date.
    if (a == InstrumentActivity::link_lost || a == InstrumentActivity::no_status) {
        std::snprintf(out, sizeof out, "%s", activity_text(a));
        return;
    }
    const int16_t mode = status_trigger_mode(f.status);
    for (const ModeName& m : MODE_NAMES) {
        if (m.mode == mode) {
            std::snprintf(out, sizeof out, "%s   Trigger %s", activity_text(a), m.name);
            return;
        }
    }
    // A mode without a name is shown by its number, so 96 ends the line with "Trigger 96".
    std::snprintf(out, sizeof out, "%s   Trigger %d", activity_text(a), mode);
}

void note_acquisition(MainState& state, int16_t drawn) {
    InstrumentWatch& w = state.watch;
    const ClockTime now = serial_clock().now();
    if (!w.acquiring) {
        w.acquiring = true;
        w.new_record_at = now; // the wait for a new record starts here
    }
    w.no_answer = drawn == 0;
    w.fresh_record = false;
    if (drawn > 0) {
        w.status_known = true; // the reply carried a complete block
        const uint64_t h = record_hash(state.samples, drawn);
        // The first record counts as new because there is none to compare with. An identical one
        // later does not, so new_record_at stays and the measured wait goes on growing.
        w.fresh_record = !w.have_record || h != w.record_hash;
        w.have_record = true;
        w.record_hash = h;
        if (w.fresh_record) {
            w.new_record_at = now;
        }
    }
}

void update_state_line(MainState& state) {
    if (!state.offers.state_line) {
        return;
    }
    InstrumentWatch& w = state.watch;
    if (state.last_result >= static_cast<int16_t>(SCOPE_STATUS_SIZE)) {
        w.status_known = true;
    }
    if (state.hold != 0) {
        // The next note_acquisition then starts the wait from its own time, and the pause is not
        // counted as waiting for a trigger.
        w.acquiring = false;
    }
    char text[STATE_LINE_SIZE];
    compose_state_line(facts_of(state), text);
    // The control is written only when the text changes; set_once makes sure the first text is
    // written whatever shown holds.
    if (!w.set_once || std::strcmp(text, w.shown) != 0) {
        ui_set_text(state.panel, CTRL_STATE_LINE, text);
        std::memcpy(w.shown, text, sizeof text);
        w.set_once = true;
    }
}

void note_level_plan(MainState& state, int16_t level_control) {
    if (state.offers.state_line) {
        state.watch.level_reported[level_index(level_control)] = true;
    }
}

// Reads the panel control until note_level_plan has marked this level, and the status from then
// on. Without a state line on the panel it is always the control.
int16_t shown_level(const MainState& state, int16_t level_control) {
    if (state.offers.state_line && state.watch.level_reported[level_index(level_control)]) {
        const ScopeStatus& s = state.link.scope_status;
        return level_control == CTRL_LEVEL_A ? status_level_a(s) : instrument_level_b(s);
    }
    int16_t v = 0;
    ui_get_value(state.panel, level_control, &v);
    return v;
}
