#pragma once
// The graph's scale numbers in seconds, volts and hertz, for our panel.
//
// The graph keeps its coordinates in samples and counts (the cursors and
// their entry fields speak those); these numbers only name the positions.
// Steps are round, 1, 2 or 5 times a power of ten, the smallest that keeps
// the numbers apart; each number is written in the unit its axis's largest
// magnitude calls for, with as many decimals as the step needs.

#include <array>
#include <cstddef>

inline constexpr std::size_t MAX_TICKS = 12;
inline constexpr std::size_t TICK_TEXT_SIZE = 16;

struct AxisTicks {
    std::size_t count = 0;
    double step = 0.0;                  // in seconds, volts or hertz
    std::array<double, MAX_TICKS> at{}; // graph coordinates
    std::array<std::array<char, TICK_TEXT_SIZE>, MAX_TICKS> text{};
};

// The time axis of a record of `samples` samples taken every `delta_t_s`
// seconds, the trigger at sample `trigger_sample`: times count from the
// trigger, whose tick reads "T". `micro` is the micro sign the font draws
// ("u" where it has none). No ticks for a delta_t that is not a positive
// finite number.
AxisTicks time_ticks(double delta_t_s, double trigger_sample, int samples, const char* micro);

// The vertical axis over counts `lowest`..`highest`: 0 V at ZERO_VOLT_COUNT,
// `volts_per_count` already including the probe's factor; at most `most`
// ticks (up to MAX_TICKS), fewer on a low graph.
AxisTicks volt_ticks(double volts_per_count, int lowest, int highest, std::size_t most,
                     const char* micro);

// Levels in dB from `lowest` to `highest` every `step` dB, at graph y =
// the level ("-40 dB" reads "-40").
AxisTicks level_ticks(double lowest, double highest, double step);

// The frequency axis of a spectrum drawn over graph x = 0..`columns` - 1. A
// linear axis puts bin k at x = k (columns = the bin count, `bin_hz` apart);
// a logarithmic one puts bin 1 at x = 0 and the last bin at the last column,
// evenly in log frequency, and marks the decades (1, 2 and 5 times each
// when fewer than three decades show).
AxisTicks frequency_ticks(double bin_hz, int bins, int columns, bool log);

// Where frequency `hz` lies on that logarithmic axis (graph x), for drawing.
double log_frequency_x(double hz, double bin_hz, int bins, int columns);
