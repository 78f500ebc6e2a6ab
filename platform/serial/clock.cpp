#include "platform/serial/clock.h"

namespace {

// A tick lasts 10^13 / 182065 ns; the products below are split so that no
// intermediate exceeds 64 bits for any uptime.
constexpr int64_t TICK_NUMERATOR_NS = 10'000'000'000'000; // 10^4 * 10^9

MonotonicClock& monotonic_clock() {
    static MonotonicClock clock;
    return clock;
}

// Not owned: an installed clock must stay alive until it is replaced or reset with null.
Clock* installed_clock = nullptr;

} // namespace

void VirtualClock::sleep_until(ClockTime t) {
    // Records the length asked for, zero when the time has already passed.
    sleeps_.push_back(t > now_ ? t - now_ : ClockTime{0});
    advance_to(t);
}

Clock& serial_clock() {
    return installed_clock != nullptr ? *installed_clock : monotonic_clock();
}

void set_serial_clock(Clock* clock) {
    installed_clock = clock;
}

int64_t tick_index_at(ClockTime t) {
    const int64_t ns = t.count();
    if (ns < 0) {
        return -1; // times before zero are not used by either clock
    }
    // Each 10^13 ns holds exactly 182065 ticks, so only the remainder needs dividing, and its
    // product stays below 1.9 * 10^18. One second gives 18.2065, hence index 18.
    const int64_t whole = ns / TICK_NUMERATOR_NS;
    const int64_t part = ns % TICK_NUMERATOR_NS;
    return whole * TICK_RATE_TIMES_10000 + part * TICK_RATE_TIMES_10000 / TICK_NUMERATOR_NS;
}

ClockTime tick_boundary_time(int64_t k) {
    const int64_t whole = k / TICK_RATE_TIMES_10000;
    const int64_t part = k % TICK_RATE_TIMES_10000;
    // Rounded up to the first nanosecond at which tick_index_at returns k. Tick 1 begins at
    // 54925438.7 ns, so the result is 54925439; one less would still give index 0.
    const int64_t part_ns =
        (part * TICK_NUMERATOR_NS + TICK_RATE_TIMES_10000 - 1) / TICK_RATE_TIMES_10000;
    return ClockTime{whole * TICK_NUMERATOR_NS + part_ns};
}
