#pragma once
// The simulated instrument's settings and how each command byte changes them.
// Pure: no I/O, no clock; the session and the server build on it.

#include <array>
#include <cstdint>

#include "scope/command.h"

namespace sim {

inline constexpr int STATUS_SIZE = 22;
inline constexpr int SAMPLE_COUNT = 512;
using StatusBlock = std::array<std::uint8_t, STATUS_SIZE>;

// Status byte positions and fields as the program decodes them.
inline constexpr int BYTE_TIMEBASE = 0;
inline constexpr int BYTE_FLAGS1 = 1;
inline constexpr int BYTE_LEVEL_A = 2;
inline constexpr int BYTE_FLAGS3 = 3;
inline constexpr int BYTE_VERTICAL = 4;
inline constexpr int BYTE_LEVEL_B = 5;
inline constexpr int BYTE_FLAGS6 = 6;

inline constexpr std::uint8_t HOLD_BIT = 0x02;       // byte 6
inline constexpr std::uint8_t PRETRIG_MASK = 0x18;   // byte 6 bits 3-4
inline constexpr std::uint8_t MODE_MASK = 0xE0;      // byte 6 bits 5-7
inline constexpr std::uint8_t THREE_WAY_MASK = 0x30; // byte 3 bits 4-5

inline constexpr std::uint8_t MODE_AUTO = 0;
inline constexpr std::uint8_t MODE_MANUAL = 32;
inline constexpr std::uint8_t MODE_NORMAL = 64;
inline constexpr std::uint8_t MODE_SINGLE = 128;

inline constexpr int TIMEBASE_MAX = 17;
inline constexpr int VERTICAL_MAX = 11;

// The command bytes are the program's own (scope/command.h): both ends
// share one table.

// Which setting the four step keys act on.
enum class Selection { none, timebase, vertical, level_a, level_b };

struct ModelState {
    StatusBlock status = {};
    Selection selection = Selection::none;
    // A single shot waits for its trigger; cleared when it has captured.
    bool single_armed = false;
};

// What the instrument sends after the echo of a command.
enum class ReplyKind { none, status, waveform };

// A plausible running instrument: timebase 1 ms, 0.5 V, Auto, not held.
StatusBlock default_status();

// The model for a status block given at start (a single shot is armed when
// the instrument starts in Single mode without hold).
ModelState make_model(const StatusBlock& status);

// Applies one received command byte to the settings and tells which reply
// follows its echo. Unknown bytes change nothing.
ReplyKind apply_command(ModelState& state, std::uint8_t cmd);

// Field readers, the way the program extracts them.
inline bool is_held(const StatusBlock& s) {
    return (s[BYTE_FLAGS6] & HOLD_BIT) != 0;
}
inline int pretrig_of(const StatusBlock& s) {
    return (s[BYTE_FLAGS6] & PRETRIG_MASK) >> 3;
}
inline int mode_of(const StatusBlock& s) {
    return s[BYTE_FLAGS6] & MODE_MASK;
}
inline int three_way_of(const StatusBlock& s) {
    return (s[BYTE_FLAGS3] & THREE_WAY_MASK) >> 4;
}

} // namespace sim
