#pragma once
// The simulated instrument's settings and how each command byte changes them.
// Pure: no I/O, no clock; the session and the server build on it.

#include <array>
#include <cstdint>

#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/waveform.h"

namespace sim {

// The block's layout and its field decoders are the program's own
// (scope/scope_status.h): both ends share one description.
inline constexpr int STATUS_SIZE = static_cast<int>(SCOPE_STATUS_SIZE);
inline constexpr int SAMPLE_COUNT = static_cast<int>(WAVEFORM_SAMPLES);
using StatusBlock = StatusBytes;

// The step indices run 0..MAX here; the model takes their bytes unsigned.
inline constexpr int TIMEBASE_MAX = 17;
inline constexpr int VERTICAL_MAX = 11;

// The command bytes are the program's own (scope/command.h): both ends
// share one table.

// The settings Autoset (command 51) moves the instrument to, chosen for the
// signal on its input by choose_autoset; `known` false: Autoset moves
// nothing.
struct AutosetSettings {
    bool known = false;
    std::uint8_t timebase_index = 0;
    std::uint8_t vertical_index = 0;
    std::uint8_t level_a = 0;
    std::uint8_t level_b_byte = 0; // as byte 5 holds it: 255 minus level B
};

// The Autoset rule, for a signal of that frequency, peak-to-peak and offset:
// - timebase: the shortest that shows at least AUTOSET_PERIODS whole periods
//   in the 500 samples the program shows (the longest when none does); a
//   signal without a frequency keeps the timebase it has;
// - volts/div: the most sensitive that keeps both peaks within
//   AUTOSET_DIVISIONS divisions of the zero line (the least sensitive when
//   none does);
// - level A: the signal's middle, where it rises through once a period, so
//   that every record triggers; level B: its upper peak. Both are clamped to
//   the band 8..248 that the program shows.
inline constexpr double AUTOSET_PERIODS = 2.0;
inline constexpr double AUTOSET_DIVISIONS = 6.0;
AutosetSettings choose_autoset(double frequency_hz, double vpp_v, double offset_v,
                               int timebase_index);

// Which setting the four step keys act on.
enum class Selection { none, timebase, vertical, level_a, level_b };

struct ModelState {
    StatusBlock status = {};
    Selection selection = Selection::none;
    // A single shot waits for its trigger; cleared when it has captured.
    bool single_armed = false;
    // Whether the instrument repeats its last record. It follows the hold
    // bit, except from power-up with the default settings: those report the
    // bit set while acquiring, as the program's start-up reads it, and the
    // first hold command brings the two into step.
    bool held = false;
    AutosetSettings autoset;
};

// What the instrument sends after the echo of a command.
enum class ReplyKind { none, status, waveform };

// A plausible instrument that the program acquires from at once: timebase
// 1 ms, 0.5 V, Auto, hold bit set (the program's start-up takes a set bit
// for a running instrument).
StatusBlock default_status();

// The model for a status block given at start (a single shot is armed when
// the instrument starts in Single mode without hold). `powered_up_running`:
// the instrument acquires whatever its hold bit says, until a hold command.
ModelState make_model(const StatusBlock& status, bool powered_up_running = false);

// Applies one received command byte to the settings and tells which reply
// follows its echo. Unknown bytes change nothing.
ReplyKind apply_command(ModelState& state, std::uint8_t cmd);

} // namespace sim
