// The status record's layout and field decoding, and the step index values.

#include "scope/scope_link.h"
#include "scope/scope_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

// Checks how the 22-byte status block maps to named fields, bit fields and step values, without
// any port or clock. Blocks go into a ScopeStatus through store_status_block and are read back
// through the decoding functions, while the writing direction works on a plain StatusBytes array
// through field descriptions. The step value tests turn an index into a time or voltage scale and
// compare it with the 1, 2, 5 rule. This helper sets one byte and leaves the others 0, so a
// decoder that looked at the wrong byte would return 0.
ScopeStatus with_byte(std::size_t i, uint8_t value) {
    uint8_t bytes[SCOPE_STATUS_SIZE] = {};
    bytes[i] = value;
    ScopeStatus s;
    store_status_block(s, bytes);
    return s;
}

TEST(ScopeStatus, BytesLandInTheNamedFieldsInArrivalOrder) {
    uint8_t bytes[SCOPE_STATUS_SIZE];
    for (std::size_t i = 0; i < SCOPE_STATUS_SIZE; ++i) {
        // The values are distinct, so swapped bytes show, and above 127, so signedness shows: 0xE0
        // is -32 in a signed field and 224 in an unsigned one.
        bytes[i] = static_cast<uint8_t>(0xE0 + i);
    }
    ScopeStatus s;
    store_status_block(s, bytes);
    EXPECT_EQ(s.timebase_index, static_cast<int8_t>(0xE0)) << "byte 0 is signed";
    EXPECT_EQ(s.flags1, 0xE1);
    EXPECT_EQ(s.level_a, 0xE2);
    EXPECT_EQ(s.flags3, 0xE3);
    EXPECT_EQ(s.vertical_index, static_cast<int8_t>(0xE4));
    EXPECT_EQ(s.level_b, 0xE5);
    EXPECT_EQ(s.flags6, 0xE6);
    for (std::size_t i = 0; i < SCOPE_STATUS_SIZE; ++i) {
        // The byte view is unsigned also where the named field is signed: byte 0 reads 224 here,
        // not -32.
        EXPECT_EQ(status_byte(s, i), bytes[i]);
    }
    // The unnamed rest begins at byte 7, so its element 14 is byte 21, the last of the block.
    EXPECT_EQ(s.rest[14], 0xE0 + 21);
}

// Code that reads the status before the first request gets zeros and not indeterminate values.
TEST(ScopeStatus, ALinksRecordStartsAtZero) {
    const ScopeLink link;
    for (std::size_t i = 0; i < SCOPE_STATUS_SIZE; ++i) {
        EXPECT_EQ(status_byte(link.scope_status, i), 0);
    }
}

struct FieldCase {
    std::size_t byte;
    uint8_t value;
    // The decoder under test, so that one table and one loop serve the different fields.
    int16_t (*field)(const ScopeStatus&);
    const char* name;
    int16_t decoded;
};

TEST(ScopeStatus, FieldDecoding) {
    // 0xFA is 1111 1010: bit 1 gives hold 1, bits 3 and 4 give pretrig 3, and bits 5 to 7 give
    // 224, because the trigger mode is masked but not shifted down. In byte 3, 0x2F has bits 5 and
    // 4 at 1 and 0, so three-way is 2 whatever the low four bits hold.
    const FieldCase cases[] = {
        {6, 0xFA, status_hold, "hold", 1},
        {6, 0xFA, status_pretrig, "pretrig", 3},
        {6, 0xFA, status_trigger_mode, "trigger mode", 224},
        {6, 0x05, status_hold, "hold", 0},
        {6, 0x08, status_pretrig, "pretrig", 1},
        {6, 0x10, status_pretrig, "pretrig", 2},
        {6, 0x1F, status_trigger_mode, "trigger mode", 0},
        {6, 0x40, status_trigger_mode, "trigger mode", 64},
        {6, 0x80, status_trigger_mode, "trigger mode", 128},
        {3, 0xF0, status_three_way, "three-way", 3},
        {3, 0xF0, status_channel, "Channel", 1},
        {3, 0xF0, status_probe, "Probe", 1},
        {3, 0x10, status_three_way, "three-way", 1},
        {3, 0x2F, status_three_way, "three-way", 2},
        {3, 0x0F, status_channel, "Channel", 0},
        {3, 0x40, status_probe, "Probe", 0},
        {1, 0x80, status_slope, "Slope", 1},
        {1, 0x7F, status_slope, "Slope", 0},
        {2, 0x00, status_level_a, "level A", 0},
        {2, 0xFF, status_level_a, "level A", 255},
        {5, 0x00, status_level_b, "level B", 0},
        {5, 0xFF, status_level_b, "level B", 255},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(c.field(with_byte(c.byte, c.value)), c.decoded)
            << c.name << " of byte " << c.byte << " = " << int(c.value);
    }
}

// The simulated instrument writes its block through the same descriptions:
// a written field reads back, the byte's other bits and the other bytes stay.
TEST(ScopeStatus, WritingAFieldChangesOnlyItsBits) {
    struct WriteCase {
        StatusField field;
        int value;
        std::size_t byte;
        uint8_t after; // the byte, starting from 0xA5
    };
    // 0xA5 is 1010 0101. Writing three-way 1 must clear bit 5 as well as set bit 4, giving 0x95;
    // merely setting bits would give 0xB5. The trigger mode takes its value in place: 64 replaces
    // the top three bits, 0xA5 to 0x45.
    const WriteCase cases[] = {
        {STATUS_HOLD, 1, 6, 0xA7},      {STATUS_HOLD, 0, 6, 0xA5},
        {STATUS_PRETRIG, 2, 6, 0xB5},   {STATUS_TRIGGER_MODE, 64, 6, 0x45},
        {STATUS_THREE_WAY, 1, 3, 0x95}, {STATUS_CHANNEL, 1, 3, 0xE5},
        {STATUS_PROBE, 0, 3, 0x25},     {STATUS_SLOPE, 1, 1, 0xA5},
        {STATUS_LEVEL_A, 200, 2, 200},  {STATUS_LEVEL_B, 7, 5, 7},
    };
    for (const WriteCase& c : cases) {
        StatusBytes b;
        // A fresh fill for each case keeps one write from hiding or causing a change in the next.
        b.fill(0xA5);
        set_status_field(b, c.field, c.value);
        EXPECT_EQ(b[c.byte], c.after) << "byte " << c.byte << " value " << c.value;
        EXPECT_EQ(status_field(b, c.field), c.value) << "byte " << c.byte;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (i != c.byte) {
                EXPECT_EQ(b[i], 0xA5) << "byte " << i;
            }
        }
    }
    StatusBytes b{};
    // Flips bit 6 whatever its state, so two toggles restore the byte.
    toggle_status_bit(b, STATUS_CHANNEL);
    EXPECT_EQ(b[3], 0x40);
    toggle_status_bit(b, STATUS_CHANNEL);
    EXPECT_EQ(b[3], 0x00);
}

struct ValueCase {
    // The same index is tried on both scales, which start at different steps: index 0 is 2e-6 on
    // the timebase but 5e-3 on the vertical.
    int16_t index;
    double timebase;
    double vertical;
};

TEST(StepValues, OneTwoFiveSequencesOfTimebaseAndVertical) {
    const ValueCase cases[] = {
        {0, 2e-6, 5e-3}, {1, 5e-6, 1e-2}, {2, 1e-5, 2e-2}, {5, 1e-4, 0.2},
        {7, 5e-4, 1.0},  {11, 1e-2, 20},  {17, 1.0, 2e3},
    };
    for (const ValueCase& c : cases) {
        // Comparing the quotient with 1 makes the tolerance relative; an absolute 1e-12 would be
        // far stricter for 2e3 than for 2e-6.
        EXPECT_NEAR(timebase_value(c.index) / c.timebase, 1.0, 1e-12) << c.index;
        EXPECT_NEAR(vertical_value(c.index) / c.vertical, 1.0, 1e-12) << c.index;
    }
}

TEST(StepValues, AgreeWithTheQuotientAndRemainderRule) {
    // value = m * 10^(q - e), q = n div 3, m = 1, 2, 5 for n mod 3 = 0, 1, 2,
    // with n = index + 1 (timebase, e = 6) or index + 2 (vertical, e = 3).
    const double m_of[] = {1.0, 2.0, 5.0};
    for (int16_t i = 0; i <= 40; ++i) {
        // For i = 5, nt = 6 gives q = 2 and m = 1, so 1e-4; nv = 7 gives q = 2 and m = 2, so 0.2.
        const int nt = i + 1;
        const int nv = i + 2;
        EXPECT_NEAR(timebase_value(i) / (m_of[nt % 3] * std::pow(10.0, nt / 3 - 6)), 1.0, 1e-12)
            << i;
        EXPECT_NEAR(vertical_value(i) / (m_of[nv % 3] * std::pow(10.0, nv / 3 - 3)), 1.0, 1e-12)
            << i;
    }
}

TEST(StepValues, RecordScalesAreTwentySamplesAndFifteenCountsPerDivision) {
    // Index 0 is 2e-6 per division, and over 20 samples that is 1e-7 per sample.
    EXPECT_NEAR(sampling_interval_s(0) / 1e-7, 1.0, 1e-12);
    EXPECT_NEAR(sampling_interval_s(17) / 0.05, 1.0, 1e-12);
    EXPECT_NEAR(vertical_scale(0) / (5e-3 / 15.0), 1.0, 1e-12);
    EXPECT_NEAR(vertical_scale(7) / (1.0 / 15.0), 1.0, 1e-12);
}

TEST(StepValues, NegativeIndicesUseTheRealArithmeticSteps) {
    // x = (k + a) / 3 truncated toward zero; a negative remainder reads as m = 1.
    EXPECT_NEAR(timebase_value(-1) / 1e-6, 1.0, 1e-12);         // x = 0
    // Rounding down instead of toward zero would give q = -1 and remainder 2, hence 5e-7 and not
    // 1e-6.
    EXPECT_NEAR(timebase_value(-2) / 1e-6, 1.0, 1e-12);         // x = -1/3, f = 0
    EXPECT_NEAR(timebase_value(-4) / 1e-7, 1.0, 1e-12);         // x = -1, f = -1
    EXPECT_NEAR(vertical_value(-3) / 1e-3, 1.0, 1e-12);         // x = -1/3, f = 0
    // (128 + 1) / 3 = 43 exactly, so m = 1 and the exponent is 43 - 6 = 37.
    EXPECT_NEAR(step_scale_value(128, 1, 6) / 1e37, 1.0, 1e-9); // x = 43
}

} // namespace
