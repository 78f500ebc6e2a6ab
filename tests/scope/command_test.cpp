// Command exchange with echo, and the status request.

#include "scope/command.h"
#include "scope/scope_status.h"
#include "tests/scope/scope_fixture.h"

#include <cstring>

namespace {

// Runs send_command and read_status against a scripted instrument on a virtual clock, so that
// timing can be checked exactly. A test opens the port, sets how the instrument answers, queues
// the user's answers to coming questions, and only then makes the call. The checks cover the
// result, the number of poll delays, the popups in order and the bytes that went out on the line.
// The later tests deal with what one exchange leaves for the next: stale input, a byte held back
// by CTS, and an old status record.
struct EchoCase {
    const char* name;
    int16_t cmd;
    Instrument instrument;
    std::vector<int16_t> confirms; // scripted answers to the echo question
    // 1 for the right echo, 0 for none, minus the received byte for a wrong echo answered yes, -1
    // for one answered no.
    int16_t result;
    std::size_t delays;
    std::vector<std::string> popups;
};

std::vector<EchoCase> echo_cases() {
    // Works because the clock stands at 0 when the command goes out, so the echo's delay is also
    // its arrival time. With k = 1 the echo comes 1 ns before tick 2: the first poll misses it and
    // the second, after one delay, finds it. With k = 20 it is in before the last delay ends, but
    // no poll follows that delay, so the result is still 0.
    auto echo_after_polls = [](int k) {
        Instrument i;
        // Just before the end of the kth delay: seen by poll k + 1.
        i.echo_after = tick(2 * k) - ClockTime{1};
        return i;
    };
    // The extra bytes arrive together with the wrong echo, so they are counted with it: two extra
    // bytes make the popup say 3 bytes, and the echo's value is then not shown.
    auto wrong = [](uint8_t b, std::vector<uint8_t> extra = {}) {
        Instrument i;
        i.wrong_echo = b;
        i.extra = std::move(extra);
        return i;
    };
    Instrument silent;
    silent.silent = true;
    Instrument extra;
    extra.extra = {1, 2, 3};
    // Results can coincide. A wrong echo of 0 answered yes gives -0, the same as no echo, and a
    // wrong echo of 1 gives -1 for either answer. The popups column is what tells such cases
    // apart.
    return {
        {"EchoAtFirstPollNoDelay", 99, Instrument{}, {}, 1, 0, {}},
        {"EchoAfterOnePoll", 99, echo_after_polls(1), {}, 1, 1, {}},
        {"EchoAfterSevenPolls", 115, echo_after_polls(7), {}, 1, 7, {}},
        {"EchoAtTwentiethPoll", 115, echo_after_polls(19), {}, 1, 19, {}},
        {"EchoAfterTwentyPollsIsNoEcho",
         240,
         echo_after_polls(20),
         {},
         0,
         20,
         {"Command 240: no Echo!"}},
        {"SilentInstrument", 244, silent, {}, 0, 20, {"Command 244: no Echo!"}},
        {"RightEchoWithMoreBytesWaiting", 17, extra, {}, 1, 0, {}},
        {"WrongEchoAnsweredYesGivesMinusTheByte",
         99,
         wrong(98),
         {1},
         -98,
         0,
         {"Echo error: 99 returns 98. Continue?"}},
        {"WrongEchoAnsweredNoGivesMinusOne",
         99,
         wrong(98),
         {0},
         -1,
         0,
         {"Echo error: 99 returns 98. Continue?"}},
        {"WrongEchoOfZeroAnsweredYesCountsAsNoEcho",
         71,
         wrong(0),
         {1},
         0,
         0,
         {"Echo error: 71 returns 0. Continue?"}},
        {"WrongEchoOfOneIsMinusOneWhateverTheAnswer",
         71,
         wrong(1),
         {1},
         -1,
         0,
         {"Echo error: 71 returns 1. Continue?"}},
        {"WrongEchoWithMoreBytesShowsTheirNumber",
         87,
         wrong(200, {1, 2}),
         {1},
         -200,
         0,
         {"Echo error: 87 returned 3 bytes! Continue?"}},
        {"WrongEchoWithMoreBytesAnsweredNo",
         87,
         wrong(200, {1, 2}),
         {0},
         -1,
         0,
         {"Echo error: 87 returned 3 bytes! Continue?"}},
    };
}

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

class SendCommandTest : public ScopeLinkTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(SendCommandTest, ResultDelaysAndPopups) {
    const EchoCase& c = GetParam();
    open_port();
    instrument = c.instrument;
    // The answers must be queued before the call, since the question is asked and answered inside
    // send_command.
    for (int16_t a : c.confirms) {
        ui_double::push_confirm(a);
    }
    EXPECT_EQ(send_command(link, c.cmd), c.result);
    EXPECT_EQ(delays(), c.delays);
    // The delay of 0.056 s ends on the second tick boundary, trunc(0.056 * 18.2065) + 1 = 2, so
    // seven delays from time 0 end at tick(14).
    EXPECT_EQ(clock.now(), tick(2 * static_cast<int64_t>(c.delays)))
        << "every delay is one poll interval of two ticks";
    EXPECT_EQ(popups(), c.popups);
    EXPECT_EQ(line.written_bytes(), std::vector<uint8_t>{static_cast<uint8_t>(c.cmd)});
    // An answer left in the queue would mean that an expected question was never asked.
    EXPECT_EQ(ui_double::pending_confirms(), 0u);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Echo, SendCommandTest, ::testing::ValuesIn(echo_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScopeLinkTest, ExtraBytesAfterARightEchoAreLeftForTheNextExchangesFlush) {
    open_port();
    instrument.extra = {7, 8};
    ASSERT_EQ(send_command(link, 95), 1);
    // The exchange takes just the echo off the queue; 7 and 8 stay behind it. Without a flush at
    // the start of the next command, 7 would be read as a wrong echo of 111.
    EXPECT_EQ(com_input_length(2), 2);
    instrument.extra.clear();
    EXPECT_EQ(send_command(link, 111), 1) << "the stale bytes do not count as its echo";
    EXPECT_TRUE(popups().empty());
}

TEST_F(ScopeLinkTest, StaleBytesBeforeTheCommandNeverCountAsItsEcho) {
    open_port();
    // The stale bytes equal the command on purpose: if they were not flushed first, the call would
    // return 1 although the instrument is silent.
    line.arrive(clock.now(), {99, 99});
    instrument.silent = true;
    EXPECT_EQ(send_command(link, 99), 0);
    EXPECT_EQ(popups(), std::vector<std::string>{"Command 99: no Echo!"});
}

TEST_F(ScopeLinkTest, CtsHeldOffKeepsTheCommandQueuedAndEndsWithNoEcho) {
    open_port();
    line.hold_cts_until(ClockTime::max());
    EXPECT_EQ(send_command(link, 17), 0);
    // The output queue has room, so the write itself does not wait and the 20 delays are the echo
    // polls alone.
    EXPECT_EQ(delays(), 20u);
    EXPECT_TRUE(line.writes().empty());
    EXPECT_EQ(popups(), std::vector<std::string>{"Command 17: no Echo!"});

    // The queued byte goes out when CTS comes on, with the next call.
    line.hold_cts_until(ClockTime{0});
    // The instrument echoes 17 as well once it goes out, yet the result is 1: that late echo is
    // not taken for the answer to 103.
    EXPECT_EQ(send_command(link, 103), 1);
    EXPECT_EQ(line.written_bytes(), (std::vector<uint8_t>{17, 103}));
}

TEST_F(ScopeLinkTest, CtsHeldOffWithAFullOutputQueueWaitsTheTimeOutBeforePolling) {
    open_port();
    line.hold_cts_until(ClockTime::max());
    for (int i = 0; i < 30; ++i) { // the output queue holds 30
        ASSERT_EQ(send_command(link, 65), 0);
    }
    // The thirty filling commands have each slept through their polls; clearing here leaves only
    // the last call's sleeps to count.
    clock.clear_sleeps();
    const ClockTime start = clock.now();
    EXPECT_EQ(send_command(link, 81), 0);
    // One wait for room in the output queue, then the usual 20 poll delays.
    ASSERT_EQ(delays(), 21u);
    EXPECT_EQ(clock.sleeps().front(), std::chrono::seconds(5)) << "the write's time-out first";
    EXPECT_GE(clock.now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(line.writes().empty());
}

// ---- Status request --------------------------------------------------------

struct StatusCase {
    const char* name;
    // Bytes sent behind the echo; a complete block is 22.
    std::size_t reply_bytes;
    bool silent;
    int16_t result;
    std::vector<std::string> popups;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadStatusTest : public ScopeLinkTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ReadStatusTest, StoresOnlyACompleteBlockAndLeavesTheQueueEmpty) {
    const StatusCase& c = GetParam();
    open_port();
    const std::vector<uint8_t> old_block = status_block_bytes(100);
    uint8_t old_bytes[22];
    std::memcpy(old_bytes, old_block.data(), 22);
    // Fills the record with 100 to 121 beforehand, so that a partial store would show against the
    // new bytes, which start at 200.
    store_status_block(link.scope_status, old_bytes);

    instrument.silent = c.silent;
    instrument.echo_after = LINE_BYTE_TIME;
    instrument.reply_after = LINE_BYTE_TIME;
    // Even the 30-byte reply is in after 31 byte times, about 16 ms, well within one poll delay of
    // about 110 ms, so the cases differ in length and not in timing.
    instrument.reply_spacing = LINE_BYTE_TIME; // paced at 19200 baud
    for (std::size_t i = 0; i < c.reply_bytes; ++i) {
        instrument.reply.push_back(static_cast<uint8_t>(200 + i));
    }
    EXPECT_EQ(read_status(link), c.result);
    EXPECT_EQ(popups(), c.popups);
    for (std::size_t i = 0; i < 22; ++i) {
        // Anything short of 22 bytes must leave the old record whole, not partly overwritten.
        const uint8_t want =
            c.result == 22 ? static_cast<uint8_t>(200 + i) : static_cast<uint8_t>(100 + i);
        EXPECT_EQ(status_byte(link.scope_status, i), want) << "byte " << i;
    }
    EXPECT_EQ(com_input_length(2), 0) << "what is left is flushed";
    EXPECT_EQ(line.arrived_pending(), 0u);
    // The request goes out once; a short reply or a missing echo does not make it repeat.
    EXPECT_EQ(line.written_bytes(), std::vector<uint8_t>{240});
}

// EchoOnly and the silent case both return 0. With no echo the request stops after send_command's
// own popup, so the byte count is not reported as well.
INSTANTIATE_TEST_SUITE_P(
    Reply, ReadStatusTest,
    ::testing::Values(StatusCase{"Whole", 22, false, 22, {}},
                      StatusCase{"ThirtyBytesStoreTwentyTwo", 30, false, 22, {}},
                      StatusCase{"TenBytes", 10, false, 10, {"Status request returned 10 bytes."}},
                      StatusCase{
                          "TwentyOneBytes", 21, false, 21, {"Status request returned 21 bytes."}},
                      StatusCase{"EchoOnly", 0, false, 0, {"Status request returned 0 bytes."}},
                      StatusCase{"NoEchoNoSecondPopup", 22, true, 0, {"Command 240: no Echo!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The echo is there at the first poll, so the single delay counted is the wait for the block. The
// 22nd byte comes 21 spacings after the first, at tick(2) + 1 ns, just past the end of that wait,
// which leaves 21 bytes to count.
TEST_F(ScopeLinkTest, StatusRequestWaitsOnePollIntervalAfterTheEcho) {
    open_port();
    instrument.reply = status_block_bytes(1);
    // The block completes just after the one delay: too late, no second poll.
    instrument.reply_after = tick(2) + ClockTime{1} - ClockTime{21} * 520'834;
    instrument.reply_spacing = LINE_BYTE_TIME;
    EXPECT_EQ(read_status(link), 21);
    EXPECT_EQ(delays(), 1u);
    EXPECT_EQ(popups(), std::vector<std::string>{"Status request returned 21 bytes."});
}

TEST_F(ScopeLinkTest, WrongEchoAnsweredNoStillReadsTheStatus) {
    open_port();
    instrument.wrong_echo = 7;
    instrument.reply = status_block_bytes(40);
    // Answering no makes send_command return -1. Only the missing echo ends the request early, so
    // the block behind the wrong echo is still read and stored.
    ui_double::push_confirm(0);
    EXPECT_EQ(read_status(link), 22);
    EXPECT_EQ(status_byte(link.scope_status, 0), 40);
}

} // namespace
