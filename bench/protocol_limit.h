#pragma once
// The protocol's own limit on waveform transfers at the link's baud rate,
// which the benchmarks compare their measured rates against.

#include <cstdint>

#include "platform/serial/clock.h"
#include "scope/serial_link.h"

inline constexpr int64_t BYTE_TIME_NS = 10LL * 1'000'000'000 / SCOPE_BAUD; // 10 bits a byte

// The end of a waveform transfer begun at `request` that loses no time: the
// echo comes after one byte time, so the first poll misses it and the next
// poll follows a delay of two tick boundaries; then polls come two ticks
// apart until one sees all 534 bytes (535 byte times after the request).
inline ClockTime protocol_minimum_end(ClockTime request) {
    const int64_t first = tick_index_at(request) + 2;
    const ClockTime reply_end = request + ClockTime{535 * BYTE_TIME_NS};
    int64_t k = first;
    while (tick_boundary_time(k) < reply_end) {
        k += 2;
    }
    return tick_boundary_time(k);
}
