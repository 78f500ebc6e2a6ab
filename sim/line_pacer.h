#pragma once
// Paces outgoing bytes at the line rate of a real cable: 10 bits a byte
// (start, 8 data, stop) at the configured baud. A byte becomes available to
// the receiver when its last bit has gone, one byte time after the line was
// free for it. Pure: times are passed in, so the schedule is testable.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace sim {

class LinePacer {
  public:
    explicit LinePacer(long baud);

    double byte_time_s() const { return byte_time_s_; }

    // Queues bytes handed over at now_s behind those already waiting.
    void enqueue(std::span<const std::uint8_t> bytes, double now_s);

    // How many queued bytes (from the front) are due by now_s.
    std::size_t due_count(double now_s) const;

    // The first n queued bytes, copied into out (which must hold n).
    void peek(std::size_t n, std::uint8_t* out) const;

    // Removes the first n queued bytes (after they were written).
    void pop(std::size_t n);

    // When the front byte is due, if any is queued.
    std::optional<double> next_due_s() const;

    bool empty() const { return queue_.empty(); }

    // Drops every queued byte; the line is free at once (the receiver has gone).
    void clear();

  private:
    struct Timed {
        std::uint8_t byte;
        double due_s;
    };
    double byte_time_s_;
    double line_free_s_ = 0.0; // when the last queued byte has fully gone out
    std::deque<Timed> queue_;
};

} // namespace sim
