// The clock on POSIX: CLOCK_MONOTONIC, and readiness of file descriptors
// through poll(2).
#include "platform/serial/clock.h"

#include <cerrno>
#include <ctime>
#include <poll.h>

namespace {

constexpr int64_t NS_PER_S = 1'000'000'000;

ClockTime monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ClockTime{static_cast<int64_t>(ts.tv_sec) * NS_PER_S + ts.tv_nsec};
}

int poll_ms_until(Clock& clock, ClockTime deadline) {
    const auto left = deadline - clock.now();
    if (left <= ClockTime{0}) {
        return 0;
    }
    // Rounded up, so that a wait never ends before its deadline by rounding.
    const auto ms = (left.count() + 999'999) / 1'000'000;
    return ms > 1'000'000 ? 1'000'000 : static_cast<int>(ms);
}

bool poll_once(int fd, short events, int timeout_ms) {
    pollfd p{};
    p.fd = fd;
    p.events = events;
    int r = 0;
    do {
        r = ::poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR && timeout_ms == 0);
    // POLLHUP and POLLERR count as ready: the next transfer then finds out.
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

} // namespace

ClockTime MonotonicClock::now() {
    return monotonic_now();
}

void MonotonicClock::sleep_until(ClockTime t) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t.count() / NS_PER_S);
    ts.tv_nsec = static_cast<long>(t.count() % NS_PER_S);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

bool MonotonicClock::wait_fd(int fd, short events, ClockTime deadline) {
    for (;;) {
        const int ms = poll_ms_until(*this, deadline);
        if (poll_once(fd, events, ms)) {
            return true;
        }
        if (now() >= deadline) {
            return false;
        }
    }
}

bool VirtualClock::wait_fd(int fd, short events, ClockTime deadline) {
    if (poll_once(fd, events, 0)) {
        return true;
    }
    advance_to(deadline);
    return poll_once(fd, events, 0);
}
