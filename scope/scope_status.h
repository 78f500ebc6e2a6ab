#pragma once
// The instrument's 22-byte status block and the decoding of its fields.
//
// The block is kept exactly as the instrument sends it; the application reads
// the named fields directly, and the helpers below give the bit fields that
// it compares.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SCOPE_STATUS_SIZE = 22;

struct ScopeStatus {
    int8_t timebase_index = 0; // byte 0: timebase step index (control 1)
    uint8_t flags1 = 0;        // byte 1: bit 7 = switch 16's setting
    uint8_t level_a = 0;       // byte 2: level A, 0..255
    uint8_t flags3 = 0;        // byte 3: bits 4-5 three-way, bit 6 switch 18, bit 7 switch 17
    int8_t vertical_index = 0; // byte 4: vertical sensitivity step index (control 4)
    uint8_t level_b = 0;       // byte 5: level B as received (the instrument's is 255 minus it)
    uint8_t flags6 = 0;        // byte 6: bit 1 hold, bits 3-4 PreTrig, bits 5-7 trigger mode
    uint8_t rest[15] = {};     // bytes 7..21, kept but not interpreted
};
static_assert(sizeof(ScopeStatus) == SCOPE_STATUS_SIZE, "the block is 22 bytes, no padding");

// The one record of the run; zero until the first complete block arrives.
extern ScopeStatus scope_status;

// Byte i (0..21) of the block, as sent.
uint8_t status_byte(const ScopeStatus& status, std::size_t i);
// Replaces all 22 bytes, in order.
void store_status_block(ScopeStatus& status, const uint8_t (&bytes)[SCOPE_STATUS_SIZE]);

// Field decoding. Single bits read as 0 or 1.
inline int16_t status_switch16(const ScopeStatus& s) {
    return (s.flags1 >> 7) & 1;
}
inline int16_t status_three_way(const ScopeStatus& s) {
    return (s.flags3 & 0x30) >> 4;
}
inline int16_t status_switch18(const ScopeStatus& s) {
    return (s.flags3 >> 6) & 1;
}
inline int16_t status_switch17(const ScopeStatus& s) {
    return (s.flags3 >> 7) & 1;
}
inline int16_t status_hold(const ScopeStatus& s) {
    return (s.flags6 >> 1) & 1;
}
inline int16_t status_pretrig(const ScopeStatus& s) {
    return (s.flags6 & 0x18) >> 3;
}
// Trigger mode in place: byte 6 AND 0xE0 (0, 32, ..., 224).
inline int16_t status_trigger_mode(const ScopeStatus& s) {
    return s.flags6 & 0xE0;
}
inline int16_t status_level_a(const ScopeStatus& s) {
    return s.level_a;
}
inline int16_t status_level_b(const ScopeStatus& s) {
    return s.level_b;
}

// Trigger modes (byte 6 AND 0xE0) in which PreTrig runs.
inline constexpr int16_t TRIGGER_MODE_NORMAL = 64;
inline constexpr int16_t TRIGGER_MODE_SINGLE = 128;

// Value of a 1-2-5 step index k with offset a and exponent offset b:
// x = (k + a) / 3, f = integral part of x, m = 1, 2 or 5 as x - f is below
// 0.3, below 0.5 or not; value = m * 10^(f - b).
double step_scale_value(int16_t k, int16_t a, int16_t b);

// Timebase value of index i (seconds per division): a = 1, b = 6.
double timebase_value(int16_t index);
// Vertical value of index j (volts per division): a = 2, b = 3.
double vertical_value(int16_t index);

// The two scale values of a record, as the data file stores them and the
// readouts show them: seconds between two samples (20 samples per timebase
// division) and volts per count (15 counts per vertical division).
double sampling_interval_s(int16_t timebase_index);
double vertical_scale(int16_t vertical_index);

inline constexpr int16_t TIMEBASE_INDEX_OFFSET = 1;
inline constexpr int16_t TIMEBASE_EXPONENT_OFFSET = 6;
inline constexpr int16_t VERTICAL_INDEX_OFFSET = 2;
inline constexpr int16_t VERTICAL_EXPONENT_OFFSET = 3;
inline constexpr double SAMPLES_PER_DIVISION = 20.0;
inline constexpr double COUNTS_PER_DIVISION = 15.0;
