/*
 * Reads and writes fixed-width numbers in a byte buffer, one byte at a time with shifts. The
 * number functions come in mirrored pairs: signed integers pass through the unsigned function of
 * their width, and doubles travel as the bits of a 64-bit integer. get_le and put_le pick the
 * function from the member's type at compile time. No function knows the buffer's length, so the
 * caller must see to it that the whole field lies inside.
 */
#pragma once
// Little-endian field access within a record's byte image. The record
// decoders never cast raw bytes to structs: every field is taken at its
// offset, so layout, padding and host byte order play no part.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace uir::bytes {

inline uint8_t get_u8(const uint8_t* p, size_t at) {
    return p[at];
}
inline uint16_t get_u16(const uint8_t* p, size_t at) {
    // Both bytes are promoted to int before the shift, so the high one keeps its bits: 34 12 in
    // the buffer gives 0x1234.
    return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}
inline int16_t get_s16(const uint8_t* p, size_t at) {
    return static_cast<int16_t>(get_u16(p, at));
}
inline uint32_t get_u32(const uint8_t* p, size_t at) {
    // Each byte is widened to 32 unsigned bits first, since 0x80 or more shifted by 24 would not
    // fit an int.
    return static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
           (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
}
inline double get_f64(const uint8_t* p, size_t at) {
    uint64_t bits = 0;
    // Starts at the highest byte, so that byte 0 ends up in the lowest 8 bits.
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | p[at + static_cast<size_t>(i)];
    }
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void put_u8(uint8_t* p, size_t at, uint8_t v) {
    p[at] = v;
}
inline void put_u16(uint8_t* p, size_t at, uint16_t v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put_s16(uint8_t* p, size_t at, int16_t v) {
    put_u16(p, at, static_cast<uint16_t>(v));
}
inline void put_u32(uint8_t* p, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) {
        p[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
inline void put_f64(uint8_t* p, size_t at, double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    for (size_t i = 0; i < 8; ++i) {
        p[at + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

// A field of the member's own type and width: u8, u16, s16, u32 or f64.
template <class T> T get_le(const uint8_t* p, size_t at) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        return get_u8(p, at);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return get_u16(p, at);
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return get_s16(p, at);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return get_u32(p, at);
    } else {
        // Stops the build for a type without a branch above.
        static_assert(std::is_same_v<T, double>, "no such field width");
        return get_f64(p, at);
    }
}
template <class T> void put_le(uint8_t* p, size_t at, T v) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        put_u8(p, at, v);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        put_u16(p, at, v);
    } else if constexpr (std::is_same_v<T, int16_t>) {
        put_s16(p, at, v);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        put_u32(p, at, v);
    } else {
        static_assert(std::is_same_v<T, double>, "no such field width");
        put_f64(p, at, v);
    }
}

// N comes from the array type, so the copy fills dst exactly.
template <size_t N> void get_bytes(const uint8_t* p, size_t at, uint8_t (&dst)[N]) {
    std::memcpy(dst, p + at, N);
}

} // namespace uir::bytes
