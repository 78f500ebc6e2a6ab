// The clock on Windows: the performance counter, and sleeps of Sleep() with
// the system timer at its 1 ms period. Windows has no descriptors to wait on:
// its port device polls the line on this clock instead.
#include "platform/serial/clock.h"

#include <windows.h>

#include <timeapi.h>

namespace {

constexpr int64_t NS_PER_S = 1'000'000'000;

int64_t counter_frequency() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<int64_t>(f.QuadPart);
    }();
    return frequency;
}

// Asked for once; the period stays for the life of the process.
void fine_timer_period() {
    static const bool asked = [] {
        timeBeginPeriod(1);
        return true;
    }();
    (void)asked;
}

} // namespace

ClockTime MonotonicClock::now() {
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    const int64_t f = counter_frequency();
    const int64_t ticks = static_cast<int64_t>(c.QuadPart);
    // Split so that the product cannot overflow for any uptime.
    return ClockTime{ticks / f * NS_PER_S + ticks % f * NS_PER_S / f};
}

void MonotonicClock::sleep_until(ClockTime t) {
    fine_timer_period();
    for (;;) {
        const auto left = t - now();
        if (left <= ClockTime{0}) {
            return;
        }
        // Rounded up, so that a sleep never ends before its time by rounding.
        const int64_t ms = (left.count() + 999'999) / 1'000'000;
        Sleep(static_cast<DWORD>(ms > 1'000'000 ? 1'000'000 : ms));
    }
}

bool MonotonicClock::wait_fd(int, short, ClockTime deadline) {
    sleep_until(deadline);
    return false;
}

bool VirtualClock::wait_fd(int, short, ClockTime deadline) {
    advance_to(deadline);
    return false;
}
