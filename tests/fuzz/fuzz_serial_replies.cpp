// libFuzzer target over everything that reads the instrument's replies:
// start-up, the setting and cursor handlers and the acquisition cycle, run
// as event-loop passes on the scripted line with the virtual clock, against
// an instrument whose every answer the input decides (right, lost, wrong,
// cut, padded, garbled, late, stray bytes first, CTS held off, the line
// pulled). Besides memory safety it checks that every pass ends within the
// bound the protocol's time-outs give, that samples stay bytes, that every
// popup fits the message buffer, and that once a lost line has been shown
// no exchange shows anything more.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "diag/shared_state.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "tests/doubles/panel_double.h"
#include "tests/doubles/ui_double.h"

namespace {

constexpr ClockTime BYTE_TIME = ClockTime{520'834}; // 10 bits at 19200 baud
constexpr size_t STATUS_REPLY = 22;
constexpr size_t WAVEFORM_REPLY = 534;

// The longest one written byte can hold the program up: the write time-out
// while CTS is off (5 s), then at most 20 echo polls and 20 reply polls or
// the status pause, each at most two ticks of 1/18.2065 s.
constexpr double BOUND_PER_BYTE_S = 5.0 + 41 * 2 / 18.2065;
// Fixed pauses of a pass that send nothing: the single-shot pause, the
// settle pauses of an advance cycle.
constexpr double BOUND_PER_PASS_S = 1.5;

constexpr int16_t CONTROLS[] = {
    CTRL_GRAPH,     CTRL_TIMEBASE,     CTRL_VERTICAL, CTRL_HOLD,  CTRL_CURSOR_SELECT, CTRL_PRETRIG,
    CTRL_THREE_WAY, CTRL_TRIGGER_MODE, CTRL_SLOPE,    CTRL_PROBE, CTRL_CHANNEL,       CTRL_AUTOSET};

// The instrument: each byte the program sends is answered as the input says.
class Instrument {
  public:
    Instrument(FuzzedDataProvider& in, ScriptedLine& line) : in_(in), line_(line) {}

    void on_byte(uint8_t byte, ClockTime at) {
        const uint8_t kind = in_.ConsumeIntegral<uint8_t>();
        ClockTime t = at + BYTE_TIME;
        std::vector<uint8_t> reply;
        switch (kind % 10) {
        case 0: // lost
            return;
        case 1: // wrong echo
            reply.push_back(in_.ConsumeIntegral<uint8_t>());
            break;
        case 2: // stray bytes before the echo
            reply = in_.ConsumeBytes<uint8_t>(in_.ConsumeIntegralInRange<size_t>(1, 8));
            reply.push_back(byte);
            break;
        case 3: // late, up to 1.5 s
            t += std::chrono::milliseconds(in_.ConsumeIntegralInRange<int>(0, 1500));
            reply.push_back(byte);
            break;
        case 4: // CTS off for up to 6 s from now
            cts_off_until =
                at + std::chrono::milliseconds(in_.ConsumeIntegralInRange<int>(0, 6000));
            line_.hold_cts_until(cts_off_until);
            reply.push_back(byte);
            break;
        case 5: // the line is pulled out, now or a little later
            line_.hang_up_at(at +
                             std::chrono::milliseconds(in_.ConsumeIntegralInRange<int>(0, 300)));
            reply.push_back(byte);
            break;
        default: // right echo
            reply.push_back(byte);
            break;
        }
        size_t length = byte == 240 ? STATUS_REPLY : (byte == 244 ? WAVEFORM_REPLY : 0);
        if (kind >= 200) { // cut or padded
            length = in_.ConsumeIntegralInRange<size_t>(0, WAVEFORM_REPLY + 600);
        }
        append_body(reply, length);
        line_.arrive_paced(t, BYTE_TIME, reply);
    }

    // Until when the instrument last held CTS off.
    ClockTime cts_off_until = {};

  private:
    // The first bytes from the input, the rest from a small generator seeded
    // by it, so that a whole waveform costs the input only a few bytes.
    void append_body(std::vector<uint8_t>& reply, size_t length) {
        std::vector<uint8_t> given = in_.ConsumeBytes<uint8_t>(std::min<size_t>(length, 24));
        uint32_t state = in_.ConsumeIntegral<uint32_t>();
        for (size_t i = 0; i < length; ++i) {
            if (i < given.size()) {
                reply.push_back(given[i]);
            } else {
                state = state * 1664525u + 1013904223u;
                reply.push_back(static_cast<uint8_t>(state >> 24));
            }
        }
    }

    FuzzedDataProvider& in_;
    ScriptedLine& line_;
};

bool shows_exchange_failure(const std::string& text) {
    return text.starts_with("Command ") || text.starts_with("Echo error: ") ||
           text.starts_with("Status request returned ") || text == "WARNING: No Echo from Scope!";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    reset_shared_state();
    ui_double::reset();
    ui_double::set_up_program_panel();
    VirtualClock clock;
    set_serial_clock(&clock);
    {
        ScriptedLine line(clock);
        line.attach(2);
        Instrument instrument(in, line);
        line.set_responder([&instrument](ScriptedLine&, uint8_t byte, ClockTime at) {
            instrument.on_byte(byte, at);
        });

        MainState state;
        ui_double::set_unscripted_confirm(in.ConsumeBool() ? 1 : 0);
        run_startup(state);
        for (int pass = 0; pass < 12 && !state.quit_requested && in.remaining_bytes() > 0; ++pass) {
            const int16_t control = in.PickValueInArray(CONTROLS);
            ui_set_value(state.panel, control, in.ConsumeIntegralInRange<int>(-1, 30));
            ui_set_cursor_position(state.panel, CTRL_GRAPH, in.ConsumeIntegralInRange<int>(1, 5),
                                   in.ConsumeIntegralInRange<int>(-10, 520),
                                   in.ConsumeIntegralInRange<int>(-10, 270));
            ui_double::set_unscripted_confirm(in.ConsumeBool() ? 1 : 0);
            if (in.ConsumeBool()) {
                ui_double::push_event(state.panel, control);
            }
            const bool shown_before = link_loss_shown(state.link);
            const size_t popups_before = ui_double::popups().size();
            const size_t written_before = line.writes().size();
            const ClockTime started = clock.now();

            run_event_pass(state);

            const double took_s = std::chrono::duration<double>(clock.now() - started).count();
            // Bytes sent while CTS is off wait unseen in the output queue (8
            // bytes) or are dropped after the write time-out (as CTS is off
            // for at most 6 s, at most twice); they count too.
            const bool held_off = instrument.cts_off_until > started;
            const size_t written = line.writes().size() - written_before + (held_off ? 10 : 0);
            if (took_s > BOUND_PER_PASS_S + BOUND_PER_BYTE_S * static_cast<double>(written)) {
                __builtin_trap(); // a wait beyond what the time-outs allow
            }
            const auto& popups = ui_double::popups();
            for (size_t i = popups_before; i < popups.size(); ++i) {
                if (popups[i].text.size() >= MESSAGE_BUFFER_SIZE) {
                    __builtin_trap();
                }
                if (shown_before && shows_exchange_failure(popups[i].text)) {
                    __builtin_trap(); // a lost line was shown twice
                }
            }
            for (int16_t sample : state.samples) {
                if (sample < 0 || sample > 255) {
                    __builtin_trap();
                }
            }
        }
        com_close_all();
    }
    set_serial_clock(nullptr);
    return 0;
}
