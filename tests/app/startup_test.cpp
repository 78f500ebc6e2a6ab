// Start-up: loading, the status exchange and the panel taken from it.

#include "tests/app/app_fixture.h"

namespace {

using ui_double::control_value;
using ui_double::cursor;

TEST_F(AppTest, CompleteStatusInitialisesPanelAndCursors) {
    // The changes have to be made before instrument and start, because the panel is filled from
    // the status block that start-up asks for.
    sim::StatusBlock s = running_status();
    s[1] = 0x80;               // Slope on
    // The three-way switch sits in bits 4 and 5, so 0x20 means 2.
    s[3] = 0x20 | 0x80;        // three-way 2, Probe on, Channel off
    // PreTrig sits in bits 3 and 4, so 0x10 means 2. The trigger mode is the top three bits left
    // in their place, so 0x40 is mode 64.
    s[6] = 0x02 | 0x10 | 0x40; // running, PreTrig 2, Normal
    instrument(s);
    start();

    // The length of a complete status answer; one byte fewer is treated as a bad status further
    // down.
    EXPECT_EQ(state.last_result, 22);
    EXPECT_EQ(state.comm_break_flag, 0);
    EXPECT_FALSE(state.quit_requested);
    EXPECT_EQ(control_value(CTRL_TIMEBASE), 5);
    EXPECT_EQ(control_value(CTRL_VERTICAL), 7);
    EXPECT_EQ(control_value(CTRL_LEVEL_A), 100);
    EXPECT_EQ(control_value(CTRL_LEVEL_B), 150);
    // The control is the reverse of the status bit: bit 0x02 set means running, so hold is 0.
    EXPECT_EQ(control_value(CTRL_HOLD), 0);
    EXPECT_EQ(state.hold, 0);
    EXPECT_EQ(control_value(CTRL_THREE_WAY), 2);
    EXPECT_EQ(control_value(CTRL_SLOPE), 1);
    EXPECT_EQ(control_value(CTRL_PROBE), 1);
    EXPECT_EQ(control_value(CTRL_CHANNEL), 1); // off value of the Channel switch
    EXPECT_EQ(control_value(CTRL_PRETRIG), 2);
    EXPECT_EQ(state.pretrig, 2);
    EXPECT_EQ(state.trigger_mode, 64);
    EXPECT_EQ(control_value(CTRL_TRIGGER_MODE), 64);

    EXPECT_EQ(ui_double::active_cursor(), 2);
    EXPECT_EQ(cursor(1).x, 0.0);
    EXPECT_EQ(cursor(1).y, 128.0);
    EXPECT_EQ(cursor(2).x, 60.0);
    // Cursors 2 and 3 take their heights from levels A and B, here 100 and 150, while cursor 1
    // stands at mid-screen, 128.
    EXPECT_EQ(cursor(2).y, 100.0);
    EXPECT_EQ(cursor(3).x, 120.0);
    EXPECT_EQ(cursor(3).y, 150.0);
    // Cursors count from 1 and the array from 0, hence c - 1 below. Only cursor 2, the active one,
    // has a crosshair.
    const int16_t styles[5] = {CROSSHAIR_NONE, CROSSHAIR_FULL, CROSSHAIR_NONE, CROSSHAIR_NONE,
                               CROSSHAIR_NONE};
    for (int16_t c = 1; c <= 5; ++c) {
        EXPECT_EQ(cursor(c).crosshair_style, styles[c - 1]) << "cursor " << c;
    }
    // A clean start says nothing to the user.
    EXPECT_TRUE(ui_double::popup_texts().empty());
}

struct LevelCase {
    uint8_t byte;
    double shown;
};

class LevelCheck : public AppTest, public ::testing::WithParamInterface<LevelCase> {};

// The band runs from 8 to 248 with both ends included: 8 and 248 are shown as they are, while 7
// and 249 become 128. Both levels get the same byte, and the cursors must follow the corrected
// value, not the raw one.
TEST_P(LevelCheck, LevelsOutsideTheBandShowMidScreen) {
    sim::StatusBlock s = running_status();
    s[2] = GetParam().byte;
    s[5] = GetParam().byte;
    instrument(s);
    start();
    EXPECT_EQ(control_value(CTRL_LEVEL_A), GetParam().shown);
    EXPECT_EQ(control_value(CTRL_LEVEL_B), GetParam().shown);
    EXPECT_EQ(cursor(2).y, GetParam().shown);
    EXPECT_EQ(cursor(3).y, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LevelCheck,
                         ::testing::Values(LevelCase{7, 128}, LevelCase{249, 128},
                                           LevelCase{0, 128}, LevelCase{255, 128}, LevelCase{8, 8},
                                           LevelCase{200, 200}, LevelCase{248, 248}));

struct FlagsCase {
    uint8_t flags6;
    double hold;
    double pretrig;
    // The masked bits without a shift: 0x82 & 0xE0 = 128.
    int16_t trigger_mode;
    double ring_value; // what control 15 reads afterwards
};

class Flags6 : public AppTest, public ::testing::WithParamInterface<FlagsCase> {};

// One byte carries three settings, so each row also shows that they do not disturb each other:
// 0x18 has the running bit clear, which gives hold 1, and bits 3 and 4 set, which give PreTrig 3.
TEST_P(Flags6, HoldPreTrigAndTriggerModeFromByteSix) {
    sim::StatusBlock s = running_status();
    s[6] = GetParam().flags6;
    instrument(s);
    start();
    EXPECT_EQ(control_value(CTRL_HOLD), GetParam().hold);
    EXPECT_EQ(control_value(CTRL_PRETRIG), GetParam().pretrig);
    EXPECT_EQ(state.trigger_mode, GetParam().trigger_mode);
    // This differs from state.trigger_mode only for 224: the state keeps the number while the
    // ring, with no item for it, does not move.
    EXPECT_EQ(control_value(CTRL_TRIGGER_MODE), GetParam().ring_value);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Flags6,
    ::testing::Values(FlagsCase{0x02, 0, 0, 0, 0},     // running, Auto
                      FlagsCase{0x00, 1, 0, 0, 0},     // held
                      FlagsCase{0x18, 1, 3, 0, 0},     // PreTrig 3
                      FlagsCase{0x22, 0, 0, 32, 32},   // Manual: item 3
                      FlagsCase{0x82, 0, 0, 128, 128}, // Single: item 2
                      // 224 has no item: the ring keeps its file value (item 0).
                      FlagsCase{0xE2, 0, 0, 224, 0}));

TEST_F(AppTest, ThreeWayFieldOfThreeIsRefusedAndKeepsFileValue) {
    sim::StatusBlock s = running_status();
    // Both bits of the field are set, which makes 3, one more than the switch can show.
    s[3] = 0x30;
    instrument(s);
    // Stands for the value from the panel file. It is set before start and is neither 0 nor 3, so
    // a kept value cannot be mistaken for a written one.
    ui_double::control(CTRL_THREE_WAY).value = 1;
    start();
    EXPECT_EQ(control_value(CTRL_THREE_WAY), 1);
}

TEST_F(AppTest, ShortStatusWarnsAndLeavesPanelAsLoaded) {
    // The instrument sends 21 of the 22 bytes.
    instrument(running_status(), {"short-status=21"});
    // Not the 100 that the status block holds for this level, so a panel filled from the short
    // answer would be noticed.
    ui_double::control(CTRL_LEVEL_A).value = 42;
    start();
    EXPECT_EQ(state.last_result, 21);
    EXPECT_EQ(state.comm_break_flag, 1);
    EXPECT_EQ(control_value(CTRL_LEVEL_A), 42);
    ASSERT_FALSE(ui_double::popup_texts().empty());
    EXPECT_EQ(ui_double::popup_texts().back(), "WARNING: Bad instrument status!");
}

struct RetryCase {
    // The answer to the retry question: 1 tries once more, 0 gives up.
    int16_t answer;
    bool instrument_wakes;
    // Only the last entry is compared, and an empty list demands that nothing follows the
    // question.
    std::vector<std::string> tail; // popups after the retry question
    int16_t last_result;
};

class NoAnswer : public AppTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(NoAnswer, DialogueAndOneRetry) {
    // The instrument answers nothing to the first status request.
    instrument(running_status(), GetParam().instrument_wakes
                                     ? std::vector<std::string>{"no-echo@1"}
                                     : std::vector<std::string>{"silent-after=0"});
    // Queued before start, because the question comes up inside it.
    ui_double::push_confirm(GetParam().answer);
    start();
    std::vector<std::string> texts = ui_double::popup_texts();
    const std::vector<std::string> dialogue = {
        "No respones from the instrument!", "Put the Scope in Remote Mode - Press '2nd Ouptut'!",
        "Check the Serial Port cable connection!", "Retry communication?"};
    // The four messages must follow one another without a gap; other messages may come before
    // them.
    auto at = std::search(texts.begin(), texts.end(), dialogue.begin(), dialogue.end());
    ASSERT_NE(at, texts.end()) << "dialogue not shown";
    // What is left begins right after the retry question.
    std::vector<std::string> tail(at + static_cast<long>(dialogue.size()), texts.end());
    // What the retry's own exchange reports (missing echo) comes first.
    if (!GetParam().tail.empty()) {
        ASSERT_FALSE(tail.empty());
        EXPECT_EQ(tail.back(), GetParam().tail.back());
    } else {
        EXPECT_TRUE(tail.empty());
    }
    EXPECT_EQ(state.last_result, GetParam().last_result);
    // The break flag stays set even when the retry brings a full status of 22 bytes.
    EXPECT_EQ(state.comm_break_flag, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NoAnswer,
    ::testing::Values(RetryCase{0, false, {}, 0},
                      RetryCase{
                          1, false, {"Open the Serial Port Settings and try another port!"}, 0},
                      RetryCase{1, true, {}, 22}));

TEST_F(AppTest, FailedLoadSkipsLinkSetUpButStillShowsTheStatusExchange) {
    instrument(running_status());
    // A negative load result is a failure, which start-up must report and take as a request to
    // quit.
    ui_double::set_load_results(MENU_BAR_HANDLE, -19, 0);
    // The answers are used in the order they are queued, so the one for the communication break
    // comes first.
    ui_double::push_confirm(0); // no communication break
    ui_double::push_confirm(0); // no retry
    start();
    EXPECT_TRUE(state.quit_requested);
    // The port was never opened, so the exchange gets nothing, and the user
    // is told so before the program ends.
    EXPECT_EQ(state.last_result, 0);
    EXPECT_TRUE(line.written_bytes().empty());
    const auto texts = ui_double::popup_texts();
    // A fatal check, because texts[0] is read next.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Unable to open file !");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Retry communication?"), texts.end());
    run_event_loop(state); // ends at once: quitting was requested
    // Neither kind of poll took place, so the loop looked at the request to quit before it asked
    // for an event.
    EXPECT_EQ(ui_double::immediate_polls() + ui_double::waiting_polls(), 0);
}

struct PortRefusal {
    ComOpenFailure why;
    // nullptr for a reason the user gets no extra advice about.
    const char* advice; // the message after the reports, or nullptr
};

class RefusedPort : public AppTest, public ::testing::WithParamInterface<PortRefusal> {};

TEST_P(RefusedPort, ReportsKeepTheirTextsAndAMendableReasonAddsWhatToDo) {
    const PortRefusal c = GetParam();
    // The return value is the same for every reason, so the reports stay alike; only the noted
    // reason can lead to different advice. The lambda holds its own copy of the case because it is
    // kept and called later, during start.
    com_set_device_opener([c](int16_t, const std::string&, std::unique_ptr<PortDevice>&) {
        com_note_open_failure(c.why);
        return COM_ERR_NO_PORT;
    });
    for (int i = 0; i < 4; ++i) {
        ui_double::push_confirm(0); // no break, no retry
    }
    // A menu bar without the port chooser: the reports of the contract.
    ui_double::menu_items().erase(MENU_CHOOSE_PORT);
    start();
    const auto texts = ui_double::popup_texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "RS-232 port 2 not found !");
    EXPECT_EQ(texts[1], "Set communication BREAK flag ?");
    EXPECT_EQ(texts[2], "RS-232 port 2 not found !");
    EXPECT_EQ(texts[3], "Set communication BREAK flag ?");
    if (c.advice != nullptr) {
        // Checked fatally before texts[4] is read.
        ASSERT_GE(texts.size(), 5u);
        EXPECT_EQ(texts[4], c.advice);
    }
    // Starts after the advice, at 5, or at 4 when there is none. The advice must therefore not
    // come twice, and a missing port must not bring up either text.
    for (std::size_t i = 4 + (c.advice != nullptr ? 1 : 0); i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].find("another program"), std::string::npos) << texts[i];
        EXPECT_EQ(texts[i].find("dialout"), std::string::npos) << texts[i];
    }
}

// A missing port adds nothing to the reports, while the two reasons a user can mend each have
// their own sentence.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusedPort,
    ::testing::Values(
        PortRefusal{ComOpenFailure::missing, nullptr},
        PortRefusal{ComOpenFailure::permission,
                    "No permission for the port: join the group dialout, log in again."},
        PortRefusal{ComOpenFailure::held,
                    "The port is held by another program: close that program first."}));

} // namespace
