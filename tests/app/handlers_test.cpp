// Setting handlers, cursors, acquisition, saving and the event loop against
// the simulated instrument.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "tests/app/app_fixture.h"

namespace {

using ui_double::control;
using ui_double::control_value;
using ui_double::cursor;
using Bytes = std::vector<int>;

// Runs the program's handlers against the simulated instrument and checks what they send, show and
// remember. A test usually builds a status block, starts the program, sets a control or cursor as
// the user would, queues the answers to coming popups and then calls the handler. The bytes sent
// since startup are compared exactly, so a superfluous command fails as surely as an absent one.
// The mark behind that comparison moves on every reading, and tests that start the program
// repeatedly close the port between rounds. The four constants are the character codes of the step
// commands.
constexpr int Q_ = 81, A_ = 65, q_ = 113, a_ = 97;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes repeat(int byte, int n) {
    // The parentheses matter: braces would make a list of two elements, the count and the byte,
    // instead of n copies.
    return Bytes(static_cast<size_t>(n), byte);
}

// The user sets a control to a value (ring: item index) and the handler runs.
struct SettingCase {
    const char* name;
    // Status byte 3 before the program starts. In the table 0x80 means the probe setting is
    // already on, and 0x30 is a three-way value of 3.
    uint8_t byte3;
    // Status byte 6 packs several settings: 0x02 is hold, 0x08 and 0x10 are PreTrig 1 and 2, and
    // 0x20, 0x40 and 0x80 are Manual, Normal and Single. No mode bit set means Auto.
    uint8_t byte6;
    int16_t control;
    double user_value;
    // The complete traffic after startup, including the 240 status requests, in the order of
    // sending.
    Bytes sent;
    // The texts of all popups in order; an empty list demands that the handler shows none.
    std::vector<std::string> popups;
};

// GoogleTest finds this overload by argument type and prints the case's name on a failure instead
// of a dump of its bytes.
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingHandler : public AppTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingHandler, SendsExactlyTheNeededCommands) {
    // The status must be in place before start(), because startup reads it and sets the panel from
    // it. The user's value is set after that, or startup could overwrite it.
    const SettingCase& c = GetParam();
    sim::StatusBlock s = running_status();
    s[3] = c.byte3;
    s[6] = c.byte6;
    instrument(s);
    start();
    // 22 is what a complete status exchange leaves here. Stopping at once keeps a failed startup
    // from showing up as a confusing difference in the commands.
    ASSERT_EQ(state.last_result, 22);
    ui_set_value(state.panel, c.control, c.user_value);
    handle_setting_control(state, c.control);
    EXPECT_EQ(sent_since_mark(), c.sent);
    EXPECT_EQ(ui_double::popup_texts(), c.popups);
    // A result of 0 makes the event loop end the program, so neither a refused setting nor one
    // that needs no change may leave it.
    EXPECT_NE(state.last_result, 0);
}

const std::string PRETRIG_MODE_WARNING = "WARNING: PreTrig runs only in Normal or Single mode!";
const std::string AUTO_MANUAL_WARNING = "WARNING: Can not set Auto or Manual in PreTrig mode!";

// The step commands in the table fit sizes of three and one: +4 is 3 + 1, the way from 5 to 0 is 3
// + 1 + 1, and seven down is 3 + 3 + 1. Rows that cycle a setting repeat the advance command, each
// followed by a 240 to read where the instrument has got to. A row ending in a lone 240 is one
// where the status already agreed or the change was refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingHandler,
    ::testing::Values(
        // Timebase from 5: +4 is one large and one small step; no change sends the
        // select command only.
        SettingCase{"TimebasePlusFour", 0, 0x02, CTRL_TIMEBASE, 9, {240, 99, q_, a_}, {}},
        SettingCase{"TimebaseUnchanged", 0, 0x02, CTRL_TIMEBASE, 5, {240, 99}, {}},
        SettingCase{"TimebaseToZero", 0, 0x02, CTRL_TIMEBASE, 0, {240, 99, A_, Q_, Q_}, {}},
        SettingCase{"VerticalDownSeven", 0, 0x02, CTRL_VERTICAL, 0, {240, 115, A_, A_, Q_}, {}},
        // Hold switch against the instrument's hold bit.
        SettingCase{"HoldOnWhileBitSetSendsNothing", 0, 0x02, CTRL_HOLD, 1, {240}, {}},
        SettingCase{"HoldOffWhileBitSetToggles", 0, 0x02, CTRL_HOLD, 0, {240, 17}, {}},
        SettingCase{"HoldOnWhileBitClearToggles", 0, 0x00, CTRL_HOLD, 1, {240, 17}, {}},
        SettingCase{"HoldOffWhileBitClearSendsNothing", 0, 0x00, CTRL_HOLD, 0, {240}, {}},
        // Three-way: advance with a status read each time; 3 counts as 2.
        SettingCase{"ThreeWayAdvancesOnce", 0x00, 0x02, CTRL_THREE_WAY, 1, {240, 127, 240}, {}},
        SettingCase{
            "ThreeWayAdvancesTwice", 0x00, 0x02, CTRL_THREE_WAY, 2, {240, 127, 240, 127, 240}, {}},
        SettingCase{"ThreeWayThreeCountsAsTwo", 0x30, 0x02, CTRL_THREE_WAY, 2, {240}, {}},
        // Toggles.
        SettingCase{"ProbeOn", 0x00, 0x02, CTRL_PROBE, 1, {240, 111}, {}},
        SettingCase{"ProbeAlreadyOn", 0x80, 0x02, CTRL_PROBE, 1, {240}, {}},
        SettingCase{"ChannelOn", 0x00, 0x02, CTRL_CHANNEL, 1, {240, 79}, {}},
        SettingCase{"ChannelAlreadyOff", 0x00, 0x02, CTRL_CHANNEL, 0, {240}, {}},
        SettingCase{"SlopeOn", 0x00, 0x02, CTRL_SLOPE, 1, {240, 95}, {}},
        // Trigger mode from Auto: Normal is one advance, Auto itself means Single.
        SettingCase{
            "TriggerModeNormal", 0, 0x02, CTRL_TRIGGER_MODE, 1, {240, 87, 240, 87, 240}, {}},
        SettingCase{"TriggerModeAutoMeansSingle",
                    0,
                    0x02,
                    CTRL_TRIGGER_MODE,
                    0,
                    {240, 87, 240, 87, 240, 87, 240},
                    {}},
        // Auto or Manual refused while PreTrig runs (PreTrig 2, Normal): nothing sent.
        SettingCase{"TriggerModeManualRefusedInPreTrig",
                    0,
                    0x02 | 0x10 | 0x40,
                    CTRL_TRIGGER_MODE,
                    3,
                    {240},
                    {AUTO_MANUAL_WARNING}},
        // PreTrig on in Manual mode: the ring moves to Normal, warning, then the
        // PreTrig advance.
        SettingCase{"PreTrigOnFromManual",
                    0,
                    0x02 | 0x20,
                    CTRL_PRETRIG,
                    1,
                    {240, 71, 240},
                    {PRETRIG_MODE_WARNING}},
        SettingCase{
            "PreTrigOnInNormal", 0, 0x02 | 0x40, CTRL_PRETRIG, 2, {240, 71, 240, 71, 240}, {}},
        SettingCase{"AutosetSendsOnlyItsCommand", 0, 0x02, CTRL_AUTOSET, 0, {51}, {}}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

TEST_F(AppTest, HoldOnWhileHeldBitIsSetLeavesKeepTracesAlone) {
    // Both starting values are tried, since a handler that forced the flag to one fixed value
    // would still pass with the other.
    for (bool keep : {false, true}) {
        instrument(running_status()); // bit 1 set
        start();
        state.keep_traces = keep;
        ui_set_value(state.panel, CTRL_HOLD, 1);
        handle_setting_control(state, CTRL_HOLD);
        EXPECT_EQ(state.keep_traces, keep);
        EXPECT_EQ(sent_since_mark(), (Bytes{240}));
        // The next round starts the program again with a new instrument, so the port is closed
        // first.
        com_close_all();
    }
}

TEST_F(AppTest, SettingHandlersReachTheWantedInstrumentState) {
    instrument(running_status());
    start();
    ui_set_value(state.panel, CTRL_TIMEBASE, 12);
    handle_setting_control(state, CTRL_TIMEBASE);
    ui_set_value(state.panel, CTRL_VERTICAL, 2);
    handle_setting_control(state, CTRL_VERTICAL);
    ui_set_value(state.panel, CTRL_THREE_WAY, 2);
    handle_setting_control(state, CTRL_THREE_WAY);
    // These read the simulator's own status, not the panel, so the commands must really have moved
    // the instrument: byte 0 holds the timebase and byte 4 the vertical setting.
    EXPECT_EQ(instrument_status()[0], 12);
    EXPECT_EQ(instrument_status()[4], 2);
    EXPECT_EQ(status_three_way(instrument_status()), 2);
}

// The gap between each advance command and the status request after it: the
// settle pause lies between them (the echo itself comes within a millisecond).
std::vector<ClockTime> gaps_after(const ScriptedLine& line, size_t from, uint8_t advance) {
    std::vector<ClockTime> gaps;
    const auto& w = line.writes();
    // Starting at the given index leaves out the startup traffic. The bound i + 1 protects the
    // look at the following byte, so an advance that is the very last write gives no gap.
    for (size_t i = from; i + 1 < w.size(); ++i) {
        if (w[i].byte == advance && w[i + 1].byte == 240) {
            gaps.push_back(w[i + 1].at - w[i].at);
        }
    }
    return gaps;
}

TEST_F(AppTest, ThreeWayAndPreTrigCyclesPauseAfterEachAdvance) {
    instrument(running_status());
    start();
    ui_set_value(state.panel, CTRL_THREE_WAY, 2);
    handle_setting_control(state, CTRL_THREE_WAY);
    ui_set_value(state.panel, CTRL_TRIGGER_MODE, 1); // Normal, so PreTrig may run
    handle_setting_control(state, CTRL_TRIGGER_MODE);
    ui_set_value(state.panel, CTRL_PRETRIG, 2);
    handle_setting_control(state, CTRL_PRETRIG);
    // Waiting for the echo ends on the second tick boundary after the command
    // (55 to 110 ms); the settle pause then adds two whole ticks (110 ms).
    for (uint8_t advance : {uint8_t{127}, uint8_t{71}}) {
        // The mark still stands at the end of startup because nothing has read the sent bytes
        // since. It counts bytes, and the line keeps one write record per byte, so it serves as an
        // index here.
        const auto gaps = gaps_after(line, mark, advance);
        ASSERT_EQ(gaps.size(), 2u) << int{advance};
        for (ClockTime g : gaps) {
            // The shortest case is 55 ms of echo wait plus 110 ms of pause, 165 ms in all; the
            // limit sits just below that.
            EXPECT_GE(g, std::chrono::milliseconds(160)) << int{advance};
        }
    }
    // The trigger-mode cycle has no pause between its repetitions.
    const auto mode_gaps = gaps_after(line, mark, 87);
    ASSERT_FALSE(mode_gaps.empty());
    for (ClockTime g : mode_gaps) {
        // The echo wait alone takes at most 110 ms, while a settle pause would raise the gap to at
        // least 165 ms, so this limit tells the two apart.
        EXPECT_LE(g, std::chrono::milliseconds(115));
    }
}

TEST_F(AppTest, TriggerModeRefusalReselectsTheInstrumentsMode) {
    sim::StatusBlock s = running_status();
    s[6] = 0x02 | 0x08 | 0x80; // PreTrig 1, Single
    instrument(s);
    start();
    ui_set_value(state.panel, CTRL_TRIGGER_MODE, 0); // Auto
    // The switch is put to off because a completed mode cycle turns it on; a refusal that ran on
    // into that step would show here.
    ui_set_value(state.panel, CTRL_HOLD, 0);
    handle_setting_control(state, CTRL_TRIGGER_MODE);
    // State and ring hold the mode as the status bit, 128 for Single, although the user's choice
    // was given as an item index.
    EXPECT_EQ(state.trigger_mode, 128);
    EXPECT_EQ(control_value(CTRL_TRIGGER_MODE), 128); // item index 2
    EXPECT_EQ(control_value(CTRL_HOLD), 0);           // untouched
}

TEST_F(AppTest, TriggerModeCycleEndsWithHoldSwitchOn) {
    instrument(running_status());
    start();
    ui_set_value(state.panel, CTRL_TRIGGER_MODE, 2); // Single
    handle_setting_control(state, CTRL_TRIGGER_MODE);
    EXPECT_EQ(status_trigger_mode(instrument_status()), 128);
    // The panel switch and the copy in the state must change together, since the event loop
    // decides by hold whether to acquire.
    EXPECT_EQ(control_value(CTRL_HOLD), 1);
    EXPECT_EQ(state.hold, 1);
}

TEST_F(AppTest, ReleasingHoldInSingleModeArmsTheShotAfterAPause) {
    sim::StatusBlock s = running_status();
    s[6] = 0x02 | 0x80; // Single, hold bit set
    instrument(s);
    start();
    ui_set_value(state.panel, CTRL_HOLD, 0);
    // Drops the sleeps recorded during startup, so that the last one below belongs to the handler.
    clock.clear_sleeps();
    handle_setting_control(state, CTRL_HOLD);
    EXPECT_TRUE(state.single_shot_armed);
    EXPECT_FALSE(state.keep_traces);
    ASSERT_FALSE(clock.sleeps().empty());
    EXPECT_GE(clock.sleeps().back(), std::chrono::milliseconds(450));
    // The next cycle completes the shot and releases the switch again.
    ui_set_value(state.panel, CTRL_HOLD, 1);
    // The switch was just set to on so that its release by this cycle is visible; it would
    // otherwise have been off already.
    run_acquisition_cycle(state);
    EXPECT_FALSE(state.single_shot_armed);
    EXPECT_EQ(control_value(CTRL_HOLD), 0);
}

TEST_F(AppTest, SwitchSixteenComparesHalfOfValuePlusOne) {
    // A switch may report -1 or 0 for off and 1 or 2 for on. Half of the value plus one, in whole
    // numbers, gives 0 for the first two and 1 for the others, so all four pairings must behave
    // alike.
    for (double off : {-1.0, 0.0}) {
        for (double on : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "off " << off << " on " << on);
            sim::StatusBlock s = running_status();
            // Bit 0x80 of byte 1 is the instrument's slope. With it set, the switch in the on
            // position needs no command and the off position needs one 95.
            s[1] = 0x80;
            instrument(s);
            start();
            control(CTRL_SLOPE).off_value = off;
            control(CTRL_SLOPE).on_value = on;
            ui_set_value(state.panel, CTRL_SLOPE, 1);
            handle_setting_control(state, CTRL_SLOPE);
            EXPECT_EQ(sent_since_mark(), (Bytes{240}));
            ui_set_value(state.panel, CTRL_SLOPE, 0);
            handle_setting_control(state, CTRL_SLOPE);
            // The previous reading moved the mark, so these are the bytes of the second call
            // alone.
            EXPECT_EQ(sent_since_mark(), (Bytes{240, 95}));
            com_close_all();
        }
    }
}

// An instrument that echoes every byte but never changes its status.
class StuckInstrument : public AppTest {
  protected:
    // The base setup comes first because it connects the simulator to the line; the responder
    // installed afterwards answers in its place.
    void SetUp() override {
        AppTest::SetUp();
        line.set_responder([this](ScriptedLine& l, uint8_t byte, ClockTime at) {
            // The vector is filled with the received byte, which makes its first element the echo.
            // For a status request the remaining places are then overwritten with the fixed block;
            // other commands get the echo alone.
            std::vector<uint8_t> reply(1 + (byte == 240 ? stuck.size() : 0), byte);
            if (byte == 240) {
                std::copy(stuck.begin(), stuck.end(), reply.begin() + 1);
            }
            l.arrive_paced(at + LINE_BYTE_TIME, LINE_BYTE_TIME, reply);
        });
        // The responder captures this and reads the block when a byte arrives, so filling it after
        // the responder is installed is early enough.
        stuck = running_status();
    }
    sim::StatusBlock stuck{};
};

// Without a limit, a handler that waits for a setting would repeat its advance command forever on
// such an instrument. After eight tries it must warn, put the control back to what the status
// says, and leave the link usable.
TEST_F(StuckInstrument, AdvanceCyclesGiveUpAfterEightRepetitions) {
    const std::string warning = "WARNING: Instrument did not reach the requested setting!";
    struct Case {
        int16_t control;
        double value;
        int advance_byte;
        double shown_after;
    };
    for (const Case& c : {Case{CTRL_THREE_WAY, 2, 127, 0}, Case{CTRL_PRETRIG, 3, 71, 0},
                          Case{CTRL_TRIGGER_MODE, 1, 87, 0}}) {
        SCOPED_TRACE(c.control);
        // Clears popups left by the previous round. The reset also takes the panel with it, so the
        // panel has to be set up again before startup uses it.
        ui_double::reset();
        ui_double::set_up_program_panel();
        start();
        ui_set_value(state.panel, c.control, c.value);
        handle_setting_control(state, c.control);
        const Bytes sent = sent_since_mark();
        // Just the advance commands are counted; the 240 requests between them are not part of the
        // limit.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), c.advance_byte), 8);
        ASSERT_FALSE(ui_double::popup_texts().empty());
        EXPECT_EQ(ui_double::popup_texts().back(), warning);
        EXPECT_EQ(control_value(c.control), c.shown_after);
        EXPECT_NE(state.last_result, 0);
        // A cycle that gave up does not claim the mode was reached.
        EXPECT_EQ(control_value(CTRL_HOLD), 0);
        com_close_all();
    }
}

// ---- Cursors ---------------------------------------------------------------

TEST_F(AppTest, MeasurementPairShowsDifferencesWithShortCrosshairs) {
    instrument(running_status());
    start();
    cursor(4) = {100.0, 50.0, 0};
    cursor(5) = {40.0, 80.0, 0};
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, 3); // item index 3 = cursor 4
    handle_cursor_select(state);
    // The readouts are cursor 4 minus cursor 5: 100 - 40 = 60 and 50 - 80 = -30, so the sign shows
    // which one lies further right or up.
    EXPECT_EQ(control_value(CTRL_DELTA_X), 60);
    EXPECT_EQ(control_value(CTRL_DELTA_Y), -30);
    EXPECT_EQ(ui_double::active_cursor(), 4);
    const int16_t styles[5] = {CROSSHAIR_NONE, CROSSHAIR_NONE, CROSSHAIR_NONE, CROSSHAIR_SHORT,
                               CROSSHAIR_SHORT};
    for (int16_t c = 1; c <= 5; ++c) {
        EXPECT_EQ(cursor(c).crosshair_style, styles[c - 1]);
    }
    // Choosing a cursor pair is a matter for the panel alone, so the instrument must not be
    // bothered with it.
    EXPECT_TRUE(sent_since_mark().empty());
}

TEST_F(AppTest, TriggerCursorReturnsToItsPlace) {
    for (int16_t pretrig : {0, 2}) {
        SCOPED_TRACE(pretrig);
        instrument(running_status());
        start();
        state.pretrig = pretrig;
        ui_set_value(state.panel, CTRL_CURSOR_SELECT, 0); // cursor 1
        // A place the user might have dragged the cursor to. It differs from both expected
        // positions, so the handler has to move it back in either round.
        cursor(1) = {321.0, 17.0, 0};
        handle_graph_event(state);
        // Any nonzero PreTrig puts the trigger at sample 256; without it the trigger is the first
        // sample.
        const double x = pretrig != 0 ? 256.0 : 0.0;
        EXPECT_EQ(cursor(1).x, x);
        EXPECT_EQ(cursor(1).y, 248.0);
        EXPECT_EQ(control_value(CTRL_CURSOR1_X), x);
        EXPECT_TRUE(sent_since_mark().empty());
        com_close_all();
    }
}

struct LevelMove {
    const char* name;
    // The ring counts its items from 0 and the cursors from 1, so item 1 goes with cursor 2 and
    // item 2 with cursor 3.
    double select_item; // control 10 item index
    int cursor;
    double y;
    uint8_t level_a;
    // The raw byte 5, which runs against the screen: 100 here stands for a level of 155.
    uint8_t level_b;
    Bytes sent;
    // The control that shows the new level, checked together with the commands so that panel and
    // instrument agree.
    int16_t readout;
    double shown;
};

void PrintTo(const LevelMove& c, std::ostream* os) {
    *os << c.name;
}

class LevelCursor : public AppTest, public ::testing::WithParamInterface<LevelMove> {};

TEST_P(LevelCursor, MovesTheInstrumentsLevel) {
    const LevelMove& m = GetParam();
    sim::StatusBlock s = running_status();
    s[2] = m.level_a;
    s[5] = m.level_b;
    instrument(s);
    start();
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, m.select_item);
    // Set after startup, which places the level cursors from the status block and would undo an
    // earlier move.
    cursor(static_cast<int16_t>(m.cursor)).y = m.y;
    handle_graph_event(state);
    EXPECT_EQ(sent_since_mark(), m.sent);
    EXPECT_EQ(control_value(m.readout), m.shown);
    EXPECT_EQ(state.last_result, 22);
}

// The traffic opens with the select command, 103 for level A or 119 for level B, and a status
// request to learn the present level; then come the steps and a closing status request. The
// fraction of 100.5 is dropped, so the distance is taken from 100 and the readout shows 100.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelCursor,
    ::testing::Values(
        // Level A from 90 to 100.5: v = 100, +10 is four small steps.
        LevelMove{"LevelAUp", 1, 2, 100.5, 90, 150, concat({{103, 240}, repeat(Q_, 4), {240}}),
                  CTRL_LEVEL_A, 100},
        // Level B counts as 255 - byte 5: 200 - 155 = 45.
        LevelMove{"LevelBUp", 2, 3, 200.0, 90, 100, concat({{119, 240, A_}, repeat(Q_, 7), {240}}),
                  CTRL_LEVEL_B, 200},
        LevelMove{"LevelADown", 1, 2, 40.0, 90, 150,
                  concat({{103, 240, q_, q_}, repeat(Q_, 4), {240}}), CTRL_LEVEL_A, 40}),
    [](const ::testing::TestParamInfo<LevelMove>& info) { return info.param.name; });

TEST_F(AppTest, GraphEventActsOnTheSelectedCursorOnly) {
    sim::StatusBlock s = running_status();
    s[2] = 100;
    instrument(s);
    start();                                          // cursor 2 at (60, 100)
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, 1); // level A
    // The active cursor on the graph and the choice in the ring disagree on purpose: the ring must
    // win. Cursor 2 already stands at the instrument's level of 100, so there are no step commands
    // between the two status requests.
    ui_set_active_cursor(state.panel, CTRL_GRAPH, 3);
    cursor(3).y = 30.0; // the user dragged cursor 3
    handle_graph_event(state);
    EXPECT_EQ(ui_double::active_cursor(), 2);
    EXPECT_EQ(cursor(3).y, 30.0);
    EXPECT_EQ(sent_since_mark(), (Bytes{103, 240, 240}));
}

// ---- Acquisition -----------------------------------------------------------

TEST_F(AppTest, EachCycleReplacesTheTraceWithFiveHundredSamples) {
    instrument(running_status());
    start();
    run_acquisition_cycle(state);
    EXPECT_TRUE(ui_double::delete_calls().empty()); // nothing to delete yet
    ASSERT_EQ(ui_double::plots().size(), 1u);
    EXPECT_EQ(ui_double::plots()[0].samples.size(), 500u);
    EXPECT_FALSE(state.data_saved);
    // The identifier is kept because a count of one plot after the second cycle would also fit a
    // trace that was never replaced.
    const int16_t first = state.last_plot;
    run_acquisition_cycle(state);
    ASSERT_EQ(ui_double::plots().size(), 1u);
    EXPECT_NE(ui_double::plots()[0].id, first);
    EXPECT_EQ(ui_double::delete_calls(), (std::vector<int16_t>{first}));
    // A cycle costs a single 244; the status is not read again.
    EXPECT_EQ(sent_since_mark(), (Bytes{244, 244}));
    // With traces kept they accumulate.
    state.keep_traces = true;
    run_acquisition_cycle(state);
    EXPECT_EQ(ui_double::plots().size(), 2u);
}

TEST_F(AppTest, BadDataAnsweredNoHoldsAndAsksAboutMissingData) {
    instrument(running_status(), {"short-waveform=300"});
    start();
    // Queued answers are used up in the order they were pushed, so this one must precede the
    // answer to the second question.
    ui_double::push_confirm(0); // bad data: do not continue
    ui_double::push_confirm(1); // no data: stop
    run_acquisition_cycle(state);
    const auto texts = ui_double::popup_texts();
    ASSERT_GE(texts.size(), 2u);
    // The last two popups are looked at from the end, so earlier ones would not shift the check.
    EXPECT_EQ(texts[texts.size() - 2], "WARNING: Bad data! Continue?");
    EXPECT_EQ(texts.back(), "WARNING: Instrument returned no data! Stop?");
    EXPECT_EQ(control_value(CTRL_HOLD), 1);
    // Hold command, status; the simulator was running (bit set), so after the
    // toggle the bit is clear and the command goes once more.
    const Bytes sent = sent_since_mark();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(Bytes(sent.end() - 3, sent.end()), (Bytes{17, 240, 17}));
    // The incomplete waveform must not stay on the graph after the user has declined it.
    EXPECT_TRUE(ui_double::plots().empty());
}

TEST_F(AppTest, BadDataAnsweredYesRemovesTraceAndKeepsTheCode) {
    instrument(running_status());
    start();
    run_acquisition_cycle(state);
    ASSERT_EQ(ui_double::plots().size(), 1u);
    // Replaces the simulator behind the open line, so the program carries on without a new startup
    // and its first trace is still there to be removed.
    session.emplace(
        running_status(), sim::Signal{},
        [] {
            sim::FaultPlan p;
            sim::add_fault(p, "short-waveform=100");
            return p;
        }(),
        1);
    ui_double::push_confirm(1);
    run_acquisition_cycle(state);
    EXPECT_TRUE(ui_double::plots().empty());
    // A negative value is no valid plot, so nothing on the graph can be mistaken for the last
    // trace.
    EXPECT_LT(state.last_plot, 0);
    EXPECT_EQ(state.last_result, 1);
    // The next cycle's deletion of that code changes nothing.
    session.emplace(running_status(), sim::Signal{}, sim::FaultPlan{}, 1);
    run_acquisition_cycle(state);
    EXPECT_EQ(ui_double::plots().size(), 1u);
}

TEST_F(AppTest, NoDataAnsweredNoTriesAgainNextPass) {
    instrument(running_status());
    start();
    session.emplace(
        running_status(), sim::Signal{},
        [] {
            sim::FaultPlan p;
            sim::add_fault(p, "short-waveform=0"); // the echo, then nothing
            return p;
        }(),
        1);
    ui_double::push_confirm(0);
    run_acquisition_cycle(state);
    EXPECT_EQ(ui_double::popup_texts().back(), "WARNING: Instrument returned no data! Stop?");
    // The switch stays off, and that is what makes the next pass of the event loop acquire again.
    EXPECT_EQ(control_value(CTRL_HOLD), 0);
    EXPECT_FALSE(state.data_saved);
}

// ---- Saving ----------------------------------------------------------------

class SaveTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // mkdtemp writes the unique ending into its argument, so the template must be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/dravik-save-XXXXXX";
        dir = mkdtemp(tmpl);
        path = dir + "/wave.sig";
        instrument(running_status());
        start();
        // A ramp that wraps at 256 takes in every count from 0 to 255 and makes the stored order
        // easy to check.
        for (size_t i = 0; i < state.samples.size(); ++i) {
            state.samples[i] = static_cast<int16_t>(i % 256);
        }
        // Starting from unsaved data lets the flag prove afterwards whether a save took place.
        state.data_saved = false;
    }
    void TearDown() override {
        std::remove(path.c_str());
        // This removes the directory just when it is empty. Tests that write other files into it
        // clear it themselves with remove_all.
        std::remove(dir.c_str());
        AppTest::TearDown();
    }
    static std::string file_text(const std::string& p) {
        // Binary mode keeps the carriage returns, which are part of the format being checked.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
    std::string path;
};

TEST_F(SaveTest, NewFileIsWrittenWithScalesAndDeltaTShown) {
    ui_set_value(state.panel, CTRL_TIMEBASE, 0);
    ui_set_value(state.panel, CTRL_VERTICAL, 7);
    // The first argument is the dialog's result as the tests use it: 2 for a new file, 1 for an
    // existing one that needs a confirmation, 0 for cancel and negative for an error.
    ui_double::push_file_select(2, path);
    save_waveform(state);
    EXPECT_TRUE(state.data_saved);
    EXPECT_EQ(ui_double::popup_texts().back(), "delta_t = 1.0e-007");
    const auto& call = ui_double::file_select_calls().at(0);
    EXPECT_EQ(call.file_spec, "*.sig");
    EXPECT_EQ(call.title, "Select the file name :");
    EXPECT_EQ(call.restrict_directory, 0);
    EXPECT_EQ(call.restrict_extension, 1);
    const std::string text = file_text(path);
    // Forty characters cover the six header lines, 39 characters with their line ends, and the
    // first sample's 0.
    EXPECT_EQ(text.substr(0, 40),
              std::string("5258\r\n1\r\n128\r\n0.066667\r\n1.0e-007\r\n500\r\n0\r\n"
                          "1\r\n")
                  .substr(0, 40));
    // Six header lines and 500 samples, one to a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 506);
}

// A full disk can take part of a log line: the log keeps whole lines only,
// so that the tools that read it still can.
TEST_F(SaveTest, LogLineCutShortIsTakenBackAndTheRecordingStops) {
    ui_double::push_file_select(2, dir + "/night");
    toggle_recording(state);
    ASSERT_TRUE(state.recording.active);
    record_waveform(state);
    const std::string log = dir + "/night-measurements.csv";
    const std::string one_line = file_text(log);
    // The column names and the line of the first waveform.
    ASSERT_EQ(std::count(one_line.begin(), one_line.end(), '\n'), 2) << one_line;
    // The next waveform: its data file, then its log line, 30 bytes short.
    ui_double::short_write_at(ui_double::write_calls() + 2, 30);
    record_waveform(state);
    EXPECT_FALSE(state.recording.active);
    EXPECT_EQ(ui_double::popup_texts().back(),
              "Recording stopped: night-measurements.csv could not be written !");
    // The log must equal its earlier contents byte for byte, so the part of the line that did get
    // written is gone again.
    EXPECT_EQ(file_text(log), one_line);
    const std::string second = file_text(dir + "/night-00002.sig");
    // The data file was written before the log failed and stays whole.
    EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 506);
    std::filesystem::remove_all(dir);
}

// The log counts from its first waveform, however long the name was being
// picked, and its volts are those of the data file's stored scale, so that a
// level reads the same in the log and from the file.
TEST_F(SaveTest, LogStartsAtZeroWithTheDataFilesScale) {
    ui_set_value(state.panel, CTRL_VERTICAL, 7); // 1/15 V a count, stored as 0.066667
    ui_double::push_file_select(2, dir + "/night");
    toggle_recording(state);
    ASSERT_TRUE(state.recording.active);
    note_trace(state.trace, SAVED_SAMPLES); // as the acquisition does before recording
    // Time passes between picking the name and the first waveform; if the log counted from the
    // picking, its first entry would read 0.329 instead of 0.
    clock.advance_to(clock.now() + std::chrono::milliseconds(329));
    record_waveform(state);
    clock.advance_to(clock.now() + std::chrono::milliseconds(250));
    record_waveform(state);
    const std::string data = file_text(dir + "/night-00001.sig");
    ASSERT_EQ(data.substr(0, 24), "5258\r\n1\r\n128\r\n0.066667\r\n");
    const std::span<const int16_t> samples(state.samples.data(), SAVED_SAMPLES);
    std::string stored_vpp;
    std::string exact_vpp;
    // The ramp spans 255 counts: 17.000085 V at the stored 0.066667 and 17 V at exactly 1/15. That
    // small difference is what shows which scale the log used.
    analysis::append_csv_number(stored_vpp,
                                *analysis::measure_record(samples, 1e-7, 0.066667).vpp_v);
    analysis::append_csv_number(exact_vpp,
                                *analysis::measure_record(samples, 1e-7, 1.0 / 15).vpp_v);
    ASSERT_NE(stored_vpp, exact_vpp); // the two scales must tell apart here
    std::istringstream log(file_text(dir + "/night-measurements.csv"));
    std::string line;
    std::getline(log, line); // the column names
    for (const char* seconds : {"0", "0.25"}) {
        ASSERT_TRUE(std::getline(log, line));
        std::vector<std::string> fields;
        // Each round adds an empty string and reads a field into it. The final read fails and
        // leaves one string too many, which the pop_back takes off.
        for (std::istringstream in(line); std::getline(in, fields.emplace_back(), ',');) {
        }
        fields.pop_back();
        ASSERT_EQ(fields.size(), 12u) << line;
        EXPECT_EQ(fields[1], seconds) << line;
        EXPECT_EQ(fields[6], stored_vpp) << line; // vpp_v
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SaveTest, SavingBeforeAnyAcquisitionWritesTheStartingZeros) {
    state.samples = WaveformBuffer{};
    ui_set_value(state.panel, CTRL_VERTICAL, 0);
    ui_double::push_file_select(2, path);
    save_waveform(state);
    ASSERT_TRUE(state.data_saved);
    // Timebase 5 (0.1 ms) from the status block, vertical 0 (5 mV).
    std::string expected = "5258\r\n1\r\n128\r\n0.000333\r\n5.0e-006\r\n500\r\n";
    for (int i = 0; i < 500; ++i) {
        expected += "0\r\n";
    }
    EXPECT_EQ(file_text(path), expected);
}

TEST_F(SaveTest, CancelAndRefusedOverwriteSaveNothing) {
    ui_double::push_file_select(0, "");
    save_waveform(state);
    EXPECT_EQ(ui_double::popup_texts().back(), "Data not saved !");

    {
        // The inner block closes the stream, so the old contents are on disk before the program is
        // asked to overwrite them.
        std::ofstream old(path);
        old << "old";
    }
    ui_double::push_file_select(1, path);
    ui_double::push_confirm(0);
    save_waveform(state);
    const auto texts = ui_double::popup_texts();
    EXPECT_EQ(texts[texts.size() - 2], "Overwrite file >>" + path + "<< ?");
    EXPECT_EQ(texts.back(), "Data not saved !");
    // Refusing must leave the file untouched, which also rules out opening it for writing before
    // the question is answered.
    EXPECT_EQ(file_text(path), "old");
    EXPECT_FALSE(state.data_saved);

    ui_double::push_file_select(1, path);
    ui_double::push_confirm(1);
    save_waveform(state);
    EXPECT_TRUE(state.data_saved);
    EXPECT_EQ(file_text(path).substr(0, 6), "5258\r\n");
}

TEST_F(SaveTest, LongPathInOverwriteQuestionLosesItsMiddleAndKeepsNameAndEnd) {
    // The question holds 71 characters: 21 of its own and 50 of the path.
    struct Case {
        std::string path;
        std::string shown;
    };
    // The 42 characters leave exactly 8 for "wave.sig". With the 33-character name, 13 of the
    // directory, 3 dots, the slash and the name add up to 50 again. The third name is too long by
    // itself, so just its last 47 characters follow the dots.
    const std::string dir50 = "/" + std::string(40, 'd') + "/";          // 42 characters
    const std::string name = std::string(29, 'n') + ".sig";              // 33 characters
    const std::string long_name = "/d/" + std::string(60, 'n') + ".sig"; // 67 characters
    const Case cases[] = {
        {dir50 + "wave.sig", dir50 + "wave.sig"}, // exactly 50: whole
        {dir50 + name, std::string(dir50, 0, 13) + "..." + "/" + name},
        {long_name, "..." + long_name.substr(long_name.size() - 47)},
    };
    for (const Case& c : cases) {
        ui_double::push_file_select(1, c.path);
        // Declining means none of these invented paths is ever written.
        ui_double::push_confirm(0);
        save_waveform(state);
        const auto texts = ui_double::popup_texts();
        const std::string question = texts[texts.size() - 2];
        EXPECT_EQ(question, "Overwrite file >>" + c.shown + "<< ?") << c.path;
        // One place in the buffer is needed for the terminating zero.
        EXPECT_LE(question.size(), MESSAGE_BUFFER_SIZE - 1);
        EXPECT_FALSE(state.data_saved);
    }
}

TEST_F(SaveTest, PopupAndWriterErrorsAreReported) {
    ui_double::push_file_select(-26, "");
    save_waveform(state);
    EXPECT_EQ(ui_double::popups().at(1).text, "Invalid directory in FileSelectPopup() !");
    EXPECT_FALSE(state.data_saved);

    ui_double::reset();
    ui_double::set_up_program_panel();
    // The directory does not exist, so opening the file fails although the dialog reported a valid
    // choice.
    ui_double::push_file_select(2, dir + "/missing/wave.sig");
    save_waveform(state);
    EXPECT_EQ(ui_double::popups().at(2).text, "Unable to open file !");
    EXPECT_FALSE(state.data_saved);
}

// ---- Event loop ------------------------------------------------------------

TEST_F(AppTest, QuitWithHoldOffAcquiresThenAsksAboutUnsavedData) {
    instrument(running_status());
    start();
    ui_double::push_event(MENU_BAR_HANDLE, MENU_QUIT);
    ui_double::push_confirm(0); // do not exit
    run_event_pass(state);
    EXPECT_FALSE(state.quit_requested);
    EXPECT_EQ(ui_double::popup_texts().back(), "WARNING :  Data not saved !  Exit anyway ?");
    // The single 244 shows that the pass acquired a waveform, which is the unsaved data the
    // question is about.
    EXPECT_EQ(sent_since_mark(), (Bytes{244}));
}

TEST_F(AppTest, QuitWithHoldOnAndNothingAcquiredExitsWithoutQuestion) {
    instrument(running_status());
    start();
    // With hold on, the loop acquires nothing, so there is no unsaved data to ask about and no
    // traffic.
    ui_set_value(state.panel, CTRL_HOLD, 1);
    ui_double::push_event(MENU_BAR_HANDLE, MENU_QUIT);
    run_event_loop(state);
    EXPECT_TRUE(state.quit_requested);
    EXPECT_TRUE(ui_double::popup_texts().empty());
    EXPECT_TRUE(sent_since_mark().empty());
}

TEST_F(AppTest, MenuEntriesWithoutFunctionShowTheirMessages) {
    instrument(running_status());
    start();
    ui_set_value(state.panel, CTRL_HOLD, 1);
    for (int16_t id : {2, 3, 4, 258, 513}) {
        ui_double::push_event(MENU_BAR_HANDLE, id);
        run_event_pass(state);
    }
    // Five entries are chosen but three messages expected, so two of them pass without a popup.
    EXPECT_EQ(ui_double::popup_texts(),
              (std::vector<std::string>{"No signal loading in this program version!",
                                        "No setup saving in this program version!",
                                        "No setup loading in this program version!"}));
}

TEST_F(AppTest, BreakFlagWaitsForTheUserAndSendsNothing) {
    // The cut-short status reply at startup is what raises the break flag.
    instrument(running_status(), {"short-status=21"});
    start();
    ASSERT_EQ(state.comm_break_flag, 1);
    ui_set_value(state.panel, CTRL_HOLD, 1);
    ui_double::push_event(state.panel, 7);
    run_event_pass(state);
    // The pass takes its event through the waiting form of the poll, which holds the program until
    // the user acts; the flag is cleared by that and the event itself sends nothing.
    EXPECT_EQ(ui_double::waiting_polls(), 1);
    EXPECT_EQ(state.comm_break_flag, 0);
    EXPECT_TRUE(sent_since_mark().empty());
}

TEST_F(AppTest, FailedEventPollClearsTheBreakFlagAndDispatchesNothing) {
    instrument(running_status(), {"short-status=21"});
    start();
    ASSERT_EQ(state.comm_break_flag, 1);
    state.last_result = 22; // a later exchange succeeded
    // Hold keeps the pass from acquiring, so any byte sent could come only from acting on the
    // failed poll.
    ui_set_value(state.panel, CTRL_HOLD, 1);
    ui_double::push_event_error(-18);
    run_event_pass(state);
    EXPECT_EQ(state.comm_break_flag, 0);
    EXPECT_TRUE(sent_since_mark().empty());
    EXPECT_FALSE(state.quit_requested);
}

TEST_F(AppTest, FailedLinkEndsTheProgramWithoutTheDataQuestion) {
    instrument(running_status(), {"silent-after=0"});
    // Queued before start() because the question about retrying already comes up during startup.
    ui_double::push_confirm(0); // no retry
    start();
    ASSERT_EQ(state.last_result, 0);
    // Unsaved data would normally bring up the question before leaving; a dead link must end the
    // program without it.
    state.data_saved = false;
    ui_double::push_event(state.panel, 7);
    run_event_loop(state);
    EXPECT_TRUE(state.quit_requested);
    EXPECT_EQ(ui_double::popup_texts().back(), "Serial communication problem! Exiting program!");
}

} // namespace
