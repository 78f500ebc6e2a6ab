/*
 * Keeps running statistics of each measured quantity without storing past values.
 * MeasurementStatistics::update() walks the quantities by index, quantity_value() picks the
 * matching optional field from one of the two measurement structs, and add() folds it into that
 * quantity's accumulator. The getters derive their results from the accumulators on request.
 */
#include "analysis/statistics.h"

#include <algorithm>
#include <cmath>

namespace analysis {

void RunningStatistics::add(std::optional<double> value) {
    current_ = value;
    if (!value) {
        return;
    }
    const double v = *value;
    ++count_;
    // The first value seeds the extremes; folded into the initial zeros, a series of positive
    // values would keep a minimum of 0.
    if (count_ == 1) {
        min_ = max_ = mean_ = v;
        squares_ = 0.0;
        return;
    }
    min_ = std::min(min_, v);
    max_ = std::max(max_, v);
    // The deviation is taken before the mean moves, and squares_ multiplies it by the deviation
    // after. For 2 then 4: delta 2, mean 3, squares_ 2 * 1 = 2, so the standard deviation is
    // sqrt(2 / 1), about 1.41.
    const double delta = v - mean_;
    mean_ += delta / static_cast<double>(count_);
    squares_ += delta * (v - mean_);
}

std::optional<double> RunningStatistics::minimum() const {
    return count_ > 0 ? std::optional(min_) : std::nullopt;
}

std::optional<double> RunningStatistics::maximum() const {
    return count_ > 0 ? std::optional(max_) : std::nullopt;
}

std::optional<double> RunningStatistics::mean() const {
    return count_ > 0 ? std::optional(mean_) : std::nullopt;
}

std::optional<double> RunningStatistics::standard_deviation() const {
    if (count_ < 2) {
        return std::nullopt;
    }
    return std::sqrt(squares_ / static_cast<double>(count_ - 1));
}

std::optional<double> quantity_value(Quantity q, const Measurements& m,
                                     const PulseMeasurements& p) {
    switch (q) {
    case Quantity::frequency:
        return m.frequency_hz;
    case Quantity::period:
        return m.period_s;
    case Quantity::duty_cycle:
        return m.duty_cycle;
    case Quantity::peak_to_peak:
        return m.vpp_v;
    case Quantity::maximum:
        return m.vmax_v;
    case Quantity::minimum:
        return m.vmin_v;
    case Quantity::mean:
        return m.vmean_v;
    case Quantity::rms:
        return m.vrms_v;
    case Quantity::top:
        return p.top_v;
    case Quantity::base:
        return p.base_v;
    case Quantity::rise_time:
        return p.rise_time_s;
    case Quantity::fall_time:
        return p.fall_time_s;
    case Quantity::positive_width:
        return p.positive_width_s;
    case Quantity::negative_width:
        return p.negative_width_s;
    case Quantity::overshoot:
        return p.overshoot_percent;
    case Quantity::undershoot:
        return p.undershoot_percent;
    }
    return std::nullopt;
}

void MeasurementStatistics::update(const Measurements& m, const PulseMeasurements& p) {
    // The cast needs the enumerators to run from 0 without gaps, undershoot last.
    for (std::size_t i = 0; i < QUANTITY_COUNT; ++i) {
        stats_[i].add(quantity_value(static_cast<Quantity>(i), m, p));
    }
}

void MeasurementStatistics::reset() {
    for (RunningStatistics& s : stats_) {
        s.reset();
    }
}

} // namespace analysis
