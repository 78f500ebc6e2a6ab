#pragma once
// Statistics of every measurement over the acquisitions since the last
// reset: the current value, minimum, mean, maximum, standard deviation and
// how many acquisitions gave a value. Fixed size; an update allocates
// nothing.

#include "analysis/measure.h"
#include "analysis/pulse.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace analysis {

// One quantity's statistics. The mean and the sum of squared deviations
// follow Welford's update, so that a large value with small changes (a
// frequency of MHz varying by Hz) keeps its digits.
class RunningStatistics {
  public:
    // One acquisition's value; none (the record could not give one) becomes
    // the current value but leaves the rest as it was.
    void add(std::optional<double> value);
    void reset() { *this = RunningStatistics(); }

    std::optional<double> current() const { return current_; }
    std::uint64_t count() const { return count_; }
    // None before the first value.
    std::optional<double> minimum() const;
    std::optional<double> maximum() const;
    std::optional<double> mean() const;
    // The sample standard deviation (divided by count - 1): the acquisitions
    // are a sample of the signal's behaviour. None before the second value.
    std::optional<double> standard_deviation() const;

  private:
    std::optional<double> current_;
    std::uint64_t count_ = 0;
    double min_ = 0.0;
    double max_ = 0.0;
    double mean_ = 0.0;
    double squares_ = 0.0; // sum of squared deviations from the mean
};

// Every measurement the readouts offer, in a fixed order.
enum class Quantity : std::uint8_t {
    frequency,
    period,
    duty_cycle,
    peak_to_peak,
    maximum,
    minimum,
    mean,
    rms,
    top,
    base,
    rise_time,
    fall_time,
    positive_width,
    negative_width,
    overshoot,
    undershoot,
};
inline constexpr std::size_t QUANTITY_COUNT = static_cast<std::size_t>(Quantity::undershoot) + 1;

// The value of one quantity in an acquisition's measurements.
std::optional<double> quantity_value(Quantity q, const Measurements& m, const PulseMeasurements& p);

class MeasurementStatistics {
  public:
    // Adds one acquisition's measurements to every quantity's statistics.
    void update(const Measurements& m, const PulseMeasurements& p);
    void reset();
    const RunningStatistics& of(Quantity q) const { return stats_[static_cast<std::size_t>(q)]; }

  private:
    std::array<RunningStatistics, QUANTITY_COUNT> stats_ = {};
};

} // namespace analysis
