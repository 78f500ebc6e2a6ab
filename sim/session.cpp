/*
 * Turns each received byte into one SessionStep: the bytes to send back, log lines, an optional
 * delay and an optional hang-up. A byte first passes the planned faults that swallow it, then the
 * chaos draw, and only then changes the model, so a swallowed command leaves the settings as they
 * were. The echo and the body that follows it are built apart, which lets faults damage either one
 * before they are joined. Two random generators carry state from call to call, so the same seeds
 * replay a run only if bytes and times are the same too.
 */
#include "sim/session.h"

#include <cstdio>

namespace sim {

namespace {

std::string line(const char* what, int value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", what, value);
    return text;
}

} // namespace

Session::Session(const StatusBlock& status, const Signal& signal, const FaultPlan& faults,
                 std::uint64_t seed, bool powered_up_running)
    : model_(make_model(status, powered_up_running)), signal_(signal), faults_(faults), rng_(seed),
      chaos_rng_(faults.chaos_seed) {
    // Autoset is worked out once, from the signal and the starting timebase, because the signal
    // stays the same for the whole session.
    model_.autoset = choose_autoset(signal.frequency_hz, signal.vpp_v, signal.offset_v,
                                    status[STATUS_TIMEBASE_INDEX.byte]);
    // A held or waiting instrument shows what it last acquired: start with one record.
    last_record_ = synthesize(signal_, model_.status, 0.0, rng_).samples;
}

// A negative length means no fault and leaves the reply alone. Zero empties it, and a length below
// the current size cuts off the tail.
void Session::fit_length(std::vector<std::uint8_t>& reply, int wanted) {
    if (wanted < 0) {
        return;
    }
    // Over-long replies are padded with zero bytes.
    reply.resize(static_cast<std::size_t>(wanted), 0);
}

// The reply is the status block followed by the samples. While the model is held, nothing new is
// synthesized and the last record goes out again, as it does when a single or normal capture finds
// no trigger.
std::vector<std::uint8_t> Session::waveform_reply(double now_s) {
    auto& s = model_.status;
    if (!model_.held) {
        const int mode = status_trigger_mode(s);
        const Capture c = synthesize(signal_, s, now_s, rng_);
        if (mode == TRIGGER_MODE_SINGLE) {
            // One triggered capture, then the instrument holds it.
            if (model_.single_armed && c.triggered) {
                last_record_ = c.samples;
                model_.single_armed = false;
                model_.held = true;
                set_status_field(s, STATUS_HOLD, 1);
            }
        } else if (mode >= TRIGGER_MODE_NORMAL) {
            // Normal: only a trigger gives a new record.
            if (c.triggered) {
                last_record_ = c.samples;
            }
        } else {
            last_record_ = c.samples; // Auto and Manual free-run without trigger
        }
    }
    // The status is copied only after the capture, so the reply that delivers a single shot
    // already shows the hold flag set above.
    std::vector<std::uint8_t> reply(s.begin(), s.end());
    reply.insert(reply.end(), last_record_.begin(), last_record_.end());
    return reply;
}

namespace {

// Chaos fault kinds and their weights: every kind alike, a hang-up rarer.
enum ChaosKind {
    CHAOS_LOST,
    CHAOS_WRONG_ECHO,
    CHAOS_GARBLED,
    CHAOS_CUT,
    CHAOS_PADDED,
    CHAOS_STRAY_FIRST,
    CHAOS_BURST,
    CHAOS_LATE,
    CHAOS_HANG_UP,
    CHAOS_KINDS
};
// Weights and names are indexed by ChaosKind, so all three lists must keep the same order. The
// weights add up to 33: a hang-up comes in 1 of 33 chaos faults on average, each other kind in 4
// of 33.
constexpr double CHAOS_WEIGHTS[CHAOS_KINDS] = {4, 4, 4, 4, 4, 4, 4, 4, 1};
constexpr const char* CHAOS_NAMES[CHAOS_KINDS] = {
    "lost", "wrong-echo", "garbled", "cut", "padded", "stray-first", "burst", "late", "hang-up"};
// A burst larger than the program's 1024-byte input queue.
constexpr int BURST_MIN = 1100;
constexpr int BURST_MAX = 2500;
constexpr double LATE_MAX_S = 1.5;

} // namespace

int Session::draw_chaos() {
    if (!faults_.chaos || !std::bernoulli_distribution(faults_.chaos_rate)(chaos_rng_)) {
        return -1;
    }
    std::discrete_distribution<int> kind(std::begin(CHAOS_WEIGHTS), std::end(CHAOS_WEIGHTS));
    return kind(chaos_rng_);
}

std::vector<std::uint8_t> Session::random_bytes(std::size_t n) {
    // Drawn as int because the standard does not allow a byte type for this distribution.
    std::uniform_int_distribution<int> b(0, 255);
    std::vector<std::uint8_t> out(n);
    for (auto& x : out) {
        x = static_cast<std::uint8_t>(b(chaos_rng_));
    }
    return out;
}

// Needs the echo to be in step.reply already and the body still separate. CHAOS_LOST has no case
// here, since on_byte returns before it would get this far.
void Session::apply_chaos(int kind, std::uint8_t byte, SessionStep& step,
                          std::vector<std::uint8_t>& body) {
    auto between = [this](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(chaos_rng_);
    };
    step.log.push_back(std::string("fault chaos ") + CHAOS_NAMES[kind]);
    switch (kind) {
    case CHAOS_WRONG_ECHO:
        // Adding 1 to 255 modulo 256 can never give the byte back: 65 + 255 = 320, which wraps to
        // 64.
        step.reply.back() = static_cast<std::uint8_t>(byte + between(1, 255));
        break;
    case CHAOS_GARBLED:
        for (int i = between(1, 8); i > 0 && !body.empty(); --i) {
            // XOR with a nonzero value always changes the byte it hits, though a later round may
            // pick the same position again.
            body[static_cast<std::size_t>(between(0, static_cast<int>(body.size()) - 1))] ^=
                static_cast<std::uint8_t>(between(1, 255));
        }
        break;
    case CHAOS_CUT:
        if (body.empty()) {
            step.reply.clear(); // nothing but the echo to cut
        } else {
            // The new length is at most size - 1, so at least one byte goes missing and possibly
            // the whole body.
            body.resize(static_cast<std::size_t>(between(0, static_cast<int>(body.size()) - 1)));
        }
        break;
    case CHAOS_PADDED: {
        const auto pad = random_bytes(static_cast<std::size_t>(between(1, 64)));
        body.insert(body.end(), pad.begin(), pad.end());
        break;
    }
    case CHAOS_STRAY_FIRST: {
        const auto stray = random_bytes(static_cast<std::size_t>(between(1, 4)));
        step.reply.insert(step.reply.begin(), stray.begin(), stray.end());
        break;
    }
    case CHAOS_BURST: {
        const auto burst = random_bytes(static_cast<std::size_t>(between(BURST_MIN, BURST_MAX)));
        body.insert(body.end(), burst.begin(), burst.end());
        break;
    }
    case CHAOS_LATE:
        step.delay_s = std::uniform_real_distribution<double>(0.0, LATE_MAX_S)(chaos_rng_);
        break;
    case CHAOS_HANG_UP:
        step.hang_up = true;
        step.log.push_back("fault line closed");
        break;
    default:
        break;
    }
}

SessionStep Session::on_byte(std::uint8_t byte, double now_s) {
    SessionStep step;
    // Counts from 1 and includes bytes that get no answer, so the command numbers in the fault
    // plan refer to bytes received.
    const long n = ++commands_;
    step.log.push_back(line("rx", byte));

    // With hangup_after = 3, byte 3 is still answered and asks for the hang-up at the end of this
    // method; a byte 4 that arrives before the line closes gets no reply.
    if (faults_.hangup_after >= 0 && n > faults_.hangup_after) {
        step.log.push_back("fault line closed");
        step.hang_up = true;
        return step;
    }
    if (faults_.silent_after >= 0 && n > faults_.silent_after) {
        step.log.push_back("fault silent");
        return step;
    }
    if (faults_.no_echo_at.count(n) != 0) {
        step.log.push_back("fault no-echo");
        return step;
    }
    const int chaos = draw_chaos();
    if (chaos == CHAOS_LOST) {
        step.log.push_back("fault chaos lost");
        return step;
    }

    // Applied before the body is built, so a status reply already shows the effect of this
    // command.
    const ReplyKind kind = apply_command(model_, byte);

    std::uint8_t echo = byte;
    // Without a chosen wrong byte the echo is one too high, and 255 wraps to 0.
    if (faults_.wrong_echo_at.count(n) != 0) {
        echo = faults_.wrong_echo_byte >= 0 ? static_cast<std::uint8_t>(faults_.wrong_echo_byte)
                                            : static_cast<std::uint8_t>(byte + 1);
        step.log.push_back("fault wrong-echo");
    }
    step.reply.push_back(echo);
    step.log.push_back(line("tx echo", echo));

    std::vector<std::uint8_t> body;
    if (kind == ReplyKind::status) {
        body.assign(model_.status.begin(), model_.status.end());
        fit_length(body, faults_.short_status);
    } else if (kind == ReplyKind::waveform) {
        body = waveform_reply(now_s);
        fit_length(body, faults_.short_waveform);
    }
    // Runs after fit_length, so chaos cuts or pads the already shortened body, and before the size
    // is logged, so the log gives the length really sent.
    if (chaos >= 0) {
        apply_chaos(chaos, byte, step, body);
    }
    if (kind == ReplyKind::status) {
        step.log.push_back(line("tx status", static_cast<int>(body.size())));
    } else if (kind == ReplyKind::waveform) {
        step.log.push_back(line("tx waveform", static_cast<int>(body.size())));
    }
    step.reply.insert(step.reply.end(), body.begin(), body.end());

    if (faults_.noise_probability > 0.0) {
        std::bernoulli_distribution stray(faults_.noise_probability);
        if (stray(rng_)) {
            const auto b =
                static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng_));
            step.reply.push_back(b);
            step.log.push_back(line("tx noise", b));
        }
    }
    if (faults_.hangup_after >= 0 && n == faults_.hangup_after) {
        step.hang_up = true;
        step.log.push_back("fault line closed");
    }
    return step;
}

} // namespace sim
