#pragma once
// Command exchange with the instrument: one command byte, its echo, and the
// status request.

#include <cstdint>
#include <optional>

#include "scope/scope_link.h"
#include "scope/serial_link.h"
#include "scope/waveform.h"

// Every command byte the program sends.
inline constexpr int16_t CMD_STATUS_REQUEST = 240;
inline constexpr int16_t CMD_WAVEFORM_REQUEST = 244;
inline constexpr int16_t CMD_SELECT_TIMEBASE = 99;  // 'c'
inline constexpr int16_t CMD_SELECT_VERTICAL = 115; // 's'
inline constexpr int16_t CMD_SELECT_LEVEL_A = 103;  // 'g'
inline constexpr int16_t CMD_SELECT_LEVEL_B = 119;  // 'w'
inline constexpr int16_t CMD_STEP_q = 113;          // 'q': index +3, level -30
inline constexpr int16_t CMD_STEP_a = 97;           // 'a': index +1, level -2
inline constexpr int16_t CMD_STEP_A = 65;           // 'A': index -3, level +30
inline constexpr int16_t CMD_STEP_Q = 81;           // 'Q': index -1, level +2
inline constexpr int16_t CMD_TOGGLE_HOLD = 17;
inline constexpr int16_t CMD_NEXT_PRETRIG = 71; // 'G'
inline constexpr int16_t CMD_NEXT_THREE_WAY = 127;
inline constexpr int16_t CMD_NEXT_TRIGGER_MODE = 87; // 'W'
// The toggles of byte 1 bit 7, byte 3 bit 7 and byte 3 bit 6, and the
// instrument action of control 19, named after their controls on our panel.
inline constexpr int16_t CMD_TOGGLE_SLOPE = 95;   // '_'
inline constexpr int16_t CMD_TOGGLE_PROBE = 111;  // 'o'
inline constexpr int16_t CMD_TOGGLE_CHANNEL = 79; // 'O'
inline constexpr int16_t CMD_AUTOSET = 51;        // '3'

// Poll interval of every wait for the instrument, and the number of polls.
inline constexpr double POLL_DELAY_S = 0.056;
inline constexpr int16_t POLL_COUNT = 20;

// Sends `cmd` and checks its echo, polling the input queue up to 20 times
// 0.056 s apart. 1: echo right. 0: nothing came; "Command <cmd>: no Echo!"
// was shown. Wrong echo: the user is asked whether to go on; yes gives
// minus the received byte, no gives -1. Blocks at most about 20 polls plus
// the library's write time-out.
//
// A line that has gone away (an adapter pulled out) fails the exchange as
// soon as the library reports it, without waiting out the polls. The first
// exchange that fails on it shows its popup; every later one returns 0 at
// once and shows nothing, so that a plan of many commands ends at once.
// The popups go through link.user.
//
// After a failed exchange (link.out_of_step) the command first waits until
// the line has been quiet for one waveform reply's time, emptying the input
// queue as bytes come, for at most RESYNC_MAX_WAITS such times; only then
// is the command sent.
int16_t send_command(ScopeLink& link, int16_t cmd);

// A waveform reply's time on the line (10 bits a byte), and the bound of the
// wait for a quiet line in units of it.
inline constexpr double LINE_QUIET_S = WAVEFORM_REPLY_SIZE * 10.0 / SCOPE_BAUD;
inline constexpr int16_t RESYNC_MAX_WAITS = 20;

// Waits until nothing has arrived for LINE_QUIET_S, emptying the input
// queue, at most RESYNC_MAX_WAITS times LINE_QUIET_S; a gone line ends it
// at once. Clears link.out_of_step. 1: quiet; 0: still busy at the bound.
int16_t bring_line_into_step(ScopeLink& link);

// An exchange failed so that more of it may still come: the next command
// waits for a quiet line first. `quiet_since`: since when nothing has
// arrived, if known (else now).
void mark_out_of_step(ScopeLink& link, std::optional<ClockTime> quiet_since = std::nullopt);

// A reply came short: on a gone line that was the loss (shown from now on);
// otherwise the rest may still come (out of step).
void note_short_reply(ScopeLink& link);

// Reads the 22 bytes of a status block waiting in the queue into
// link.scope_status.
void take_status_block(ScopeLink& link);

// Ends an exchange: bytes beyond its reply, or an incomplete reply, never
// reach the next one.
void end_exchange(ScopeLink& link);

// Requests the 22-byte status block into link.scope_status. 22: stored. 1..21:
// too few bytes, "Status request returned <n> bytes." shown, record kept.
// 0: no echo, or no reply byte (then the popup shows 0). The input queue is
// empty afterwards.
int16_t read_status(ScopeLink& link);
