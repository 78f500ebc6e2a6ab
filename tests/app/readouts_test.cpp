// The readouts in seconds and volts: found only by their rule, updated from
// the latest trace and the panel's settings, and absent panels untouched.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "app/readouts.h"
#include "tests/app/app_fixture.h"

namespace {

using ui_double::control;
using ui_double::control_value;
using ui_double::ControlKind;
using ui_double::cursor;

// Runs the program on a scripted panel and a simulated instrument, and checks the texts it writes
// into the controls from FIRST to LAST. A test dresses the panel first, because start-up decides
// from the controls it finds whether the readouts are offered. The handlers, acquisition cycles
// and update_unit_readouts then turn the trace, cursors and panel settings into text, which is
// compared whole or parsed by number_after. The same steps on a panel without readouts serve as
// the baseline for bytes sent, popups and older behaviour. restart() gives a test a new session,
// so dressing has to follow it.
constexpr int16_t FIRST = CTRL_MEASUREMENTS;
constexpr int16_t LAST = CTRL_LEVEL_B_VOLTS;

// The default text is a marker: a control the program leaves alone still reads "keep" at the end.
void text_message(int16_t id, const char* label, const char* text = "keep") {
    ui_double::ControlModel& c = control(id);
    c.kind = ControlKind::text;
    c.label = label;
    c.text = text;
}

// Builds the one arrangement the program accepts: a text message labelled "Measurements", followed
// by unlabelled text messages up to LAST. The near misses below start from this and break one part
// of it. The loop relies on the identifiers being consecutive.
void add_readouts() {
    text_message(CTRL_MEASUREMENTS, "Measurements");
    for (int16_t id = FIRST + 1; id <= LAST; ++id) {
        text_message(id, "");
    }
}

// The number after `name` in a readout text, with its SI prefix applied.
double number_after(const std::string& text, const char* name) {
    const size_t at = text.find(name);
    EXPECT_NE(at, std::string::npos) << name << " in " << text;
    // EXPECT_NE does not end the function, and adding to npos would point outside the text. NAN
    // also makes the caller's EXPECT_NEAR fail.
    if (at == std::string::npos) {
        return NAN;
    }
    char* end = nullptr;
    double v = std::strtod(text.c_str() + at + std::strlen(name), &end);
    // strtod stops right after the number, so the blank before the unit has to be passed to reach
    // the prefix.
    while (*end == ' ') {
        ++end;
    }
    // The first letter of the unit decides: "30.00 ms" gives 0.03 and "-187 mV" gives -0.187. A
    // unit without a prefix, such as V or Hz, takes the default and keeps the number as it is.
    switch (*end) {
    case 'm':
        return v * 1e-3;
    case '\xB5':
        return v * 1e-6;
    case 'n':
        return v * 1e-9;
    case 'k':
        return v * 1e3;
    default:
        return v;
    }
}

class Readouts : public AppTest {
  protected:
    // A user's session: start, two acquisitions, the measurement pair
    // selected and dragged, level A dragged, a Volts/div change and an event
    // pass. Gives every byte sent.
    std::vector<int> session_bytes() {
        // The line keeps its earlier bytes, so the count at the start marks where this session
        // begins.
        const size_t before = line.written_bytes().size();
        instrument(running_status());
        run_startup(state);
        run_acquisition_cycle(state);
        // The cursors are placed before the pair is selected, so the handler finds them in
        // position. Moving cursor 4 afterwards and calling the graph handler plays the drag.
        cursor(4) = {100.0, 50.0, 0};
        cursor(5) = {40.0, 80.0, 0};
        ui_set_value(state.panel, CTRL_CURSOR_SELECT, 3);
        handle_cursor_select(state);
        cursor(4) = {200.0, 60.0, 0};
        handle_graph_event(state);
        ui_set_value(state.panel, CTRL_CURSOR_SELECT, 1);
        handle_cursor_select(state);
        cursor(2) = {60.0, 170.0, 0};
        handle_graph_event(state);
        // The control gets its value before the handler runs, as it would when a user changes it.
        ui_set_value(state.panel, CTRL_VERTICAL, 5);
        handle_setting_control(state, CTRL_VERTICAL);
        ui_double::push_event(state.panel, CTRL_CURSOR_SELECT);
        run_event_pass(state);
        // A second acquisition after the setting change brings the bytes sent under the new scale
        // into the comparison.
        run_acquisition_cycle(state);
        // Both iterators must come from one container, so the bytes are held in `all` before the
        // session's part is cut out.
        const auto all = line.written_bytes();
        return std::vector<int>(all.begin() + static_cast<long>(before), all.end());
    }

    // Cursors 4 and 5 at dX 60 and dY -30, selected, and the readouts updated.
    void select_measurement_pair() {
        // Differences are cursor 4 less cursor 5: 100 - 40 = 60 and 50 - 80 = -30. Tests below
        // derive their times and volts from these two numbers.
        cursor(4) = {100.0, 50.0, 0};
        cursor(5) = {40.0, 80.0, 0};
        ui_set_value(state.panel, CTRL_CURSOR_SELECT, 3);
        handle_cursor_select(state);
        update_unit_readouts(state);
    }

    // Calls the fixture's own hooks so that one test can compare several independent sessions. The
    // calls stay paired, because the framework's last TearDown matches the SetUp made here.
    // Whatever a test put on the panel before has to be put there again.
    void restart() {
        TearDown();
        SetUp();
    }
};

// One panel that almost meets the rule for the readouts. `dress` is a plain function pointer, so
// the lambdas in the list below must not capture anything.
struct NearMiss {
    const char* name;
    void (*dress)(); // puts the panel's controls from 20 on
};

// The test framework finds this overload by the argument's type and prints the case's name;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const NearMiss& c, std::ostream* os) {
    *os << c.name;
}

// Readouts is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second test base.
class NearMissPanel : public Readouts, public ::testing::WithParamInterface<NearMiss> {};

TEST_P(NearMissPanel, RunsExactlyAsWithoutItsControlsFromTwentyOn) {
    // The baseline comes from the bare panel. Bytes and popups are copied, because restart() below
    // begins a new session.
    const std::vector<int> plain_bytes = session_bytes();
    const std::vector<std::string> plain_popups = ui_double::popup_texts();
    ASSERT_FALSE(state.offers.unit_readouts);

    restart();
    // Dressing comes after the restart and before session_bytes(), whose start-up looks at the
    // panel.
    GetParam().dress();
    const std::vector<int> bytes = session_bytes();
    EXPECT_FALSE(state.offers.unit_readouts);
    EXPECT_EQ(bytes, plain_bytes);
    EXPECT_EQ(ui_double::popup_texts(), plain_popups);
    for (int16_t id = FIRST; id <= LAST; ++id) {
        const ui_double::ControlModel& c = control(id);
        // The operation count is checked besides the text, so that writing the same text back
        // would be noticed too.
        EXPECT_EQ(c.value_ops, 0) << "control " << id;
        // Only controls dressed as text messages hold the marker; those changed to another kind,
        // or not dressed, are judged by the count alone.
        if (c.kind == ControlKind::text) {
            EXPECT_EQ(c.text, "keep") << "control " << id;
        }
    }
}

// The first case changes nothing, which shows that two plain sessions are byte for byte alike and
// that the comparison can be relied on for the others. The last lambda turns the case names into
// test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Panels, NearMissPanel,
    ::testing::Values(NearMiss{"NothingBeyondTheContract", [] {}},
                      NearMiss{"TextMessageLabelledMeasurement",
                               [] {
                                   // The complete set goes on first and one property is then
                                   // spoiled, so a case fails the rule for a single reason.
                                   add_readouts();
                                   control(FIRST).label = "Measurement";
                               }},
                      NearMiss{"LabelWithATrailingBlank",
                               [] {
                                   add_readouts();
                                   control(FIRST).label = "Measurements ";
                               }},
                      NearMiss{"LabelInLowerCase",
                               [] {
                                   add_readouts();
                                   control(FIRST).label = "measurements";
                               }},
                      NearMiss{"NumericIndicatorLabelledMeasurements",
                               [] {
                                   add_readouts();
                                   control(FIRST).kind = ControlKind::numeric;
                               }},
                      NearMiss{"LabelButAnotherKindInTheMiddle",
                               [] {
                                   // A correct label on the first control is not enough: the kinds
                                   // of the controls after it count as well.
                                   add_readouts();
                                   control(CTRL_CURSOR_UNITS).kind = ControlKind::numeric;
                               }},
                      NearMiss{"LabelButALabelledMessageLast",
                               [] {
                                   // Spoiling the very last control shows that the check runs
                                   // through to the end of the range.
                                   add_readouts();
                                   control(CTRL_LEVEL_B_VOLTS).label = "Level B";
                               }},
                      NearMiss{"LabelAndNothingAfterIt",
                               [] { text_message(CTRL_MEASUREMENTS, "Measurements"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Readouts, ReadoutsSendNothingOfTheirOwn) {
    const std::vector<int> plain_bytes = session_bytes();
    restart();
    add_readouts();
    // The same session with the readouts accepted must send the same bytes, since they are
    // computed from data the program already has.
    EXPECT_EQ(session_bytes(), plain_bytes);
    // Without this check the test would also pass if the panel had been rejected and two plain
    // sessions compared.
    EXPECT_TRUE(state.offers.unit_readouts);
}

TEST_F(Readouts, ShowTheLatestTraceAndTheCursorsInSecondsAndVolts) {
    add_readouts();
    sim::StatusBlock s = running_status();
    s[0] = 11; // 10 ms/div: 0.5 ms between samples, 25 periods of 100 Hz
    s[4] = 7;  // 1 V/div: 1/15 V per count
    instrument(s);
    start();
    // Before any trace: no values; levels 100 and 150 in volts.
    EXPECT_EQ(control(CTRL_MEASUREMENTS).text, "Freq ---     Period ---     Duty ---");
    // The levels are volts from count 128 at 1/15 V a count: (100 - 128) / 15 = -1.87 and (150 -
    // 128) / 15 = 1.47.
    EXPECT_EQ(control(CTRL_LEVEL_A_VOLTS).text, "-1.87 V");
    EXPECT_EQ(control(CTRL_LEVEL_B_VOLTS).text, "1.47 V");
    // Empty because the measurement pair is not selected at start.
    EXPECT_EQ(control(CTRL_CURSOR_UNITS).text, "");

    run_acquisition_cycle(state);
    const std::string& timing = control(CTRL_MEASUREMENTS).text;
    // Dividing by the expected value turns the tolerance into a relative one, half a percent, for
    // frequency and period alike.
    EXPECT_NEAR(number_after(timing, "Freq ") / 100.0, 1.0, 0.005) << timing;
    EXPECT_NEAR(number_after(timing, "Period ") / 0.01, 1.0, 0.005) << timing;
    EXPECT_NEAR(number_after(timing, "Duty "), 50.0, 1.0) << timing;
    const std::string volts = control(CTRL_EXTREMES).text + " " + control(CTRL_AVERAGES).text;
    // One count is the smallest step a sample can show, so the volt readouts are allowed that much
    // error.
    const double count_v = 1.0 / 15.0;
    EXPECT_NEAR(number_after(volts, "Vpp "), 4.0, count_v) << volts;
    EXPECT_NEAR(number_after(volts, "Mean "), 0.0, count_v) << volts;
    // A sine of 4 V peak to peak has an amplitude of 2 V, and 2 / sqrt(2) is about 1.41 V RMS.
    EXPECT_NEAR(number_after(volts, "RMS "), 4.0 / 2.0 / std::sqrt(2.0), count_v) << volts;
    EXPECT_NEAR(number_after(volts, "Max "), 2.0, count_v) << volts;
    EXPECT_NEAR(number_after(volts, "Min "), -2.0, count_v) << volts;
    EXPECT_EQ(volts.find("CLIPPED"), std::string::npos);

    select_measurement_pair();
    // 60 samples of 0.5 ms are 30 ms, -30 counts of 1/15 V are -2 V, and 1 / 0.03 s is 33.33 Hz.
    EXPECT_EQ(control(CTRL_CURSOR_UNITS).text,
              "Cursors     dt 30.00 ms     dV -2.00 V     1/dt 33.33 Hz");
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, 0);
    update_unit_readouts(state);
    EXPECT_EQ(control(CTRL_CURSOR_UNITS).text, "");

    // The scales follow the panel, as the save command reads it; an
    // unchanged text is not set again.
    const int level_sets = control(CTRL_LEVEL_A_VOLTS).value_ops;
    update_unit_readouts(state);
    EXPECT_EQ(control(CTRL_LEVEL_A_VOLTS).value_ops, level_sets);
    // Only the panel's value changes; no handler runs and no trace is taken. A tenth of the scale
    // turns -1.87 V into -187 mV.
    ui_set_value(state.panel, CTRL_VERTICAL, 4); // 100 mV/div
    update_unit_readouts(state);
    EXPECT_EQ(control(CTRL_LEVEL_A_VOLTS).text, "-187 mV");

    // A bad transfer answered yes leaves no trace, and no values.
    instrument(s, {"short-waveform=100"});
    // The answer is queued first, because the question comes up inside the acquisition cycle.
    ui_double::push_confirm(1);
    run_acquisition_cycle(state);
    EXPECT_EQ(control(CTRL_MEASUREMENTS).text, "Freq ---     Period ---     Duty ---");
}

// The trace is measured once per pass; a setting changed under it (no new
// trace) measures it again at the panel's scales, as a save would write it,
// and changing back gives the first values again.
TEST_F(Readouts, TraceValuesFollowTheScalesWithoutANewTrace) {
    add_readouts();
    sim::StatusBlock s = running_status();
    s[0] = 11;
    s[4] = 7; // 1 V/div
    instrument(s);
    start();
    run_acquisition_cycle(state);
    // A copy and not a reference, because the updates below overwrite the control's text.
    const std::string at_1_v = control(CTRL_EXTREMES).text;
    EXPECT_NEAR(number_after(at_1_v, "Vpp "), 4.0, 1.0 / 15.0) << at_1_v;
    ui_set_value(state.panel, CTRL_VERTICAL, 4); // 100 mV/div
    update_unit_readouts(state);
    const std::string at_100_mv = control(CTRL_EXTREMES).text;
    // The same counts at a tenth of the scale give 0.4 V, and the tolerance of one count shrinks
    // with it to 0.1 / 15 V.
    EXPECT_NEAR(number_after(at_100_mv, "Vpp "), 0.4, 0.1 / 15.0) << at_100_mv;
    ui_set_value(state.panel, CTRL_VERTICAL, 7);
    update_unit_readouts(state);
    EXPECT_EQ(control(CTRL_EXTREMES).text, at_1_v);
}

TEST_F(Readouts, MicroPrefixIsAPlainUWhereAReadoutsFontLacksTheMicroSign) {
    for (const bool font_has_it : {true, false}) {
        restart();
        add_readouts();
        // Only the averages control lacks the sign, yet the cursor text is what is checked: one
        // font without it changes the prefix for the other readouts too. It is set before start().
        control(CTRL_AVERAGES).font_has_micro_sign = font_has_it;
        sim::StatusBlock s = running_status();
        s[0] = 0; // 2 us/div: 0.1 us between samples
        instrument(s);
        start();
        select_measurement_pair();
        // 60 samples of 0.1 us are 6 us, and the inverse is 166.7 kHz. The escape \xB5 ends before
        // the s, which is not a hexadecimal digit.
        EXPECT_EQ(control(CTRL_CURSOR_UNITS).text,
                  font_has_it ? "Cursors     dt 6.000 \xB5s     dV -2.00 V     1/dt 166.7 kHz"
                              : "Cursors     dt 6.000 us     dV -2.00 V     1/dt 166.7 kHz");
    }
}

TEST_F(Readouts, ClippedTraceIsMarked) {
    add_readouts();
    sim::StatusBlock s = running_status();
    s[0] = 11;
    // At 1 V/div a count is 1/15 V, so at 5 mV/div it is a third of a millivolt, and 4 V would
    // need about 12000 counts.
    s[4] = 0; // 5 mV/div: the 4 V signal runs into both ends
    instrument(s);
    start();
    run_acquisition_cycle(state);
    EXPECT_NE(control(CTRL_EXTREMES).text.find("CLIPPED"), std::string::npos)
        << control(CTRL_EXTREMES).text;
}

// A path short enough for the save command's 80 bytes, in a folder of its own.
struct ShortPath {
    ShortPath() {
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array and not a string literal.
        char tmpl[] = "/tmp/dravik-readouts-XXXXXX";
        dir = mkdtemp(tmpl);
        path = dir + "/wave.sig";
    }
    ~ShortPath() {
        // The file goes first, because rmdir removes only an empty folder. Cases that save nothing
        // have no file, so the result is ignored.
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
    std::string path;
};

// A file that does not exist gives an empty string, which the quit test takes to mean that nothing
// was saved. Binary mode keeps the bytes as written.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// x10: every volt readout ten times the instrument's input, the probe-tip
// note shown; the saved file keeps the instrument's input either way.
TEST_F(Readouts, ProbeAtTenShowsProbeTipVoltsAndTheFileKeepsTheInstrumentsInput) {
    add_readouts();
    // The label has to be there before start(), since start-up decides whether probe volts are
    // offered.
    control(CTRL_PROBE).label = PROBE_LABEL;
    sim::StatusBlock s = running_status();
    s[0] = 11;
    s[4] = 7; // 1 V/div
    instrument(s);
    start();
    ASSERT_TRUE(state.offers.probe_volts);
    ui_set_value(state.panel, CTRL_HOLD, 1);
    ui_set_value(state.panel, CTRL_PROBE, 0);
    run_acquisition_cycle(state);
    select_measurement_pair();
    // Copies of the x1 texts, needed both for the factor of ten and for the return to x1 at the
    // end.
    const std::string x1_extremes = control(CTRL_EXTREMES).text;
    const std::string x1_averages = control(CTRL_AVERAGES).text;
    const ShortPath file;
    const std::string& path = file.path;
    ui_double::push_file_select(2, path);
    save_waveform(state);
    const std::string x1_file = file_text(path);
    // Two empty strings would compare equal further down, so the first save must have produced
    // something.
    ASSERT_FALSE(x1_file.empty()) << path;

    ui_set_value(state.panel, CTRL_PROBE, 1);
    update_unit_readouts(state);
    const std::string& extremes = control(CTRL_EXTREMES).text;
    // The tolerance covers rounding in both texts: a x1 value shown to hundredths can be 0.005
    // off, which is 0.05 after multiplying, and a x10 value shown to tenths adds another 0.05.
    EXPECT_NEAR(number_after(extremes, "Vpp "), 10.0 * number_after(x1_extremes, "Vpp "), 0.1)
        << extremes;
    EXPECT_NEAR(number_after(extremes, "Max "), 10.0 * number_after(x1_extremes, "Max "), 0.1)
        << extremes;
    EXPECT_NEAR(number_after(control(CTRL_AVERAGES).text, "RMS "),
                10.0 * number_after(x1_averages, "RMS "), 0.1);
    EXPECT_NE(control(CTRL_AVERAGES).text.find(PROBE_TIP_NOTE), std::string::npos);
    EXPECT_EQ(x1_averages.find(PROBE_TIP_NOTE), std::string::npos);
    EXPECT_EQ(control(CTRL_LEVEL_A_VOLTS).text, "-18.7 V");
    // Only dV grows, from -2.00 V to -20.0 V; the probe has no effect on time, so dt and 1/dt stay
    // the same.
    EXPECT_EQ(control(CTRL_CURSOR_UNITS).text,
              "Cursors     dt 30.00 ms     dV -20.0 V     1/dt 33.33 Hz");
    // Saves to the same path with the probe at x10, so what is read back is the second file,
    // compared with the copy kept from the first.
    ui_double::push_file_select(2, path);
    save_waveform(state);
    EXPECT_EQ(file_text(path), x1_file);

    ui_set_value(state.panel, CTRL_PROBE, 0);
    update_unit_readouts(state);
    EXPECT_EQ(control(CTRL_EXTREMES).text, x1_extremes);
    EXPECT_EQ(control(CTRL_AVERAGES).text, x1_averages);
}

// A record of 33 mV steps: no readout shows digits below the millivolt.
TEST_F(Readouts, VoltsShowNoDigitsBeyondWhatTheRecordResolves) {
    add_readouts();
    sim::StatusBlock s = running_status();
    s[0] = 11;
    s[4] = 6; // 500 mV/div: 33.3 mV a count
    instrument(s);
    start();
    run_acquisition_cycle(state);
    for (int16_t id : {CTRL_EXTREMES, CTRL_AVERAGES, CTRL_LEVEL_A_VOLTS, CTRL_LEVEL_B_VOLTS}) {
        const std::string& text = control(id).text;
        // A micro sign in a volt readout would mean microvolts, far below one count.
        EXPECT_EQ(text.find('\xB5'), std::string::npos) << text;
        // Rejects millivolts with decimals, such as 33.3 mV, but lets whole millivolts like -187
        // mV and volts with decimals pass.
        EXPECT_FALSE(std::regex_search(text, std::regex(R"(\d\.\d+ mV)"))) << text;
    }
}

// Our panel: dX and dY show with the pair alone and follow the dragged
// cursor before the graph's event; cursor 5 gets the crosshair. A panel
// without the readouts keeps all three as they were.
TEST_F(Readouts, PairReadoutsFollowTheDragAndShowOnlyWithThePair) {
    // The second round, without the readouts, pins down the older behaviour, so a change meant for
    // one panel cannot slip into the other.
    for (const bool ours : {true, false}) {
        restart();
        if (ours) {
            add_readouts();
        }
        instrument(running_status());
        start();
        EXPECT_EQ(control(CTRL_DELTA_X).visible, !ours) << "Level A is selected at start";
        EXPECT_EQ(control(CTRL_DELTA_Y).visible, !ours);
        select_measurement_pair();
        EXPECT_TRUE(control(CTRL_DELTA_X).visible);
        EXPECT_TRUE(control(CTRL_DELTA_Y).visible);

        ui_double::user_moves_cursor(4, 130.0, 20.0); // not yet released
        // With cursor 5 still at (40, 80) the new differences are 130 - 40 = 90 and 20 - 80 = -60.
        // No handler is called here, so the new values must come from the move itself; the other
        // panel keeps 60 and -30.
        EXPECT_EQ(control_value(CTRL_DELTA_X), ours ? 90.0 : 60.0);
        EXPECT_EQ(control_value(CTRL_DELTA_Y), ours ? -60.0 : -30.0);
        if (ours) {
            EXPECT_EQ(control(CTRL_CURSOR_UNITS).text.find("Cursors     dt "), 0u);
            // -60 counts at 1/15 V are -4 V, so the text in volts follows the drag together with
            // the plain numbers.
            EXPECT_NE(control(CTRL_CURSOR_UNITS).text.find("dV -4.00 V"), std::string::npos)
                << control(CTRL_CURSOR_UNITS).text;
        }
        EXPECT_EQ(sent_since_mark(), std::vector<int>{});

        ui_set_value(state.panel, CTRL_CURSOR_SELECT, 4); // item 4: cursor 5
        handle_cursor_select(state);
        update_unit_readouts(state);
        EXPECT_EQ(control(CTRL_DELTA_X).visible, !ours);
        EXPECT_EQ(cursor(5).crosshair_style, ours ? CROSSHAIR_FULL : CROSSHAIR_SHORT);
        EXPECT_EQ(cursor(4).crosshair_style, ours ? CROSSHAIR_NONE : CROSSHAIR_SHORT);
        ui_double::user_moves_cursor(4, 200.0, 20.0); // outside the pair: nothing follows
        // The pair is no longer selected, so moving cursor 4 to 200 leaves the last difference
        // standing instead of giving 160.
        EXPECT_EQ(control_value(CTRL_DELTA_X), ours ? 90.0 : 60.0);
    }
}

// Quitting with an unsaved waveform: our panel adds "Save" to the question;
// a save that does not happen stays. Other panels ask as before.
TEST_F(Readouts, QuitOfferSavesQuitsOrStays) {
    // One way to answer the question on quitting: the button, whether a file is then chosen, and
    // the two outcomes expected.
    struct Case {
        int16_t answer;
        bool choose_file;
        bool quits;
        bool saved;
    };
    // Answer 1 quits without saving and 0 stays. Answer 2 saves and quits if a file is chosen; if
    // the file selection yields none, the program stays and nothing is written.
    const Case cases[] = {{1, false, true, false},
                          {0, false, false, false},
                          {2, true, true, true},
                          {2, false, false, false}};
    for (const Case& c : cases) {
        for (const bool ours : {true, false}) {
            if (!ours && c.answer == 2) {
                continue; // a yes/no question has no such answer
            }
            restart();
            if (ours) {
                add_readouts();
            }
            instrument(running_status());
            start();
            ui_set_value(state.panel, CTRL_HOLD, 1);
            run_acquisition_cycle(state);
            // The question depends on there being an unsaved waveform, so the case means nothing
            // unless the acquisition left one.
            ASSERT_FALSE(state.data_saved);
            // A new folder for every round, so a file saved by an earlier case cannot be taken for
            // this one's.
            const ShortPath file;
            const std::string& path = file.path;
            ui_double::push_event(MENU_BAR_HANDLE, MENU_QUIT);
            ui_double::push_confirm(c.answer);
            // The event, the answer and, where the case has one, the file are all queued before
            // the single pass that uses them.
            if (c.choose_file) {
                ui_double::push_file_select(2, path);
            }
            run_event_pass(state);
            const std::vector<ui_double::Popup>& popups = ui_double::popups();
            // The search runs from the back to find the latest such question, whatever popups came
            // before or after it.
            const auto question =
                std::find_if(popups.rbegin(), popups.rend(), [](const ui_double::Popup& p) {
                    return p.text == EXIT_ANYWAY_QUESTION;
                });
            // Must be an ASSERT: without a match the iterator is the end and cannot be
            // dereferenced on the next line.
            ASSERT_NE(question, popups.rend());
            EXPECT_EQ(question->kind,
                      ours ? ui_double::PopupKind::confirm_or_save : ui_double::PopupKind::confirm);
            EXPECT_EQ(state.quit_requested, c.quits) << c.answer << (ours ? " ours" : " contract");
            EXPECT_EQ(file_text(path).empty(), !c.saved) << c.answer;
        }
    }
}

} // namespace
