#include "sim/line_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> bytes(std::size_t n) {
    return std::vector<std::uint8_t>(n, 0x55);
}

TEST(LinePacer, ByteTakesTenBitTimes) {
    for (long baud : {1200L, 9600L, 19200L, 115200L}) {
        EXPECT_DOUBLE_EQ(sim::LinePacer(baud).byte_time_s(), 10.0 / baud);
    }
}

TEST(LinePacer, WaveformReplyTakesItsLineTime) {
    // Echo and 534 reply bytes at 19200 baud: 535 byte times, about 278.6 ms.
    sim::LinePacer p(19200);
    const double bt = p.byte_time_s();
    p.enqueue(bytes(535), 1.0);
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{23}, std::size_t{534}}) {
        // Just before byte k+1 is complete, k bytes are due; just after, k+1.
        EXPECT_EQ(p.due_count(1.0 + (k + 1) * bt - bt / 100), k);
        EXPECT_EQ(p.due_count(1.0 + (k + 1) * bt + bt / 100), k + 1);
    }
    EXPECT_NEAR(*p.next_due_s() - 1.0, bt, 1e-12);
}

TEST(LinePacer, ABatchWaitsForTheLineToBeFree) {
    sim::LinePacer p(9600);
    const double bt = p.byte_time_s();
    p.enqueue(bytes(10), 0.0);
    p.enqueue(bytes(1), 2 * bt); // handed over while 8 bytes are still to go
    EXPECT_EQ(p.due_count(10 * bt + bt / 100), 10u);
    EXPECT_EQ(p.due_count(11 * bt - bt / 100), 10u);
    EXPECT_EQ(p.due_count(11 * bt + bt / 100), 11u);
}

TEST(LinePacer, AnIdleLineSendsAtOnce) {
    sim::LinePacer p(19200);
    const double bt = p.byte_time_s();
    p.enqueue(bytes(3), 0.0);
    p.pop(3);
    EXPECT_TRUE(p.empty());
    p.enqueue(bytes(1), 5.0); // long after the line went quiet
    EXPECT_NEAR(*p.next_due_s(), 5.0 + bt, 1e-12);
}

TEST(LinePacer, PopKeepsTheScheduleOfTheRest) {
    sim::LinePacer p(19200);
    const double bt = p.byte_time_s();
    const std::vector<std::uint8_t> data = {1, 2, 3, 4};
    p.enqueue(data, 0.0);
    p.pop(2);
    std::uint8_t front[2] = {};
    p.peek(2, front);
    EXPECT_EQ(front[0], 3);
    EXPECT_EQ(front[1], 4);
    EXPECT_NEAR(*p.next_due_s(), 3 * bt, 1e-12);
}

TEST(LinePacer, ClearDropsTheQueueAndFreesTheLine) {
    sim::LinePacer p(1200);
    const double bt = p.byte_time_s();
    p.enqueue(bytes(100), 0.0);
    p.clear();
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(p.due_count(1000.0), 0u);
    p.enqueue(bytes(1), 0.5); // not behind the dropped bytes
    EXPECT_NEAR(*p.next_due_s(), 0.5 + bt, 1e-12);
}

} // namespace
