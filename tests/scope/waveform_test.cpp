// Waveform transfer: request, whole-reply wait, status block and samples.

#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/waveform.h"
#include "tests/scope/scope_fixture.h"

namespace {

// Checks the waveform transfer against a scripted instrument whose echo, reply length and timing
// are set per case. One request byte, 244, is echoed and then answered by 534 bytes: 22 of status
// and 512 samples. The table fixes the return value, the number of delays and the popups, and the
// shared test then checks that status and samples are either stored completely or left alone. The
// later tests cover stale data around the request, the signedness of stored bytes, and a line that
// is lost halfway.
constexpr int16_t UNTOUCHED = -7;

// Since 7 is odd, 256 bytes in a row are all different, so a copy that is off by a few places is
// noticed. A longer reply starts with the same bytes as a shorter one; byte 0 is 3 and byte 22,
// the first sample, is 157.
std::vector<uint8_t> reply_bytes(std::size_t n) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>((i * 7 + 3) % 256);
    }
    return v;
}

struct WaveCase {
    const char* name;
    Instrument instrument;
    std::vector<int16_t> confirms;
    // 512 for a complete reply, otherwise minus the number of reply bytes that came, and -1 when
    // there was no echo.
    int16_t result;
    std::size_t delays; // after the echo
    std::vector<std::string> popups;
};

// The polls are two ticks apart with the first before any delay, so the twentieth comes after 19
// delays, at tick 38. A last byte due exactly then completes the reply; one clock unit later only
// 533 bytes are there and the result is -533.
std::vector<WaveCase> wave_cases() {
    auto reply = [](std::size_t n, ClockTime last_at) {
        Instrument i;
        i.reply = reply_bytes(n);
        // All but the last with the echo; the last at `last_at` behind it.
        i.reply_last_after = last_at;
        return i;
    };
    Instrument silent;
    silent.silent = true;
    // Echo and reply arrive together here, hence the 535 bytes in the popup: 1 + 534. Either
    // answer to it leads on to the polls.
    Instrument wrong_yes = reply(534, ClockTime{0});
    wrong_yes.wrong_echo = 9;
    // The zero echo is reported by its value because it stands alone in the queue. Accepting it
    // hands back 0, which the transfer takes as no echo, so it ends with -1 and no delay.
    Instrument wrong_zero;
    wrong_zero.reply = reply_bytes(534);
    wrong_zero.reply_after = std::chrono::milliseconds(1); // the echo is alone at first
    wrong_zero.wrong_echo = 0;
    Instrument paced = reply(534, ClockTime{0});
    // Clears the offset of 0 set by reply(), so that the last byte keeps to the line rate like the
    // others.
    paced.reply_last_after.reset();
    paced.echo_after = LINE_BYTE_TIME;
    paced.reply_after = LINE_BYTE_TIME;
    paced.reply_spacing = LINE_BYTE_TIME;
    // At 19200 baud the echo comes 0.5 ms after the write, so the second poll
    // (one delay of two ticks, 109.8 ms) sees it; the reply ends 279 ms after
    // the write, seen by the third poll of the transfer (two more delays).
    return {
        {"WholeReplyAtFirstPoll", reply(534, ClockTime{0}), {}, 512, 0, {}},
        {"ReplyPacedAtTheLineRate", paced, {}, 512, 3, {}},
        {"LastByteSeenAtTwentiethPoll", reply(534, tick(38)), {}, 512, 19, {}},
        {"LastByteJustAfterTwentiethPoll", reply(534, tick(38) + ClockTime{1}), {}, -533, 19, {}},
        {"ThreeHundredBytes", reply(300, ClockTime{0}), {}, -300, 19, {}},
        {"OneByteIsMinusOne", reply(1, ClockTime{0}), {}, -1, 19, {}},
        {"EchoThenSilence", Instrument{}, {}, 0, 19, {}},
        {"LongerReplyUsesTheFirst534", reply(600, ClockTime{0}), {}, 512, 0, {}},
        {"NoEcho", silent, {}, -1, 20, {"Command 244: no Echo!", "WARNING: No Echo from Scope!"}},
        {"WrongEchoAnsweredYesGoesOnToPoll",
         wrong_yes,
         {1},
         512,
         0,
         {"Echo error: 244 returned 535 bytes! Continue?"}},
        {"WrongEchoAnsweredNoGoesOnToPoll",
         wrong_yes,
         {0},
         512,
         0,
         {"Echo error: 244 returned 535 bytes! Continue?"}},
        {"WrongEchoOfZeroAnsweredYesIsNoEcho",
         wrong_zero,
         {1},
         -1,
         0,
         {"Echo error: 244 returns 0. Continue?", "WARNING: No Echo from Scope!"}},
    };
}

void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadWaveformTest : public ScopeLinkTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(ReadWaveformTest, ResultStorageDelaysAndFlush) {
    const WaveCase& c = GetParam();
    open_port();
    instrument = c.instrument;
    // The answers have to be queued before the transfer, which asks its question in the middle of
    // the call.
    for (int16_t a : c.confirms) {
        ui_double::push_confirm(a);
    }
    uint8_t old_block[22] = {};
    // A marker that differs from the first reply byte, 3, so that an overwritten status block is
    // seen after a failed transfer.
    old_block[0] = 0x55;
    store_status_block(link.scope_status, old_block);
    WaveformBuffer samples;
    // Stored samples lie in 0..255, so a negative filler cannot be mistaken for one.
    samples.fill(UNTOUCHED);

    EXPECT_EQ(read_waveform(link, samples), c.result);
    EXPECT_EQ(delays(), c.delays);
    EXPECT_EQ(popups(), c.popups);
    EXPECT_EQ(line.written_bytes(), std::vector<uint8_t>{244});
    // Matters most for the short replies and the 600-byte one, where 66 bytes are left over: they
    // would be read as the echo of the next command.
    EXPECT_EQ(com_input_length(2), 0) << "nothing reaches the next exchange";
    EXPECT_EQ(line.arrived_pending(), 0u);

    const std::vector<uint8_t> sent = reply_bytes(534);
    if (c.result == 512) {
        for (std::size_t i = 0; i < 22; ++i) {
            EXPECT_EQ(status_byte(link.scope_status, i), sent[i]) << "status byte " << i;
        }
        for (std::size_t i = 0; i < 512; ++i) {
            // The first sample, 157, would come out as -99 if the byte were widened as signed.
            ASSERT_EQ(samples[i], sent[22 + i]) << "sample " << i << " zero-extended";
        }
    } else {
        EXPECT_EQ(status_byte(link.scope_status, 0), 0x55);
        for (int16_t s : samples) {
            ASSERT_EQ(s, UNTOUCHED);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reply, ReadWaveformTest, ::testing::ValuesIn(wave_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScopeLinkTest, WaveformRequestDropsStaleInputAndUnsentOutputFirst) {
    open_port();
    line.hold_cts_until(clock.now() + std::chrono::milliseconds(1));
    ASSERT_EQ(com_write_byte(2, 17), 1); // still queued: CTS is off
    line.arrive(clock.now(), {1, 2, 3});
    // CTS is on again from here, so the queued 17 would go out ahead of the request if the
    // transfer did not flush the output first.
    clock.advance_to(clock.now() + std::chrono::milliseconds(1));
    instrument.reply = reply_bytes(534);
    WaveformBuffer samples{};
    EXPECT_EQ(read_waveform(link, samples), 512);
    EXPECT_EQ(line.written_bytes(), std::vector<uint8_t>{244});
    EXPECT_EQ(samples[0], reply_bytes(534)[22]);
}

TEST_F(ScopeLinkTest, SampleByteTwoHundredIsStoredAsTwoHundred) {
    open_port();
    instrument.reply = std::vector<uint8_t>(534, 200);
    WaveformBuffer samples{};
    ASSERT_EQ(read_waveform(link, samples), 512);
    EXPECT_EQ(samples[0], 200);
    EXPECT_EQ(samples[511], 200);
    EXPECT_EQ(link.scope_status.timebase_index, static_cast<int8_t>(-56)) << "byte 0 is signed";
    EXPECT_EQ(link.scope_status.level_a, 200);
}

TEST_F(ScopeLinkTest, AWaveformReplyCutShortByAHangUpLeavesTheNextExchangeSilent) {
    open_port();
    instrument.reply = reply_bytes(534);
    instrument.echo_after = LINE_BYTE_TIME;
    instrument.reply_after = LINE_BYTE_TIME;
    instrument.reply_spacing = LINE_BYTE_TIME;
    // The adapter goes in the middle of the reply (which takes 279 ms).
    line.hang_up_at(std::chrono::milliseconds(150));
    WaveformBuffer samples{};
    // Only the sign is fixed: a negative result is the count of bytes that made it before the line
    // went.
    EXPECT_LT(read_waveform(link, samples), 0);
    EXPECT_TRUE(popups().empty()) << "the cut-short reply is the caller's to show";
    // Taken after the transfer, whose own polls also count, so the later comparison covers just
    // the two exchanges below.
    const std::size_t delays_after_transfer = delays();

    EXPECT_EQ(send_command(link, CMD_TOGGLE_HOLD), 0);
    EXPECT_EQ(read_status(link), 0);
    EXPECT_TRUE(popups().empty()) << "the loss is not shown a second time";
    EXPECT_EQ(delays(), delays_after_transfer) << "no polls on a line that is gone";
}

} // namespace
