/*
 * Converts between a number and the little-endian bytes a Value holds, with the data type code
 * choosing width and encoding. Bytes are assembled and split by shifts, so the result does not
 * depend on the byte order of the host. A type code other than the four numeric ones reads as 0.0
 * and stores no number.
 */
#include <cstdint>
#include <cstring>

#include "uir/model.h"

namespace uir {

namespace {

// Starts at the highest byte so that byte 0 ends up lowest: bytes 34 12 give 0x1234.
uint64_t raw_le(const Value& v, int n) {
    uint64_t x = 0;
    for (int i = n - 1; i >= 0; --i) {
        x = (x << 8) | v.raw[static_cast<size_t>(i)];
    }
    return x;
}

void put_le(Value& v, uint64_t x, int n) {
    for (int i = 0; i < n; ++i) {
        v.raw[static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
    }
}

// The number toward zero within [lo, hi]; NaN gives 0 (a plain cast of an
// out-of-range real is undefined).
int64_t held_within(double number, int64_t lo, int64_t hi) {
    if (!(number == number)) {
        return 0;
    }
    // Both bounds passed in this file fit a double exactly. For INT16, 40000.7 becomes 32767 and
    // -2.9 becomes -2.
    if (number <= static_cast<double>(lo)) {
        return lo;
    }
    if (number >= static_cast<double>(hi)) {
        return hi;
    }
    return static_cast<int64_t>(number);
}

} // namespace

double value_as_double(const Value& v, uint16_t data_type) {
    switch (data_type) {
    case VALUE_INT16:
        // The narrowing cast restores the sign: bytes FF FF arrive as 65535 and become -1.
        return static_cast<int16_t>(raw_le(v, 2));
    case VALUE_INT32:
        return static_cast<int32_t>(raw_le(v, 4));
    case VALUE_DOUBLE: {
        uint64_t bits = raw_le(v, 8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case VALUE_FLOAT: {
        uint32_t bits = static_cast<uint32_t>(raw_le(v, 4));
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    default:
        return 0.0;
    }
}

Value make_value(double number, uint16_t data_type) {
    Value v;
    switch (data_type) {
    case VALUE_INT16:
        put_le(v, static_cast<uint16_t>(held_within(number, INT16_MIN, INT16_MAX)), 2);
        break;
    case VALUE_INT32:
        put_le(v, static_cast<uint32_t>(held_within(number, INT32_MIN, INT32_MAX)), 4);
        break;
    case VALUE_DOUBLE: {
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        put_le(v, bits, 8);
        break;
    }
    case VALUE_FLOAT: {
        float f = static_cast<float>(number);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        put_le(v, bits, 4);
        break;
    }
    default:
        break;
    }
    return v;
}

} // namespace uir
