/*
 * Drives the instrument model directly, with no serial line or process. Tables of cases build a
 * status block, turn it into a model state with make_model, pass command bytes to apply_command
 * and then check the block, the kind of reply or the armed flag. Expected blocks are written as
 * changes to the start block, so a byte that a case does not list must stay as it was. The
 * automatic settings are checked twice: as computed by choose_autoset, and as a command writes
 * them into the block.
 */
#include "sim/instrument_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using sim::StatusBlock;
using Bytes = std::vector<std::pair<int, int>>; // (status byte, value)

// One row of the table: start patches the base block, and expected patches the result of that, so
// an empty expected list means the commands leave no trace. In TimebaseBigAndSmallStepUp, 99
// selects the timebase, 113 adds 3 and 97 adds 1, which takes byte 0 from 8 to 12.
struct Transition {
    std::string name;
    Bytes start; // changes to the base block before the commands
    std::vector<int> commands;
    Bytes expected; // changes to the start block after the commands
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// a raw dump of the struct.
void PrintTo(const Transition& c, std::ostream* os) {
    *os << c.name;
}

// Works on its own copy, so the caller's block stays usable as the reference. Each index must lie
// within the block; values are cut to a byte, and a later change to the same index wins.
StatusBlock with(StatusBlock s, const Bytes& changes) {
    for (auto [i, v] : changes) {
        s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
    }
    return s;
}

// The default block with the hold bit clear: a running instrument.
StatusBlock base_block() {
    // This replaces the whole byte, not just the hold bit, so the trigger mode and pre-trigger
    // bits in it also start from a known value.
    return with(sim::default_status(), {{STATUS_HOLD.byte, TRIGGER_MODE_AUTO}});
}

class ModelTransition : public testing::TestWithParam<Transition> {};

TEST_P(ModelTransition, CommandsChangeOnlyTheirFields) {
    const Transition& t = GetParam();
    const StatusBlock start = with(base_block(), t.start);
    sim::ModelState m = sim::make_model(start);
    // The commands share one state because a selection lasts from one command to the next. With
    // 99, 115, 97 the second selection replaces the first, so the step moves the vertical byte
    // from 6 to 7 and leaves the timebase alone.
    for (int c : t.commands) {
        sim::apply_command(m, static_cast<std::uint8_t>(c));
    }
    // Comparing whole blocks also catches a command that disturbs a byte it has no business with.
    EXPECT_EQ(m.status, with(start, t.expected));
}

// Base block: timebase 8, flags1 0, level A 143, flags3 0x10, vertical 6,
// level B 100, flags6 0 (Auto, running, PreTrig off).
const Transition TRANSITIONS[] = {
    {"TimebaseBigAndSmallStepUp", {}, {99, 113, 97}, {{0, 12}}},
    {"TimebaseStepsDown", {}, {99, 65, 81}, {{0, 4}}},
    {"TimebaseClampedAt17", {{0, 16}}, {99, 113}, {{0, 17}}},
    {"TimebaseClampedAt0", {{0, 1}}, {99, 65}, {{0, 0}}},
    {"VerticalStepsUp", {}, {115, 97, 97}, {{4, 8}}},
    {"VerticalClampedAt11", {{4, 10}}, {115, 113, 113}, {{4, 11}}},
    {"VerticalClampedAt0", {{4, 2}}, {115, 65}, {{4, 0}}},
    {"LevelAKeysCountInverse", {}, {103, 65, 81}, {{2, 175}}},
    {"LevelASmallDownSteps", {}, {103, 113, 97}, {{2, 111}}},
    {"LevelAClampedAt255", {{2, 240}}, {103, 65}, {{2, 255}}},
    {"LevelAClampedAt0", {{2, 10}}, {103, 113}, {{2, 0}}},
    {"LevelBByteMovesAgainstTheLevel", {}, {119, 65, 81}, {{5, 68}}},
    {"LevelBByteClampedAt0", {{5, 20}}, {119, 65}, {{5, 0}}},
    {"LevelBByteClampedAt255", {{5, 250}}, {119, 113}, {{5, 255}}},
    {"StepsWithoutSelectionChangeNothing", {}, {113, 97, 65, 81}, {}},
    {"SelectionSurvivesOtherCommands", {}, {99, 17, 240, 113}, {{0, 11}, {6, 0x02}}},
    {"LaterSelectionWins", {}, {99, 115, 97}, {{4, 7}}},
    {"HoldToggles", {}, {17}, {{6, 0x02}}},
    {"HoldTogglesBack", {}, {17, 17}, {}},
    {"PreTrigAdvancesOne", {}, {71}, {{6, 0x08}}},
    {"PreTrigAdvancesToThree", {}, {71, 71, 71}, {{6, 0x18}}},
    {"PreTrigWrapsToOff", {}, {71, 71, 71, 71}, {}},
    {"PreTrigKeepsOtherBits", {{6, 0x42}}, {71}, {{6, 0x4A}}},
    {"ThreeWayAdvances", {}, {127}, {{3, 0x20}}},
    {"ThreeWayWrapsAfterTwo", {}, {127, 127}, {{3, 0x00}}},
    {"ThreeWayFromThreeGoesToZero", {{3, 0xF5}}, {127}, {{3, 0xC5}}},
    {"TriggerModeAutoToManual", {}, {87}, {{6, 32}}},
    {"TriggerModeToNormal", {}, {87, 87}, {{6, 64}}},
    {"TriggerModeToSingle", {}, {87, 87, 87}, {{6, 128}}},
    {"TriggerModeWrapsToAuto", {}, {87, 87, 87, 87}, {}},
    {"TriggerModeFromUnusedValueToAuto", {{6, 0xE0}}, {87}, {{6, 0x00}}},
    {"TriggerModeKeepsOtherBits", {{6, 0x1A}}, {87}, {{6, 0x3A}}},
    {"Toggle16FlipsByte1Bit7", {}, {95}, {{1, 0x80}}},
    {"Toggle17FlipsByte3Bit7", {}, {111}, {{3, 0x90}}},
    {"Toggle18FlipsByte3Bit6", {}, {79}, {{3, 0x50}}},
    {"TogglesFlipBack", {}, {95, 111, 79, 95, 111, 79}, {}},
    {"Button19ReleasesHeldSingleShot", {{6, 0x82}}, {51}, {{6, 0x80}}},
    {"Button19OutsideSingleChangesNothing", {{6, 0x42}}, {51}, {}},
    {"UnknownBytesChangeNothing", {}, {0, 1, 200, 255, 98, 66}, {}},
    {"RequestsChangeNothing", {}, {240, 244}, {}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ModelTransition, testing::ValuesIn(TRANSITIONS),
                         [](const auto& info) { return info.param.name; });

TEST(ModelReplies, OnlyTheTwoRequestsHaveAReplyAfterTheEcho) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        // A fresh model for each byte keeps an earlier command from influencing the result.
        sim::ModelState m = sim::make_model(sim::default_status());
        const auto kind = sim::apply_command(m, static_cast<std::uint8_t>(b));
        const auto want = b == 240   ? sim::ReplyKind::status
                          : b == 244 ? sim::ReplyKind::waveform
                                     : sim::ReplyKind::none;
        EXPECT_EQ(kind, want) << "byte " << b;
    }
}

TEST(ModelSingleShot, ArmedByEnteringSingleReleasingHoldOrButton19) {
    struct Case {
        int flags6;
        std::vector<int> commands;
        bool armed;
    };
    // In flags6, 0x80 is Single, 0x40 Normal and 0x02 hold. Command 87 moves to the next mode and
    // 17 toggles hold.
    const Case cases[] = {
        {0x00, {}, false},   {0x80, {}, true},    // starts in Single, running
        {0x82, {}, false},                        // starts in Single, held
        {0x40, {87}, true},                       // Normal -> Single
        {0x82, {17}, true},                       // hold released in Single
        {0x02, {17}, false},                      // hold released in Auto
        {0x82, {51}, true},  {0x80, {87}, false}, // Single -> Auto
    };
    for (const auto& c : cases) {
        sim::StatusBlock s = sim::default_status();
        s[6] = static_cast<std::uint8_t>(c.flags6);
        // The flags must be in the block before this call, since make_model itself arms a block
        // that starts in Single and running: the case 0x80 without commands expects true.
        sim::ModelState m = sim::make_model(s);
        for (int cmd : c.commands) {
            sim::apply_command(m, static_cast<std::uint8_t>(cmd));
        }
        EXPECT_EQ(m.single_armed, c.armed) << "flags6 " << c.flags6;
    }
}

} // namespace

TEST(ModelAutoset, PicksTheSettingsThatFitTheSignal) {
    struct Case {
        const char* name;
        double frequency_hz, vpp_v, offset_v;
        // Decides the result only when the frequency is 0: there 11 goes in and comes out, while
        // DefaultSignal passes 3 and gets 8.
        int timebase_before;
        int timebase, vertical, level_a, level_b_byte;
    };
    // Levels count 15 per division around 128, and level B is stored as 255 minus its value.
    // OffsetSquare has its middle at 0.5 V and its upper peak at 1 V; at 0.2 V per division these
    // are 2.5 and 5 divisions, so level A is 128 + 37.5, rounded to 166, and level B is 128 + 75 =
    // 203, stored as 52. NegativeOffset reaches down to -1.1 V, 5.5 divisions, which still fits in
    // 6.
    const Case cases[] = {
        // 1 ms shows 2.5 periods of 100 Hz, 0.5 ms only 1.25; 2 V peaks fit
        // 6 divisions of 0.5 V but not of 0.2 V; level B at 128 + 60.
        {"DefaultSignal", 100.0, 4.0, 0.0, 3, 8, 6, 128, 255 - 188},
        // An offset: the upper peak decides the volts/div, the middle level A.
        {"OffsetSquare", 1000.0, 1.0, 0.5, 8, 5, 5, 166, 255 - 203},
        {"NoFrequencyKeepsTheTimebase", 0.0, 0.0, 0.0, 11, 11, 0, 128, 255 - 128},
        {"TooSlowForEveryTimebase", 0.01, 1.0, 0.0, 8, 17, 4, 128, 255 - 203},
        {"TooFastForEveryTimebase", 1e7, 1.0, 0.0, 8, 0, 4, 128, 255 - 203},
        // Beyond the least sensitive setting; level B held inside the band.
        {"TooLargeForEveryVolts", 100.0, 400.0, 0.0, 8, 8, 11, 128, 255 - 248},
        {"NegativeOffset", 100.0, 0.2, -1.0, 8, 8, 5, 53, 255 - 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::AutosetSettings a =
            sim::choose_autoset(c.frequency_hz, c.vpp_v, c.offset_v, c.timebase_before);
        // Expected even for a signal with neither frequency nor amplitude.
        EXPECT_TRUE(a.known);
        EXPECT_EQ(a.timebase_index, c.timebase);
        EXPECT_EQ(a.vertical_index, c.vertical);
        EXPECT_EQ(a.level_a, c.level_a);
        EXPECT_EQ(a.level_b_byte, c.level_b_byte);
    }
}

TEST(ModelAutoset, Command51MovesTimebaseVoltsAndLevelsOnly) {
    // 0x5A combines Normal, pre-trigger 3 and hold, so the test would notice if the command
    // cleared any of them.
    const StatusBlock start = with(base_block(), {{0, 2}, {4, 1}, {6, 0x5A}});
    sim::ModelState m = sim::make_model(start);
    // The settings must be in the model before the command, which copies them into the block.
    m.autoset = sim::choose_autoset(100.0, 4.0, 0.0, 2);
    sim::apply_command(m, CMD_AUTOSET);
    EXPECT_EQ(m.status, with(start, {{0, 8}, {2, 128}, {4, 6}, {5, 255 - 188}}));
}
