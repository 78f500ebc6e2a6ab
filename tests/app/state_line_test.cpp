// The instrument state line and the panel that follows the instrument: the
// line's decision as a table of status blocks and elapsed times, then Autoset,
// a trigger that never comes and a level plan against the simulator, with our
// panel and with one that meets only the contract.

#include <cstdio>
#include <string>
#include <unistd.h>

#include "diag/waveform_reader.h"
#include "tests/app/app_fixture.h"

namespace {

using ui_double::control;
using ui_double::control_value;
using ui_double::cursor;

// One row of the decision table: the first fields are the inputs to compose_state_line, `text` is
// the exact line expected. The trigger mode sits in the top three bits of flags6: 0x00 Auto, 0x20
// Manual, 0x40 Normal, 0x80 Single. Bit 0x10 can be set as well without changing the mode shown.
struct LineCase {
    const char* name;
    uint8_t flags6; // hold bit, PreTrig, trigger mode
    bool link_lost;
    bool status_known;
    bool acquiring;
    bool fresh_record;
    double since_new_record_s;
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure, where it would
// otherwise dump the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Timebase index 5: records of 512 x 5 us, so the allowance is 1.00256 s.
constexpr uint8_t HELD = 0x02;
// The rows fix which fact wins. A lost link beats everything, then a missing status. A fresh
// record beats the hold bit, except in Single, where hold with a fresh record means the shot was
// captured. Only Normal and Single can wait for a trigger, and only while acquiring: 60 s without
// acquiring still reads as running or armed. A mode without a name is shown as its number, 0xE0 as
// 224.
const LineCase LINE_CASES[] = {
    {"NewRecordsRun", 0x00, false, true, true, true, 0.0, "Running   Trigger Auto"},
    {"NewRecordsRunWhateverTheHoldBitSays", HELD, false, true, true, true, 0.0,
     "Running   Trigger Auto"},
    {"RepeatedRecordWithHoldBitIsHeld", HELD, false, true, true, false, 0.3, "Held   Trigger Auto"},
    {"NotAcquiringWithHoldBitIsHeld", HELD | 0x40, false, true, false, false, 9.0,
     "Held   Trigger Normal"},
    {"CapturedSingleShotIsHeld", HELD | 0x80, false, true, true, true, 0.0,
     "Held   Trigger Single"},
    {"SingleWithinTheAllowanceIsArmed", 0x80, false, true, true, false, 1.0,
     "Single shot armed   Trigger Single"},
    {"SingleNotAcquiringIsArmed", 0x80, false, true, false, false, 60.0,
     "Single shot armed   Trigger Single"},
    {"SinglePastTheAllowanceWaits", 0x80, false, true, true, false, 1.01,
     "Waiting for trigger   Trigger Single"},
    {"NormalWithinTheAllowanceRuns", 0x40, false, true, true, false, 1.0,
     "Running   Trigger Normal"},
    {"NormalPastTheAllowanceWaits", 0x40 | 0x10, false, true, true, false, 1.01,
     "Waiting for trigger   Trigger Normal"},
    {"NormalNotAcquiringRuns", 0x40, false, true, false, false, 60.0, "Running   Trigger Normal"},
    {"AutoNeverWaits", 0x00, false, true, true, false, 60.0, "Running   Trigger Auto"},
    {"ManualNeverWaits", 0x20, false, true, true, false, 60.0, "Running   Trigger Manual"},
    {"ModeWithoutNameByNumber", 0xE0, false, true, true, true, 0.0, "Running   Trigger 224"},
    {"NoStatusYet", 0x00, false, false, false, false, 0.0, "No status from the instrument"},
    {"LinkLostBeforeAll", HELD, true, false, true, true, 0.0, "Link lost"},
};

class StateLineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(StateLineRule, SaysWhatTheInstrumentDoes) {
    const LineCase& c = GetParam();
    InstrumentFacts f;
    // The index is the same for every row because the elapsed times are chosen around its
    // allowance: 1.0 s lies just inside 1.00256 s and 1.01 s just outside. Another index may need
    // other times in the table.
    f.status.timebase_index = 5;
    f.status.flags6 = c.flags6;
    f.link_lost = c.link_lost;
    f.status_known = c.status_known;
    f.acquiring = c.acquiring;
    f.fresh_record = c.fresh_record;
    f.since_new_record_s = c.since_new_record_s;
    char text[STATE_LINE_SIZE];
    compose_state_line(f, text);
    EXPECT_STREQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, StateLineRule, ::testing::ValuesIn(LINE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The two indices show both ends of the rule. At 5 the record adds only 2.56 ms to the second; at
// 17 it takes 25.6 s, so the allowance is 26.6 s and a slow record is not mistaken for a missing
// trigger.
TEST(StateLineRule, AllowanceIsOneRecordAndASecond) {
    EXPECT_DOUBLE_EQ(trigger_wait_allowance_s(5), 512 * 5e-6 + 1.0);
    EXPECT_DOUBLE_EQ(trigger_wait_allowance_s(17), 512 * 0.05 + 1.0);
}

// ---- Against the simulator -------------------------------------------------

class FollowTest : public AppTest {
  protected:
    // Our panel carries the line; a contract-only one does not.
    void with_state_line() {
        // Turns the double's control into a text control, which stands for a panel that has the
        // line. Tests that want the line call this before start(); the contract-only test leaves
        // it out.
        ui_double::ControlModel& c = control(CTRL_STATE_LINE);
        c.kind = ui_double::ControlKind::text;
        c.label = "Instrument";
        c.text = "---";
    }
    std::string line_text() { return control(CTRL_STATE_LINE).text; }

    // Timebase 2, 20 mV: far from what the 100 Hz, 4 V sine wants.
    static sim::StatusBlock badly_set() {
        // Byte 0 holds the timebase index and byte 4 the vertical index; start() brings them to
        // the panel as 2 and 1, which the contract-only test still finds after Autoset.
        sim::StatusBlock s = running_status();
        s[0] = 2;
        s[4] = 1;
        return s;
    }

    // Autoset alone is not enough to see the new settings on the panel: they are checked after the
    // acquisition cycle that follows it.
    void press_autoset_and_acquire() {
        handle_setting_control(state, CTRL_AUTOSET);
        run_acquisition_cycle(state);
    }
};

TEST_F(FollowTest, AfterAutosetTheNextRecordSetsRingsLevelsAndTheSavedScales) {
    with_state_line();
    instrument(badly_set());
    start();
    run_acquisition_cycle(state);
    EXPECT_EQ(line_text(), "Running   Trigger Auto");
    // Called for its side effect: it moves the mark, so the traffic of start() and the first cycle
    // does not count in the next comparison.
    sent_since_mark();
    press_autoset_and_acquire();
    EXPECT_EQ(sent_since_mark(), (std::vector<int>{51, 244})) << "no exchange added";
    // The simulator's rule for this signal: 1 ms, 0.5 V, level A at the
    // middle (128), level B at the upper peak (188).
    EXPECT_EQ(control_value(CTRL_TIMEBASE), 8);
    EXPECT_EQ(control_value(CTRL_VERTICAL), 6);
    EXPECT_EQ(control_value(CTRL_LEVEL_A), 128);
    EXPECT_EQ(control_value(CTRL_LEVEL_B), 188);
    EXPECT_EQ(cursor(CURSOR_LEVEL_A).y, 128.0);
    EXPECT_EQ(cursor(CURSOR_LEVEL_B).y, 188.0);
    EXPECT_EQ(control_value(CTRL_HOLD), 0) << "the hold switch stays the user's";

    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/dravik-follow-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/after.sig";
    // The answer to the file dialog has to be queued before save_waveform asks for it.
    ui_double::push_file_select(2, path);
    save_waveform(state);
    WaveformFileData file;
    WaveformReadError error;
    ASSERT_EQ(read_waveform_file(path, file, error), 0);
    // The file must carry the scales Autoset reached, indices 8 and 6, not the 2 and 1 the program
    // started with.
    EXPECT_NEAR(file.sampling_interval, sampling_interval_s(8), 1e-12);
    EXPECT_NEAR(file.vertical_scale, vertical_scale(6), 1e-6);
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(FollowTest, ContractPanelKeepsItsRingsAfterAutoset) {
    instrument(badly_set());
    start();
    sent_since_mark();
    press_autoset_and_acquire();
    EXPECT_EQ(sent_since_mark(), (std::vector<int>{51, 244}));
    EXPECT_EQ(control_value(CTRL_TIMEBASE), 2);
    EXPECT_EQ(control_value(CTRL_VERTICAL), 1);
    EXPECT_EQ(control_value(CTRL_LEVEL_A), 100);
    EXPECT_EQ(control(CTRL_STATE_LINE).text, "") << "nothing beyond the contract is set";
}

TEST_F(FollowTest, NormalModeWithoutTriggerWaitsOnceTheAllowanceHasPassed) {
    with_state_line();
    sim::StatusBlock s = running_status();
    s[2] = 250; // level A above the signal: no trigger
    s[6] = 0x40 | 0x02;
    instrument(s);
    start();
    run_acquisition_cycle(state); // the record the instrument had
    const ClockTime first = clock.now();
    std::string seen;
    // Three virtual seconds, not real ones: the loop ends only because the cycles move the clock.
    // It stops at the first other text so that `seen` keeps it for the failure message.
    while (clock.now() - first < ClockTime{std::chrono::seconds(3)}) {
        run_acquisition_cycle(state);
        seen = line_text();
        if (seen != "Held   Trigger Normal") {
            break;
        }
    }
    EXPECT_EQ(seen, "Held   Trigger Normal") << "the hold bit is set and nothing new comes";
    // Releasing hold: the instrument runs but finds no trigger.
    for (int16_t hold : {1, 0}) {
        // state.hold is written after the handler has run, so the handler still sees the previous
        // value, first on the way to 1 and then back to 0.
        ui_set_value(state.panel, CTRL_HOLD, hold);
        handle_setting_control(state, CTRL_HOLD);
        state.hold = hold;
        update_state_line(state); // as each event pass does
    }
    // Checks the instrument itself, not the panel: were its hold bit still set, the lines below
    // would test the held case again.
    ASSERT_EQ(status_hold(instrument_status()), 0);
    run_acquisition_cycle(state);
    // More than three seconds have gone by without a new record, yet the line does not wait at
    // once: time spent in hold must not use up the allowance.
    EXPECT_EQ(line_text(), "Running   Trigger Normal");
    const ClockTime released = clock.now();
    // 1.2 s is enough only while a record of 512 samples takes less than 0.2 s; a slower timebase
    // in running_status() would need a longer loop.
    while (clock.now() - released < ClockTime{std::chrono::milliseconds(1200)}) {
        run_acquisition_cycle(state);
    }
    EXPECT_EQ(line_text(), "Waiting for trigger   Trigger Normal");
}

TEST_F(FollowTest, LevelVoltsShowTheLevelTheInstrumentReached) {
    with_state_line();
    // Relies on the measurement and level volt controls having consecutive ids.
    for (int16_t id = CTRL_MEASUREMENTS; id <= CTRL_LEVEL_B_VOLTS; ++id) {
        ui_double::ControlModel& c = control(id);
        c.kind = ui_double::ControlKind::text;
        c.label = id == CTRL_MEASUREMENTS ? "Measurements" : "";
    }
    sim::StatusBlock s = running_status();
    s[2] = 143;
    s[4] = 6; // 0.5 V: 1/30 V a count
    instrument(s);
    start();
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, 1);
    handle_cursor_select(state);
    cursor(CURSOR_LEVEL_A) = {60.0, 172.0, 0};
    handle_graph_event(state);
    run_acquisition_cycle(state);
    // The plan ends within 2 counts: from 143 the steps reach 173.
    ASSERT_EQ(status_level_a(instrument_status()), 173);
    EXPECT_EQ(control_value(CTRL_LEVEL_A), 172) << "the contract's readout keeps the cursor's";
    // Volts are counted from the middle, 128: (173 - 128) / 30 = 1.50 V, while the cursor's 172
    // would give 44 / 30 = 1.47 V.
    EXPECT_EQ(control(CTRL_LEVEL_A_VOLTS).text, "1.50 V") << "173, not the cursor's 1.47 V";
}

TEST_F(FollowTest, TrigXFollowsPreTrigAndTheLineKeepsTheInstrumentsMode) {
    with_state_line();
    sim::StatusBlock s = running_status();
    s[6] = 0x20 | 0x02; // Manual
    instrument(s);
    start();
    ui_set_value(state.panel, CTRL_PRETRIG, 1);
    handle_setting_control(state, CTRL_PRETRIG);
    update_state_line(state);
    // 256 is the middle of a 512-sample record.
    EXPECT_EQ(control_value(CTRL_CURSOR1_X), 256);
    EXPECT_EQ(cursor(CURSOR_TRIGGER).x, 256.0);
    EXPECT_EQ(control_value(CTRL_TRIGGER_MODE), TRIGGER_MODE_NORMAL) << "the ring as before";
    // Searches for the mode alone, so the test does not depend on whether the line starts with the
    // held or the running wording.
    EXPECT_NE(line_text().find("Trigger Manual"), std::string::npos) << line_text();
}

} // namespace
