/*
 * Gives each outgoing byte a due time and releases bytes from the front of a queue as those times
 * pass.
 */
#include "sim/line_pacer.h"

#include <algorithm>

namespace sim {

LinePacer::LinePacer(long baud) : byte_time_s_(10.0 / static_cast<double>(std::max(baud, 1L))) {}

void LinePacer::enqueue(std::span<const std::uint8_t> bytes, double now_s) {
    // Starts when the line is free, or now if that is later: at 19200 baud two bytes queued at 1 s
    // on an idle line are due at about 1.00052 and 1.00104 s.
    double start = std::max(now_s, line_free_s_);
    for (std::uint8_t b : bytes) {
        start += byte_time_s_;
        queue_.push_back({b, start});
    }
    line_free_s_ = start;
}

std::size_t LinePacer::due_count(double now_s) const {
    std::size_t n = 0;
    // Due times never fall along the queue, so the first byte not yet due ends the count.
    while (n < queue_.size() && queue_[n].due_s <= now_s) {
        ++n;
    }
    return n;
}

void LinePacer::peek(std::size_t n, std::uint8_t* out) const {
    for (std::size_t i = 0; i < n && i < queue_.size(); ++i) {
        out[i] = queue_[i].byte;
    }
}

void LinePacer::pop(std::size_t n) {
    n = std::min(n, queue_.size());
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
}

void LinePacer::clear() {
    queue_.clear();
    line_free_s_ = 0.0;
}

std::optional<double> LinePacer::next_due_s() const {
    if (queue_.empty()) {
        return std::nullopt;
    }
    return queue_.front().due_s;
}

} // namespace sim
