#pragma once
// Edge and pulse measurements of one record: the top and base levels, rise
// and fall time, positive and negative pulse width, overshoot and
// undershoot.
//
// Samples and scales are as in measure.h. The levels come from the record's
// histogram: the base is the most frequent count in the lower half of the
// range between the extreme samples, the top the most frequent in the upper
// half (a tie goes to the count further out), so a pulse's flat parts set
// them and neither ringing nor an edge's few samples do. With amplitude
// A = top - base:
//   rise time: from the signal's last upward crossing of base + 0.1 A to its
//     first crossing of base + 0.9 A, each crossing interpolated linearly
//     between the two samples around it; a rising edge counts once the
//     signal has gone from at or below the 10 % level to at or above the
//     90 % one. Fall time alike, downward.
//   positive width: from a rising edge's crossing of the 50 % level to the
//     next falling edge's; negative width: from a falling edge to the next
//     rising one.
//   overshoot: how far the highest sample lies above the top, in % of A;
//     undershoot: the lowest below the base.
// Times are the means over every complete edge or pulse in the record.
//
// A value the record cannot give is std::nullopt: no levels (and so no
// values at all) for a swing under MIN_PULSE_SWING_COUNTS; no time without a
// complete edge or pulse of its kind or without a usable delta_t; no volts
// without a usable volts_per_count. Samples outside 0..255 count as the
// nearest end of that range.

#include <cstdint>
#include <optional>
#include <span>

namespace analysis {

inline constexpr int MIN_PULSE_SWING_COUNTS = 4;

struct PulseMeasurements {
    std::optional<double> top_v, base_v;
    std::optional<double> rise_time_s, fall_time_s;
    std::optional<double> positive_width_s, negative_width_s;
    std::optional<double> overshoot_percent, undershoot_percent;
};

PulseMeasurements measure_pulses(std::span<const std::int16_t> samples, double delta_t_s,
                                 double volts_per_count);

} // namespace analysis
