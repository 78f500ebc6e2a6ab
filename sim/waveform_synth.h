#pragma once
// Synthesis of the 512 samples that answer a waveform request, from the
// signal on the simulated input and the instrument's settings.

#include "sim/instrument_model.h"

#include <array>
#include <cstdint>
#include <random>

namespace sim {

enum class SignalKind { sine, square, triangle };

struct Signal {
    SignalKind kind = SignalKind::sine;
    double frequency_hz = 100.0;
    double vpp_v = 4.0; // peak to peak
    double offset_v = 0.0;
    double noise_v = 0.02; // standard deviation of added Gaussian noise
};

using SampleRecord = std::array<std::uint8_t, SAMPLE_COUNT>;

struct Capture {
    SampleRecord samples = {};
    bool triggered = false; // the record starts from a level-A crossing
};

// Sample index at which the trigger point sits: a quarter record per PreTrig step.
int trigger_sample(int pretrig);

// The sample byte for a voltage: analysis::ZERO_VOLT_COUNT + volts x 15 /
// vertical value, rounded and clamped to 0..255.
std::uint8_t sample_of(double volts, int vertical_index);

// The signal's value, without noise, at the given phase (cycles, any real).
double signal_value(const Signal& signal, double phase_cycles);

// Acquires a record. When the clean signal crosses level A upwards the record
// is aligned so that the crossing lies at trigger_sample(PreTrig); otherwise
// it free-runs with the phase that the signal has at now_s. Noise comes from rng.
Capture synthesize(const Signal& signal, const StatusBlock& status, double now_s,
                   std::mt19937_64& rng);

} // namespace sim
