// Stepped adjustments: the byte plans, and sending them as exchanges.

#include "scope/command.h"
#include "scope/stepping.h"
#include "tests/scope/scope_fixture.h"

#include <map>

namespace {

// Checks how a wanted change of level or index becomes one-letter step bytes, and how those bytes
// fare on the line. Tables pair a distance with the exact bytes expected; the bytes are turned
// back into distance by a second, independent sum, so a wrong table row shows up as well. Level
// plans may stop up to 2 short or over, while index plans must land exactly. The last tests make
// the scripted instrument drop echoes, to fix what a multi-byte send returns when some of its
// exchanges fail.
std::vector<uint8_t> repeat(std::initializer_list<std::pair<char, int>> runs) {
    std::vector<uint8_t> v;
    for (const auto& [c, n] : runs) {
        // Runs are appended in the order given, so {{'A', 2}, {'a', 6}} becomes AAaaaaaa. A count
        // must not be negative, because the cast would turn it into a huge size.
        v.insert(v.end(), static_cast<std::size_t>(n), static_cast<uint8_t>(c));
    }
    return v;
}

// What a level step byte moves the level by.
int level_units(uint8_t b) {
    static const std::map<uint8_t, int> units = {{'A', 30}, {'Q', 2}, {'q', -30}, {'a', -2}};
    // at() throws for a letter outside the map, so an unexpected byte fails the test instead of
    // counting as 0.
    return units.at(b);
}

// A remainder up to 16 is covered by small steps in the same direction; from 17 on, one more large
// step overshoots and small steps come back. So 46 is one A and seven Q, 30 + 14 = 44, leaving 2,
// while 47 is two A and six a, 60 - 12 = 48, leaving -1.
struct LevelCase {
    int16_t delta;
    std::vector<uint8_t> sends;
    int remaining;
};

// GoogleTest finds this by argument lookup and prints the delta when a case fails, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "delta " << c.delta;
}

class StepLevelTest : public ScopeLinkTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StepLevelTest, SendsThePlannedBytesAndLeavesTheStatedError) {
    const LevelCase& c = GetParam();
    const LevelStepPlan plan = plan_step_level(c.delta);
    const std::vector<uint8_t> planned(plan.bytes, plan.bytes + plan.count);
    EXPECT_EQ(planned, c.sends);

    // Distances beyond 255 either way are planned as 255, so the remainder is measured from the
    // clamped value: 300 sends the same 15 bytes as 255 and leaves 255 - 254 = 1.
    const int clamped = c.delta > 255 ? 255 : (c.delta < -255 ? -255 : c.delta);
    int moved = 0;
    for (uint8_t b : planned) {
        moved += level_units(b);
    }
    EXPECT_EQ(clamped - moved, c.remaining);
    EXPECT_LE(c.remaining, 2);
    EXPECT_GE(c.remaining, -2);

    open_port();
    // A plan with no bytes, as for deltas -2 to 2, still has to return 1: nothing to send counts
    // as success.
    EXPECT_EQ(step_level(link, c.delta), 1);
    EXPECT_EQ(line.written_bytes(), c.sends) << "each byte is its own echoed exchange";
    EXPECT_TRUE(popups().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepLevelTest,
    ::testing::Values(
        LevelCase{0, {}, 0}, LevelCase{1, {}, 1}, LevelCase{2, {}, 2}, LevelCase{-1, {}, -1},
        LevelCase{-2, {}, -2}, LevelCase{3, repeat({{'Q', 1}}), 1},
        LevelCase{16, repeat({{'Q', 7}}), 2}, LevelCase{17, repeat({{'A', 1}, {'a', 6}}), -1},
        LevelCase{30, repeat({{'A', 1}}), 0}, LevelCase{31, repeat({{'A', 1}}), 1},
        LevelCase{46, repeat({{'A', 1}, {'Q', 7}}), 2},
        LevelCase{47, repeat({{'A', 2}, {'a', 6}}), -1},
        LevelCase{100, repeat({{'A', 3}, {'Q', 4}}), 2},
        LevelCase{255, repeat({{'A', 8}, {'Q', 7}}), 1},
        LevelCase{300, repeat({{'A', 8}, {'Q', 7}}), 1}, LevelCase{-3, repeat({{'a', 1}}), -1},
        LevelCase{-16, repeat({{'a', 7}}), -2}, LevelCase{-17, repeat({{'q', 1}, {'Q', 6}}), 1},
        LevelCase{-30, repeat({{'q', 1}}), 0}, LevelCase{-100, repeat({{'q', 3}, {'a', 4}}), -2},
        LevelCase{-255, repeat({{'q', 8}, {'a', 7}}), -1},
        LevelCase{-300, repeat({{'q', 8}, {'a', 7}}), -1},
        LevelCase{INT16_MAX, repeat({{'A', 8}, {'Q', 7}}), 1},
        LevelCase{INT16_MIN, repeat({{'q', 8}, {'a', 7}}), -1}),
    [](const auto& info) {
        const int d = info.param.delta;
        // GoogleTest allows only letters, digits and underscores in these names, so the minus sign
        // is spelled out. The delta was widened to int first, so that negating -32768 fits.
        return (d < 0 ? "Minus" + std::to_string(-d) : std::to_string(d));
    });

struct IndexCase {
    int16_t delta;
    std::vector<uint8_t> sends;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << "delta " << c.delta;
}

class StepIndexTest : public ScopeLinkTest, public ::testing::WithParamInterface<IndexCase> {};

// The letters run the other way from the level steps: here q and a move up by 3 and 1, A and Q
// down by 3 and 1. For -302 that is 100 A and 2 Q.
TEST_P(StepIndexTest, CoversTheDistanceExactly) {
    const IndexCase& c = GetParam();
    open_port();
    EXPECT_EQ(step_index(link, c.delta), 1);
    EXPECT_EQ(line.written_bytes(), c.sends);
    int moved = 0;
    for (uint8_t b : line.written_bytes()) {
        // Any other letter adds 1000, which throws the sum far off the distance.
        moved += b == 'q' ? 3 : b == 'a' ? 1 : b == 'A' ? -3 : b == 'Q' ? -1 : 1000;
    }
    EXPECT_EQ(moved, c.delta);
}

INSTANTIATE_TEST_SUITE_P(Table, StepIndexTest,
                         ::testing::Values(IndexCase{0, {}}, IndexCase{1, repeat({{'a', 1}})},
                                           IndexCase{2, repeat({{'a', 2}})},
                                           IndexCase{3, repeat({{'q', 1}})},
                                           IndexCase{7, repeat({{'q', 2}, {'a', 1}})},
                                           IndexCase{-1, repeat({{'Q', 1}})},
                                           IndexCase{-4, repeat({{'A', 1}, {'Q', 1}})},
                                           IndexCase{-7, repeat({{'A', 2}, {'Q', 1}})},
                                           IndexCase{100, repeat({{'q', 33}, {'a', 1}})},
                                           IndexCase{-302, repeat({{'A', 100}, {'Q', 2}})}),
                         [](const auto& info) {
                             const int d = info.param.delta;
                             return (d < 0 ? "Minus" + std::to_string(-d) : std::to_string(d));
                         });

// Only the plan is checked, nothing is sent. The extreme is INT16_MIN, whose magnitude 32768 does
// not fit in int16_t; it splits into 3 * 10922 + 2.
TEST(StepIndexPlan, HasNoLimitOnTheDistance) {
    for (int16_t d : {int16_t{INT16_MAX}, int16_t{INT16_MIN + 1}, int16_t{INT16_MIN}}) {
        const IndexStepPlan p = plan_step_index(d);
        const int sign = d > 0 ? 1 : -1;
        EXPECT_EQ(sign * (3 * p.large_count + p.small_count), d);
        EXPECT_EQ(p.large_byte, d > 0 ? 'q' : 'A');
        EXPECT_EQ(p.small_byte, d > 0 ? 'a' : 'Q');
    }
}

TEST_F(ScopeLinkTest, SilentInstrumentDuringAFifteenBytePlanGivesFifteenPopupsAndZero) {
    open_port();
    instrument.silent = true;
    EXPECT_EQ(step_level(link, 255), 0);
    EXPECT_EQ(line.written_bytes().size(), 15u);
    const std::vector<std::string> want(8, "Command 65: no Echo!");
    std::vector<std::string> got = popups();
    // Must stop the test on a wrong count, since the lines below reach eight elements in and read
    // the last one.
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 8), want);
    EXPECT_EQ(got.back(), "Command 81: no Echo!");
    // Each unanswered byte is waited for through 20 delays of its own, 300 in all; the plan does
    // not give up after the first silence.
    EXPECT_EQ(delays(), 15u * 20u);
}

TEST_F(ScopeLinkTest, AFailedExchangeDoesNotStopThePlanAndTheLastResultCounts) {
    open_port();
    // The instrument ignores the second byte only.
    line.set_responder([this](ScriptedLine& l, uint8_t byte, ClockTime at) {
        // The counter is 0 for the first byte, so the echo left out is that of the second q, code
        // 113. The a after it is echoed, and that makes the result 1.
        if (bytes_answered++ != 1) {
            l.arrive(at, byte);
        }
    });
    EXPECT_EQ(step_index(link, 7), 1);
    EXPECT_EQ(line.written_bytes(), repeat({{'q', 2}, {'a', 1}}));
    EXPECT_EQ(popups(), std::vector<std::string>{"Command 113: no Echo!"});

    // A failure at the end is the result.
    bytes_answered = 0;
    line.set_responder([this](ScriptedLine& l, uint8_t byte, ClockTime at) {
        if (bytes_answered++ != 6) { // the last of q, Q x6
            l.arrive(at, byte);
        }
    });
    EXPECT_EQ(step_level(link, -17), 0);
}

} // namespace
