#pragma once
// The one clock behind every wait of the serial library and the scope link.
//
// Program code waits only through serial_clock(): delay_seconds sleeps on it,
// and read and write time-outs are counted on it. Tests install a
// VirtualClock, which advances instantly when asked to sleep, so that delay
// and poll counts are exact and no test waits in real time.

#include <chrono>
#include <cstdint>
#include <vector>

// Nanoseconds on a monotonic scale (real: since boot; virtual: since zero).
using ClockTime = std::chrono::nanoseconds;

class Clock {
  public:
    virtual ~Clock() = default;

    virtual ClockTime now() = 0;

    // Returns once now() >= t (at once when t has passed).
    virtual void sleep_until(ClockTime t) = 0;

    // Waits until the file descriptor is ready for `events` (poll(2) bits) or
    // until `deadline`, whichever comes first. True when it is ready.
    virtual bool wait_fd(int fd, short events, ClockTime deadline) = 0;
};

// CLOCK_MONOTONIC.
class MonotonicClock final : public Clock {
  public:
    ClockTime now() override;
    void sleep_until(ClockTime t) override;
    bool wait_fd(int fd, short events, ClockTime deadline) override;
};

// Time that moves only when somebody sleeps on it (or a test calls
// advance_to). Every sleep is recorded with its length.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(ClockTime start = ClockTime{0}) : now_(start) {}

    ClockTime now() override { return now_; }
    void sleep_until(ClockTime t) override;
    // Looks once; if the descriptor is not ready, jumps to the deadline and
    // looks again.
    bool wait_fd(int fd, short events, ClockTime deadline) override;

    void advance_to(ClockTime t) {
        if (t > now_) {
            now_ = t;
        }
    }

    // Lengths of the sleeps taken so far, in order (a sleep into the past
    // records zero).
    const std::vector<ClockTime>& sleeps() const { return sleeps_; }
    void clear_sleeps() { sleeps_.clear(); }

  private:
    ClockTime now_ = {};
    std::vector<ClockTime> sleeps_;
};

// The clock in use: the process-wide MonotonicClock unless a test installed
// another one. The installed clock is not owned and must outlive its use;
// nullptr goes back to the monotonic clock.
Clock& serial_clock();
void set_serial_clock(Clock* clock);

// PC timer ticks: 18.2065 per second, boundaries at k / 18.2065 s of the
// clock's time scale.
inline constexpr int64_t TICK_RATE_TIMES_10000 = 182065;

// Index of the last tick boundary at or before t.
int64_t tick_index_at(ClockTime t);
// Time of tick boundary k (rounded up to the next nanosecond).
ClockTime tick_boundary_time(int64_t k);
