/*
 * Drives a simulated instrument one command byte at a time and checks the reply, log lines and
 * hang-up flag that on_byte returns, with no line or real clock involved. The caller passes the
 * time in seconds, so a test picks the moment of each capture and its results repeat. Settings,
 * hold state and the count of commands live in the Session and carry over from one byte to the
 * next, so the order of the calls matters. Faults are parsed into a FaultPlan first and handed
 * over when the Session is built.
 */
#include "sim/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using sim::Session;

// A period at 100 Hz is 10 ms, so requests at 0.001 and 0.0035 are a quarter period apart.
// Free-running records taken then differ, which is how the tests tell a new capture from a
// repeated one.
const sim::Signal QUIET{sim::SignalKind::sine, 100.0, 4.0, 0.0, 0.0};

// Replaces byte 6 whole, so trigger mode and hold bit come from flags6 alone. Level 143 lets QUIET
// trigger; 250 lies above the signal, so no trigger comes.
sim::StatusBlock with_flags6(int flags6, int level_a = 143) {
    sim::StatusBlock s = sim::default_status();
    s[6] = static_cast<std::uint8_t>(flags6);
    s[STATUS_LEVEL_A.byte] = static_cast<std::uint8_t>(level_a);
    return s;
}

// Skips the echo and the 22 status bytes, which leaves 512 samples of a full 535-byte reply. The
// reply must hold at least those 23 bytes, or the range would begin past its end.
std::vector<std::uint8_t> samples_of(const sim::SessionStep& step) {
    return {step.reply.begin() + 1 + sim::STATUS_SIZE, step.reply.end()};
}

TEST(SessionReplies, EveryByteIsEchoedAndOnlyRequestsAddAReply) {
    Session s(sim::default_status(), QUIET, {}, 1);
    // One session takes the 256 bytes in turn, so the sizes must hold whatever settings earlier
    // bytes left. 23 is the echo plus 22 status bytes; 535 adds 512 samples.
    for (int b = 0; b < 256; ++b) {
        const auto step = s.on_byte(static_cast<std::uint8_t>(b), 0.0);
        ASSERT_FALSE(step.reply.empty()) << "byte " << b;
        EXPECT_EQ(step.reply[0], b);
        const std::size_t want = b == 240 ? 23 : b == 244 ? 535 : 1;
        EXPECT_EQ(step.reply.size(), want) << "byte " << b;
    }
}

TEST(SessionReplies, StatusAndWaveformRepliesCarryTheCurrentSettings) {
    Session s(sim::default_status(), QUIET, {}, 1);
    s.on_byte(CMD_SELECT_TIMEBASE, 0.0);
    s.on_byte(CMD_STEP_a, 0.0);
    s.on_byte(CMD_NEXT_PRETRIG, 0.0);
    const auto status = s.on_byte(CMD_STATUS_REQUEST, 0.0);
    const auto wave = s.on_byte(CMD_WAVEFORM_REQUEST, 0.0);
    // Read after both requests, so the comparisons also show that neither request changed a
    // setting. Timebase 9 is the default 8 plus one step.
    const auto& block = s.model().status;
    EXPECT_EQ(block[STATUS_TIMEBASE_INDEX.byte], 9);
    EXPECT_EQ(std::vector<std::uint8_t>(status.reply.begin() + 1, status.reply.end()),
              std::vector<std::uint8_t>(block.begin(), block.end()));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), wave.reply.begin() + 1));
}

// Powered up with the default settings, the instrument acquires although it
// reports the hold bit set (the program's start-up reads a set bit as
// running); the first hold command brings the bit and the state in step.
TEST(SessionAcquisition, PoweredUpRunningAcquiresUntilAHoldCommandBringsTheBitInStep) {
    Session s(with_flags6(0x02, 250), QUIET, {}, 1, true);
    ASSERT_EQ(status_hold(s.model().status), 1);
    const auto first = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.001));
    const auto second = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.0035));
    EXPECT_NE(first, second);
    s.on_byte(CMD_TOGGLE_HOLD, 0.004);
    // The bit falls from 1 to 0 while acquisition goes on; the second toggle sets it again and
    // this time stops the instrument.
    EXPECT_EQ(status_hold(s.model().status), 0);
    const auto running = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.006));
    EXPECT_NE(running, second);
    s.on_byte(CMD_TOGGLE_HOLD, 0.007);
    EXPECT_EQ(status_hold(s.model().status), 1);
    const auto held1 = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.008));
    const auto held2 = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.0107));
    EXPECT_EQ(held1, held2);
    // Without power-up running, the same block is a held instrument.
    Session plain(with_flags6(0x02, 250), QUIET, {}, 1);
    EXPECT_EQ(samples_of(plain.on_byte(CMD_WAVEFORM_REQUEST, 0.001)),
              samples_of(plain.on_byte(CMD_WAVEFORM_REQUEST, 0.0035)));
}

TEST(SessionAcquisition, HeldInstrumentRepeatsItsRecord) {
    // Level A above the signal: Auto free-runs, so only hold keeps a record still.
    Session s(with_flags6(0x00, 250), QUIET, {}, 1);
    const auto running1 = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.001));
    const auto running2 = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.0035));
    EXPECT_NE(running1, running2);
    s.on_byte(CMD_TOGGLE_HOLD, 0.004);
    const auto held1 = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.005));
    const auto held2 = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.0077));
    // Hold keeps the last record taken while running, so both replies match running2 and not a new
    // capture made at 0.005.
    EXPECT_EQ(held1, running2);
    EXPECT_EQ(held2, running2);
}

TEST(SessionAcquisition, SingleShotCapturesOnceThenHoldsUntilRearmed) {
    Session s(with_flags6(TRIGGER_MODE_SINGLE), QUIET, {}, 1);
    const auto first = s.on_byte(CMD_WAVEFORM_REQUEST, 0.0);
    EXPECT_TRUE(status_hold(s.model().status));
    // The capture has to set hold before the status block goes into the reply, so the reply that
    // brings the record already reports it.
    EXPECT_NE(first.reply[1 + 6] & 0x02, 0) << "the reply shows the hold (byte 6 bit 1)";
    EXPECT_FALSE(s.model().single_armed);

    // Autoset clears the hold and arms the trigger again, so the next request can capture once
    // more.
    s.on_byte(CMD_AUTOSET, 0.1);
    EXPECT_FALSE(status_hold(s.model().status));
    EXPECT_TRUE(s.model().single_armed);
    s.on_byte(CMD_WAVEFORM_REQUEST, 0.2);
    EXPECT_TRUE(status_hold(s.model().status));
}

TEST(SessionAcquisition, SingleShotWithoutTriggerStaysArmed) {
    Session s(with_flags6(TRIGGER_MODE_SINGLE, 250), QUIET, {}, 1);
    s.on_byte(CMD_WAVEFORM_REQUEST, 0.0);
    EXPECT_FALSE(status_hold(s.model().status));
    EXPECT_TRUE(s.model().single_armed);
}

TEST(SessionAcquisition, NormalModeWithoutTriggerRepeatsTheLastRecord) {
    Session s(with_flags6(TRIGGER_MODE_NORMAL, 250), QUIET, {}, 1);
    // Even this first request finds no trigger, so it returns the record the session already had.
    const auto a = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.001));
    const auto b = samples_of(s.on_byte(CMD_WAVEFORM_REQUEST, 0.0035));
    EXPECT_EQ(a, b);
}

// One row of the fault table. The test indexes commands and replies with the same i, so both need
// the same length. An empty reply means that nothing is sent, not even the echo.
struct FaultCase {
    std::string name;
    std::vector<std::string> faults;
    std::vector<int> commands;
    std::vector<std::vector<int>> replies; // per command; {-N} means N bytes of any content
    int hang_up_at = -1;                   // index of the command after which the line closes
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionFault : public testing::TestWithParam<FaultCase> {};

TEST_P(SessionFault, AnswersAsTheFaultSays) {
    const FaultCase& c = GetParam();
    sim::FaultPlan plan;
    for (const auto& f : c.faults) {
        ASSERT_TRUE(sim::add_fault(plan, f)) << f;
    }
    // Running, hold bit clear: the replies below show the toggles of 17.
    Session s(with_flags6(TRIGGER_MODE_AUTO), QUIET, plan, 7);
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
        const auto step = s.on_byte(static_cast<std::uint8_t>(c.commands[i]), 0.0);
        const auto& want = c.replies[i];
        if (want.size() == 1 && want[0] < 0) {
            EXPECT_EQ(step.reply.size(), static_cast<std::size_t>(-want[0])) << "command " << i;
        } else {
            EXPECT_EQ(std::vector<int>(step.reply.begin(), step.reply.end()), want)
                << "command " << i;
        }
        // With the default of -1 no index matches, so any hang-up fails the row.
        EXPECT_EQ(step.hang_up, static_cast<int>(i) == c.hang_up_at) << "command " << i;
    }
}

// Negative sizes include the echo: -23 is 1 + 22, -11 is 1 + 10 and -536 is a full 535 plus a
// stray byte. In the no-echo@2 row the first 17 sets the hold bit and the second is lost
// unexecuted, so byte 6 of the block still reads 2; had it run, the bit would be back at 0.
const FaultCase FAULTS[] = {
    {"NoneAnswersEverything", {}, {17, 240}, {{17}, {-23}}},
    {"NoEchoLosesTheNthCommand",
     {"no-echo@2"},
     {17, 17, 240},
     {{17}, {}, {240, 8, 0, 143, 16, 6, 100, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    {"NoEchoOfAStatusRequestSendsNothing", {"no-echo@1"}, {240}, {{}}},
    {"WrongEchoIsTheCommandPlusOne", {"wrong-echo@1"}, {17, 17}, {{18}, {17}}},
    {"WrongEchoByteCanBeChosen", {"wrong-echo@2=0"}, {99, 99}, {{99}, {0}}},
    {"WrongEchoStillSendsTheReply", {"wrong-echo@1"}, {240}, {{-23}}},
    {"ShortStatusCutsTheBlock", {"short-status=10"}, {240, 240}, {{-11}, {-11}}},
    {"LongStatusPadsTheBlock", {"short-status=30"}, {240}, {{-31}}},
    {"ShortStatusOfZeroSendsOnlyTheEcho", {"short-status=0"}, {240}, {{240}}},
    {"ShortWaveformCutsTheReply", {"short-waveform=300"}, {244, 240}, {{-301}, {-23}}},
    {"SilentAfterStopsAnswering", {"silent-after=2"}, {17, 17, 17, 240}, {{17}, {17}, {}, {}}},
    {"HangupAfterClosesAfterTheNthReply", {"hangup-after=2"}, {17, 240}, {{17}, {-23}}, 1},
    {"NoiseOfOneAddsAStrayByteToEveryReply", {"noise=1"}, {17, 240, 244}, {{-2}, {-24}, {-536}}},
    {"NoiseOfZeroAddsNothing", {"noise=0"}, {17, 240}, {{17}, {-23}}},
};

// The row's name becomes part of the test's name, so names must be unique and hold letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Faults, SessionFault, testing::ValuesIn(FAULTS),
                         [](const auto& info) { return info.param.name; });

TEST(SessionFaultPlan, MalformedFaultsAreRefused) {
    // Command numbers start at 1, an echo byte ends at 255 and a noise probability lies within 0
    // to 1. Characters left after a number, as in 1x, also refuse the fault.
    for (const char* bad : {"no-echo@", "no-echo@0", "no-echo@x", "wrong-echo@1=256",
                            "short-status=-1", "short-waveform=", "silent-after=1x", "hangup-after",
                            "noise=1.5", "noise=-0.1", "noise=abc", "deaf", ""}) {
        sim::FaultPlan plan;
        EXPECT_FALSE(sim::add_fault(plan, bad)) << bad;
    }
}

TEST(SessionFaultPlan, NoiseFollowsTheSeed) {
    auto run = [](std::uint64_t seed) {
        sim::FaultPlan plan;
        sim::add_fault(plan, "noise=0.5");
        Session s(sim::default_status(), QUIET, plan, seed);
        std::vector<std::uint8_t> all;
        for (int i = 0; i < 64; ++i) {
            const auto step = s.on_byte(17, 0.0);
            all.insert(all.end(), step.reply.begin(), step.reply.end());
        }
        return all;
    };
    const auto a = run(5);
    EXPECT_EQ(a, run(5));
    EXPECT_NE(a, run(6));
    // Each of the 64 commands gives one echo and at most one stray byte. The total would be 64
    // with no strays and 128 with one every time, so a chance of 0.5 has to land between.
    EXPECT_GT(a.size(), 64u);
    EXPECT_LT(a.size(), 128u);
}

TEST(SessionChaos, FollowsItsSeedMeetsEveryKindAtItsRate) {
    // Returns the bytes sent and the number of chaos faults logged. kinds may be null when the
    // names aren't wanted.
    auto run = [](const char* fault, std::vector<std::string>* kinds) {
        sim::FaultPlan plan;
        EXPECT_TRUE(sim::add_fault(plan, fault));
        Session s(sim::default_status(), QUIET, plan, 1);
        std::vector<std::uint8_t> all;
        int faults = 0;
        for (int i = 0; i < 3000; ++i) {
            // The cycle of waveform, status and hold commands lets faults meet long, medium and
            // one-byte replies. The loop goes on after a hang-up, so the number of commands stays
            // at 3000.
            const std::uint8_t cmd = i % 3 == 0 ? 244 : (i % 3 == 1 ? 240 : 17);
            const auto step = s.on_byte(cmd, i * 0.01);
            all.insert(all.end(), step.reply.begin(), step.reply.end());
            for (const auto& l : step.log) {
                if (l.rfind("fault chaos ", 0) == 0) {
                    ++faults;
                    if (kinds != nullptr) {
                        // 12 is the length of the prefix "fault chaos ", so the name of the kind
                        // is left.
                        kinds->push_back(l.substr(12));
                    }
                }
            }
        }
        return std::make_pair(all, faults);
    };
    std::vector<std::string> kinds;
    const auto a = run("chaos=7,0.3", &kinds);
    EXPECT_EQ(a, run("chaos=7,0.3", nullptr));
    // Compares the bytes alone, since two seeds could give the same number of faults.
    EXPECT_NE(a.first, run("chaos=8,0.3", nullptr).first);
    // A rate of 0.3 over 3000 commands gives about 900 faults, and the limits leave 100 on either
    // side.
    EXPECT_GT(a.second, 800);
    EXPECT_LT(a.second, 1000);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"burst", "cut", "garbled", "hang-up", "late", "lost",
                                               "padded", "stray-first", "wrong-echo"}));
    // Without chaos the same commands meet no fault.
    EXPECT_EQ(run("noise=0", nullptr).second, 0);
}

TEST(SessionChaos, MalformedChaosIsRefused) {
    for (const char* bad : {"chaos=", "chaos=x", "chaos=1,", "chaos=1,1.5", "chaos=-1"}) {
        sim::FaultPlan plan;
        EXPECT_FALSE(sim::add_fault(plan, bad)) << bad;
        // A refused text must leave chaos unset, even when its seed is valid and its rate is not,
        // as in chaos=1,1.5.
        EXPECT_FALSE(plan.chaos) << bad;
    }
}

} // namespace
