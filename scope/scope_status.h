#pragma once
// The instrument's 22-byte status block and the decoding of its fields.
//
// The block is kept exactly as the instrument sends it. Each setting in it is
// described once below (its byte, bits and sign); the program reads the
// settings only through the named decoders, and the simulated instrument
// reads and writes its own block through the same descriptions.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SCOPE_STATUS_SIZE = 22;

// The members in arrival order. Which byte and bits hold which setting is
// the field table below (STATUS_FIELDS); the checks after it hold the two
// together. The controls named are those of our panel that mirror the field.
struct ScopeStatus {
    int8_t timebase_index = 0; // timebase step index (control 1)
    uint8_t flags1 = 0;        // Slope
    uint8_t level_a = 0;       // level A, 0..255
    uint8_t flags3 = 0;        // three-way (Coupling), Channel, Probe
    int8_t vertical_index = 0; // vertical sensitivity step index (control 4)
    uint8_t level_b = 0;       // level B as received (the instrument's is 255 minus it)
    uint8_t flags6 = 0;        // hold, PreTrig, trigger mode
    uint8_t rest[15] = {};     // kept but not interpreted
};
static_assert(sizeof(ScopeStatus) == SCOPE_STATUS_SIZE, "the block is 22 bytes, no padding");

// The block as bytes in arrival order (the simulated instrument's form).
using StatusBytes = std::array<uint8_t, SCOPE_STATUS_SIZE>;

// Byte i (0..21) of the block, as sent.
uint8_t status_byte(const ScopeStatus& status, std::size_t i);
// Replaces all 22 bytes, in order.
void store_status_block(ScopeStatus& status, const uint8_t (&bytes)[SCOPE_STATUS_SIZE]);

// One setting of the block: the bits `mask` of byte `byte`, shifted down by
// `shift`; a signed field is the whole byte as a signed 8-bit number.
struct StatusField {
    std::size_t byte = 0;
    uint8_t mask = 0xFF;
    uint8_t shift = 0;
    bool is_signed = false;
};

inline constexpr StatusField STATUS_TIMEBASE_INDEX = {0, 0xFF, 0, true};
inline constexpr StatusField STATUS_SLOPE = {1, 0x80, 7, false};
inline constexpr StatusField STATUS_LEVEL_A = {2, 0xFF, 0, false};
inline constexpr StatusField STATUS_THREE_WAY = {3, 0x30, 4, false};
inline constexpr StatusField STATUS_CHANNEL = {3, 0x40, 6, false};
inline constexpr StatusField STATUS_PROBE = {3, 0x80, 7, false};
inline constexpr StatusField STATUS_VERTICAL_INDEX = {4, 0xFF, 0, true};
inline constexpr StatusField STATUS_LEVEL_B = {5, 0xFF, 0, false};
inline constexpr StatusField STATUS_HOLD = {6, 0x02, 1, false};
inline constexpr StatusField STATUS_PRETRIG = {6, 0x18, 3, false};
// The trigger mode is read in place (byte 6 AND 0xE0: 0, 32, ..., 224).
inline constexpr StatusField STATUS_TRIGGER_MODE = {6, 0xE0, 0, false};

// Bits the block carries that the program keeps but does not read, and the
// first of the trailing bytes it keeps unread.
inline constexpr StatusField STATUS_UNREAD_1 = {1, 0x7F, 0, false};
inline constexpr StatusField STATUS_UNREAD_3 = {3, 0x0F, 0, false};
inline constexpr StatusField STATUS_UNREAD_6 = {6, 0x05, 0, false};
inline constexpr std::size_t STATUS_UNREAD_BYTES_FROM = 7;

// The block's layout: every bit before the unread bytes, once.
inline constexpr StatusField STATUS_FIELDS[] = {
    STATUS_TIMEBASE_INDEX, STATUS_SLOPE,    STATUS_UNREAD_1, STATUS_LEVEL_A,
    STATUS_THREE_WAY,      STATUS_CHANNEL,  STATUS_PROBE,    STATUS_UNREAD_3,
    STATUS_VERTICAL_INDEX, STATUS_LEVEL_B,  STATUS_HOLD,     STATUS_PRETRIG,
    STATUS_TRIGGER_MODE,   STATUS_UNREAD_6,
};

constexpr bool status_fields_tile_block() {
    uint8_t seen[SCOPE_STATUS_SIZE] = {};
    for (const StatusField& f : STATUS_FIELDS) {
        if (f.byte >= STATUS_UNREAD_BYTES_FROM || (seen[f.byte] & f.mask) != 0 ||
            (f.is_signed && f.mask != 0xFF)) {
            return false;
        }
        seen[f.byte] = static_cast<uint8_t>(seen[f.byte] | f.mask);
    }
    for (std::size_t i = 0; i < STATUS_UNREAD_BYTES_FROM; ++i) {
        if (seen[i] != 0xFF) {
            return false;
        }
    }
    return true;
}
static_assert(status_fields_tile_block(), "each bit of the block belongs to one field");
static_assert(offsetof(ScopeStatus, timebase_index) == STATUS_TIMEBASE_INDEX.byte &&
                  offsetof(ScopeStatus, flags1) == STATUS_SLOPE.byte &&
                  offsetof(ScopeStatus, level_a) == STATUS_LEVEL_A.byte &&
                  offsetof(ScopeStatus, flags3) == STATUS_THREE_WAY.byte &&
                  offsetof(ScopeStatus, vertical_index) == STATUS_VERTICAL_INDEX.byte &&
                  offsetof(ScopeStatus, level_b) == STATUS_LEVEL_B.byte &&
                  offsetof(ScopeStatus, flags6) == STATUS_HOLD.byte &&
                  offsetof(ScopeStatus, rest) == STATUS_UNREAD_BYTES_FROM &&
                  sizeof(ScopeStatus::rest) == SCOPE_STATUS_SIZE - STATUS_UNREAD_BYTES_FROM,
              "the members lie where the field table puts them");

// Trigger modes as the field reads them. PreTrig runs in Normal and Single.
inline constexpr int16_t TRIGGER_MODE_AUTO = 0;
inline constexpr int16_t TRIGGER_MODE_MANUAL = 32;
inline constexpr int16_t TRIGGER_MODE_NORMAL = 64;
inline constexpr int16_t TRIGGER_MODE_SINGLE = 128;

constexpr int16_t field_of_byte(uint8_t byte, StatusField f) {
    return f.is_signed ? static_cast<int16_t>(static_cast<int8_t>(byte))
                       : static_cast<int16_t>((byte & f.mask) >> f.shift);
}
inline int16_t status_field(const ScopeStatus& s, StatusField f) {
    return field_of_byte(status_byte(s, f.byte), f);
}
inline int16_t status_field(const StatusBytes& b, StatusField f) {
    return field_of_byte(b[f.byte], f);
}
// Writes `value` into the field, leaving the byte's other bits alone.
inline void set_status_field(StatusBytes& b, StatusField f, int value) {
    const auto bits = static_cast<uint8_t>(value << f.shift);
    b[f.byte] = static_cast<uint8_t>((b[f.byte] & ~f.mask) | (bits & f.mask));
}

// Flips a single-bit field.
inline void toggle_status_bit(StatusBytes& b, StatusField f) {
    b[f.byte] = static_cast<uint8_t>(b[f.byte] ^ f.mask);
}

// The named decoders, for either form of the block. Single bits read as 0 or 1.
template <class Block> int16_t status_timebase_index(const Block& b) {
    return status_field(b, STATUS_TIMEBASE_INDEX);
}
template <class Block> int16_t status_vertical_index(const Block& b) {
    return status_field(b, STATUS_VERTICAL_INDEX);
}
template <class Block> int16_t status_slope(const Block& b) {
    return status_field(b, STATUS_SLOPE);
}
template <class Block> int16_t status_three_way(const Block& b) {
    return status_field(b, STATUS_THREE_WAY);
}
template <class Block> int16_t status_channel(const Block& b) {
    return status_field(b, STATUS_CHANNEL);
}
template <class Block> int16_t status_probe(const Block& b) {
    return status_field(b, STATUS_PROBE);
}
template <class Block> int16_t status_hold(const Block& b) {
    return status_field(b, STATUS_HOLD);
}
template <class Block> int16_t status_pretrig(const Block& b) {
    return status_field(b, STATUS_PRETRIG);
}
template <class Block> int16_t status_trigger_mode(const Block& b) {
    return status_field(b, STATUS_TRIGGER_MODE);
}
template <class Block> int16_t status_level_a(const Block& b) {
    return status_field(b, STATUS_LEVEL_A);
}
// Level B as received; the instrument itself works with 255 minus it.
template <class Block> int16_t status_level_b(const Block& b) {
    return status_field(b, STATUS_LEVEL_B);
}
template <class Block> int16_t instrument_level_b(const Block& b) {
    return static_cast<int16_t>(255 - status_level_b(b));
}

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
