#pragma once
// The scope link on a scripted instrument: virtual clock, scripted line on
// port 2; the link's user is the program's, so that the toolkit double
// records its popups in order with the error reporter's.

#include "app/link_user.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/serial/scripted_port.h"
#include "scope/scope_link.h"
#include "tests/doubles/ui_double.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One byte at 19200 baud, 10 bits: 520.83 us.
inline constexpr ClockTime LINE_BYTE_TIME = ClockTime{520'834};

// Time of tick boundary k; a poll delay of 0.056 s is two ticks from a
// boundary, so after k delays from time 0 the clock reads tick(2 k).
inline ClockTime tick(int64_t k) {
    return tick_boundary_time(k);
}

// A scripted instrument: how it answers each byte that reaches it.
struct Instrument {
    // Echo: the byte itself unless `wrong_echo` is set; none when `silent`.
    bool silent = false;
    std::optional<uint8_t> wrong_echo;
    // The echo arrives this long after the byte goes out.
    ClockTime echo_after = ClockTime{0};
    // Bytes sent right behind the echo (same arrival time).
    std::vector<uint8_t> extra;
    // Reply to a request (240 or 244): these bytes, paced at `reply_spacing`
    // from `reply_after` behind the echo.
    std::vector<uint8_t> reply;
    ClockTime reply_after = ClockTime{0};
    ClockTime reply_spacing = ClockTime{0};
    // When set, the last reply byte comes this long behind the echo instead.
    std::optional<ClockTime> reply_last_after;
};

class ScopeLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_double::reset();
        link.user = toolkit_link_user(comm_break_flag);
        set_serial_clock(&clock);
        line.attach(2);
        line.set_responder(
            [this](ScriptedLine& l, uint8_t byte, ClockTime at) { answer(l, byte, at); });
    }
    void TearDown() override {
        com_close_all();
        com_set_device_opener({});
        set_serial_clock(nullptr);
    }

    // The port as the set-up leaves it, without the set-up's delays.
    void open_port() {
        ASSERT_EQ(com_open(2, 19200, 0, 8, 1, 1024, 8, 0, 0), 0);
        ASSERT_EQ(com_set_timeout(2, 5.0), 0);
        ASSERT_EQ(com_set_hardware_handshake(2, 1), 0);
        clock.clear_sleeps();
    }

    void answer(ScriptedLine& l, uint8_t byte, ClockTime at) {
        ++bytes_answered;
        if (instrument.silent) {
            return;
        }
        const ClockTime echo_at = at + instrument.echo_after;
        l.arrive(echo_at, instrument.wrong_echo ? *instrument.wrong_echo : byte);
        if (!instrument.extra.empty()) {
            l.arrive(echo_at, instrument.extra);
        }
        if ((byte == 240 || byte == 244) && !instrument.reply.empty()) {
            std::vector<uint8_t> reply = instrument.reply;
            const uint8_t last = reply.back();
            if (instrument.reply_last_after) {
                reply.pop_back();
            }
            l.arrive_paced(echo_at + instrument.reply_after, instrument.reply_spacing, reply);
            if (instrument.reply_last_after) {
                l.arrive(echo_at + *instrument.reply_last_after, last);
            }
        }
    }

    // The number of poll delays (0.056 s) taken since the last clear.
    std::size_t delays() const { return clock.sleeps().size(); }

    std::vector<std::string> popups() const { return ui_double::popup_texts(); }

    VirtualClock clock;
    ScriptedLine line{clock};
    ScopeLink link;              // on port 2
    int16_t comm_break_flag = 0; // what the link's reports ask for
    Instrument instrument;
    int bytes_answered = 0;
};

inline std::vector<uint8_t> status_block_bytes(uint8_t first) {
    std::vector<uint8_t> v(22);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = static_cast<uint8_t>(first + i);
    }
    return v;
}
