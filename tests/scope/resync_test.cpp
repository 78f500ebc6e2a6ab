// A line out of step after a failed exchange: the next command waits until
// nothing has arrived for one reply's time, so that the rest of a late reply
// is never read as the next one.

#include <algorithm>
#include <string>
#include <vector>

#include "scope/command.h"
#include "scope/waveform.h"
#include "tests/scope/scope_fixture.h"

namespace {

constexpr ClockTime QUIET =
    std::chrono::duration_cast<ClockTime>(std::chrono::duration<double>(LINE_QUIET_S));

// An instrument that answers one byte after another like a real one: each
// echo and reply goes out behind what it was still sending, and request k's
// 534 reply bytes all read k, so that a reply taken out of step shows. Its
// transmitter stops for `stall_for` once `stall_after` bytes of request
// `stall_request` are out, and what reaches it meanwhile waits until then.
struct SteppedInstrument {
    int stall_request = 0;
    int stall_after = 0;
    ClockTime stall_for{};
    ClockTime stall_from = ClockTime::max();
    ClockTime stall_end = ClockTime::max();
    ClockTime free_at{};
    int requests = 0;

    ClockTime after_stall(ClockTime t) const {
        return t >= stall_from && t < stall_end ? stall_end : t;
    }

    void answer(ScriptedLine& line, uint8_t byte, ClockTime at) {
        ClockTime t = after_stall(std::max(at, free_at));
        std::vector<uint8_t> out{byte};
        if (byte == CMD_WAVEFORM_REQUEST) {
            ++requests;
            out.insert(out.end(), WAVEFORM_REPLY_SIZE, static_cast<uint8_t>(requests));
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (requests == stall_request && byte == CMD_WAVEFORM_REQUEST &&
                static_cast<int>(i) == stall_after + 1 && stall_from == ClockTime::max()) {
                stall_from = t;
                stall_end = t + stall_for;
            }
            t = after_stall(t + LINE_BYTE_TIME);
            line.arrive(t, out[i]);
        }
        free_at = t;
    }
};

// A record is whole when its status block and samples all carry one
// request's number.
bool whole_record(const ScopeLink& link, const WaveformBuffer& samples) {
    const uint8_t k = status_byte(link.scope_status, 0);
    for (std::size_t i = 0; i < SCOPE_STATUS_SIZE; ++i) {
        if (status_byte(link.scope_status, i) != k) {
            return false;
        }
    }
    return std::all_of(samples.begin(), samples.end(), [k](int16_t s) { return s == k; });
}

class Resync : public ScopeLinkTest {
  protected:
    void use(SteppedInstrument& inst) {
        line.set_responder(
            [&inst](ScriptedLine& l, uint8_t byte, ClockTime at) { inst.answer(l, byte, at); });
    }
};

TEST_F(Resync, AStallMidReplyCostsAtMostOneBadExchangeAfterTheInstrumentComesBack) {
    open_port();
    SteppedInstrument inst;
    inst.stall_request = 3;
    inst.stall_after = 200;
    inst.stall_for = std::chrono::seconds(10);
    use(inst);
    for (int i = 0; i < 200; ++i) {
        ui_double::push_confirm(1); // "Continue?" is answered yes throughout
    }

    int bad_after_stall = 0;
    int good_after_stall = 0;
    int last_bad = -1;
    for (int exchange = 0; exchange < 40; ++exchange) {
        const ClockTime began = clock.now();
        WaveformBuffer samples{};
        const int16_t r = read_waveform(link, samples);
        const bool good =
            r == static_cast<int16_t>(WAVEFORM_SAMPLES) && whole_record(link, samples);
        if (began >= inst.stall_end) {
            (good ? good_after_stall : bad_after_stall) += 1;
            if (!good) {
                last_bad = exchange;
            }
        }
    }
    ASSERT_NE(inst.stall_end, ClockTime::max()) << "the stall never happened";
    EXPECT_LE(bad_after_stall, 1);
    EXPECT_GE(good_after_stall, 10);
    EXPECT_LT(last_bad, 30) << "good records again, to the end";
}

struct OutOfStepCase {
    const char* name;
    Instrument instrument;
};

void PrintTo(const OutOfStepCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint8_t> reply_of(std::size_t n) {
    return std::vector<uint8_t>(n, 7);
}

class OutOfStep : public ScopeLinkTest, public ::testing::WithParamInterface<OutOfStepCase> {};

// Each failure leaves bytes still coming; the next command goes out only
// once nothing has arrived for one reply's time.
TEST_P(OutOfStep, TheNextCommandWaitsForAQuietLine) {
    open_port();
    instrument = GetParam().instrument;
    ui_double::push_confirm(1);
    WaveformBuffer samples{};
    const int16_t r = read_waveform(link, samples);
    ASSERT_TRUE(link.out_of_step) << r;
    const Instrument& failing = GetParam().instrument;
    const ClockTime request_at = line.writes().back().at;
    const ClockTime last_arrival =
        request_at + failing.reply_last_after.value_or(
                         failing.reply_after +
                         failing.reply_spacing * static_cast<long>(failing.reply.size() - 1));

    instrument = Instrument{};
    EXPECT_EQ(send_command(link, CMD_TOGGLE_HOLD), 1);
    ASSERT_FALSE(line.writes().empty());
    const ClockTime sent = line.writes().back().at;
    EXPECT_EQ(line.pending(), 0u) << "every late byte has come and gone before the command";
    EXPECT_GE(sent, last_arrival + QUIET);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutOfStep,
    ::testing::Values(
        // 600 bytes where 534 belong: the rest keeps coming behind the record.
        OutOfStepCase{"LongerReply",
                      Instrument{false, {}, {}, {}, reply_of(600), {}, LINE_BYTE_TIME, {}}},
        // A short reply whose last byte comes just after the exchange gave up.
        OutOfStepCase{"LateTail", Instrument{false,
                                             {},
                                             {},
                                             {},
                                             reply_of(534),
                                             {},
                                             LINE_BYTE_TIME,
                                             std::chrono::milliseconds(2300)}},
        // A wrong echo answered yes, the reply behind it.
        OutOfStepCase{
            "WrongEcho",
            Instrument{false, uint8_t{17}, {}, {}, reply_of(700), {}, LINE_BYTE_TIME, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
