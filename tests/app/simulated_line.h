#pragma once
// The simulated instrument on the scripted line, shared by the program's
// fixtures: the line time of a byte, a running instrument's status block and
// the responder through which the instrument answers.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/serial/clock.h"
#include "platform/serial/scripted_port.h"
#include "sim/session.h"

// One byte at 19200 baud, 10 bits.
inline constexpr ClockTime LINE_BYTE_TIME = ClockTime{520'834};

// A running instrument (not held), mode Auto, PreTrig off.
inline sim::StatusBlock running_status() {
    sim::StatusBlock s{};
    s[0] = 5;    // timebase index
    s[2] = 100;  // level A
    s[4] = 7;    // vertical index
    s[5] = 150;  // level B
    s[6] = 0x02; // hold bit set: the program acquires
    return s;
}

// Every byte the program sends goes to `session` (when there is one), whose
// reply comes back at the line rate.
inline void answer_from(ScriptedLine& line, std::optional<sim::Session>& session) {
    line.set_responder([&session](ScriptedLine& l, uint8_t byte, ClockTime at) {
        if (!session) {
            return;
        }
        const sim::SessionStep step =
            session->on_byte(byte, std::chrono::duration<double>(at).count());
        if (!step.reply.empty()) {
            l.arrive_paced(at + LINE_BYTE_TIME, LINE_BYTE_TIME, step.reply);
        }
    });
}
