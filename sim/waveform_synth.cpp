#include "sim/waveform_synth.h"

#include "analysis/measure.h"
#include "scope/scope_status.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace sim {

namespace {

// Phase differences below this count as rounding errors: a sample that falls
// exactly on a square wave's edge lands on the same side of it every period.
constexpr double PHASE_EPSILON = 1e-9;

// Phase within the cycle, 0..1; a hair short of a whole cycle counts as 0.
double wrap_phase(double cycles) {
    const double p = cycles - std::floor(cycles);
    return 1.0 - p < PHASE_EPSILON ? 0.0 : p;
}

// Phase (0..1) at which the clean signal rises through level_v, if it does.
std::optional<double> rising_crossing(const Signal& s, double level_v) {
    const double amplitude = s.vpp_v / 2.0;
    if (amplitude <= 0.0) {
        return std::nullopt;
    }
    const double u = (level_v - s.offset_v) / amplitude;
    switch (s.kind) {
    case SignalKind::sine:
        if (u < -1.0 || u > 1.0) {
            return std::nullopt;
        }
        return wrap_phase(std::asin(u) / (2.0 * std::numbers::pi));
    case SignalKind::triangle:
        if (u < -1.0 || u > 1.0) {
            return std::nullopt;
        }
        return wrap_phase(u / 4.0);
    case SignalKind::square:
        // The only upward move is the edge at phase 0, which passes every
        // level strictly between the two plateaus.
        if (u <= -1.0 || u >= 1.0) {
            return std::nullopt;
        }
        return 0.0;
    }
    return std::nullopt;
}

} // namespace

int trigger_sample(int pretrig) {
    return std::clamp(pretrig, 0, 3) * (SAMPLE_COUNT / 4);
}

std::uint8_t sample_of(double volts, int vertical_index) {
    const double counts =
        analysis::ZERO_VOLT_COUNT + volts / ::vertical_scale(static_cast<int16_t>(vertical_index));
    return static_cast<std::uint8_t>(std::clamp(std::lround(counts), 0L, 255L));
}

double signal_value(const Signal& s, double phase_cycles) {
    const double p = wrap_phase(phase_cycles);
    const double amplitude = s.vpp_v / 2.0;
    double unit = 0.0;
    switch (s.kind) {
    case SignalKind::sine:
        unit = std::sin(2.0 * std::numbers::pi * p);
        break;
    case SignalKind::square:
        unit = p < 0.5 - PHASE_EPSILON ? 1.0 : -1.0;
        break;
    case SignalKind::triangle:
        unit = p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0);
        break;
    }
    return s.offset_v + amplitude * unit;
}

Capture synthesize(const Signal& signal, const StatusBlock& status, double now_s,
                   std::mt19937_64& rng) {
    Capture c;
    const int vertical = status[STATUS_VERTICAL_INDEX.byte];
    const double dt = ::sampling_interval_s(status[STATUS_TIMEBASE_INDEX.byte]);
    const double level_v = analysis::sample_volts(status_level_a(status),
                                                  ::vertical_scale(static_cast<int16_t>(vertical)));
    const int origin = trigger_sample(status_pretrig(status));

    double origin_phase = wrap_phase(signal.frequency_hz * now_s);
    if (const auto crossing = rising_crossing(signal, level_v)) {
        origin_phase = *crossing;
        c.triggered = true;
    }
    std::normal_distribution<double> noise(0.0, signal.noise_v > 0.0 ? signal.noise_v : 1.0);
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        const double phase = origin_phase + (i - origin) * dt * signal.frequency_hz;
        double v = signal_value(signal, phase);
        if (signal.noise_v > 0.0) {
            v += noise(rng);
        }
        c.samples[static_cast<std::size_t>(i)] = sample_of(v, vertical);
    }
    return c;
}

} // namespace sim
