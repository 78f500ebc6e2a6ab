#pragma once
// Automatic measurements of one record and the cursor distances, in seconds
// and volts.
//
// Samples are counts as the instrument sends them (0..255), 0 V at count 128.
// The two scale values are those the data file stores: the sampling interval
// `delta_t_s` (seconds between two samples) and the vertical scale
// `volts_per_count`. The caller computes them from the timebase and vertical
// step indices with the same code the save command uses, so that a saved file
// and the readouts agree.
//
// A value the record cannot give is std::nullopt, never a made-up number.

#include <cstdint>
#include <optional>
#include <span>

namespace analysis {

// The count of 0 V: the instrument's sample bytes and trigger levels are
// offset by it.
inline constexpr int ZERO_VOLT_COUNT = 128;

struct Measurements {
    std::optional<double> frequency_hz, period_s, duty_cycle; // duty 0..1
    std::optional<double> vpp_v, vmax_v, vmin_v, vmean_v, vrms_v;
    bool clipped = false; // a sample at 0 or 255
};

// Frequency, period and duty cycle come from crossings of the record's mid
// level (halfway between its extremes) with a hysteresis band against noise,
// averaged over every whole period in the record; they need at least one
// whole period and a swing of a few counts. Maximum, minimum and
// peak-to-peak come from the extreme samples; mean and RMS (of the voltage
// itself, its DC part included) are taken over the whole periods when there
// are any, else over the whole record. A scale that is not a positive
// finite number gives no values in its unit. Never fails; an empty record
// gives no values at all.
Measurements measure_record(std::span<const std::int16_t> samples, double delta_t_s,
                            double volts_per_count);

// Volts of a count: (count - ZERO_VOLT_COUNT) * volts_per_count. Also turns the trigger
// levels (graph y, same scale as the samples) into volts.
double sample_volts(int count, double volts_per_count);

// The measure pair's distances as the panel's integer readouts give them
// (dX in samples, dY in counts).
struct CursorDistances {
    std::optional<double> delta_t_s;     // dX * delta_t
    std::optional<double> delta_v;       // dY * volts_per_count
    std::optional<double> inverse_dt_hz; // 1 / |delta_t|; none while dX is 0
};
CursorDistances cursor_distances(int dx_samples, int dy_counts, double delta_t_s,
                                 double volts_per_count);

} // namespace analysis
