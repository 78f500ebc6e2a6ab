#pragma once
// The magnitude spectrum of one record, its highest peak and the harmonic
// distortion of that peak.
//
// Samples are counts as in measure.h (0 V at ZERO_VOLT_COUNT); the spectrum
// is of the voltage, its DC part included. Each bin reads the RMS voltage of
// a sine centred on it, in dBV (dB re 1 V RMS): the window's coherent gain is
// divided out, so a sine of amplitude A volts on a bin reads
// 20 log10(A / sqrt 2) dBV whichever window is chosen; bin 0 (and bin N/2 of
// an even length) reads the plain voltage of its component.
//
// Bin k lies at k / (N * delta_t) Hz for a record of N samples taken every
// delta_t seconds.

#include "analysis/dft.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace analysis {

// Windows of the cosine-sum kind, w[n] = sum over m of (-1)^m a_m
// cos(2 pi m n / N), in the periodic form that spectral analysis uses.
// Hann gives the narrowest useful peak and the best frequency; flat-top
// reads a sine's level within 0.01 dB wherever it lies between bins, at the
// cost of a peak five bins wide; rectangular suits a signal of whole
// periods in the record.
enum class Window : std::uint8_t { hann, rectangular, flat_top };

struct WindowShape {
    double coherent_gain = 0.0; // the window's mean: a bin-centred sine's gain
    double noise_bandwidth_bins = 0.0;
    // The main lobe's half width: a bin-centred sine spreads into this many
    // bins on each side, less one.
    std::size_t lobe_bins = 0;
};

// The level a bin of no content reads, in place of minus infinity: a bin
// 240 dB below the record's strongest (rounding, not signal) reads it too.
inline constexpr double SILENT_DBV = -400.0;

class SpectrumPlan {
  public:
    // Plans for records of `length` samples; allocates every buffer here.
    SpectrumPlan(std::size_t length, Window window = Window::hann);

    std::size_t length() const { return dft_.length(); }
    std::size_t bins() const { return dft_.real_bins(); }
    Window window() const { return window_; }
    // Changes the window; allocates nothing (the weights are recomputed).
    void set_window(Window window);
    // Of the window as set up for this length.
    const WindowShape& shape() const { return shape_; }

    // Windows the record and computes its spectrum, which rms_volts() and
    // dbv() then give. Returns ANALYSIS_OK, ANALYSIS_ERR_LENGTH (a record of
    // another length) or ANALYSIS_ERR_SCALE (volts_per_count not a positive
    // finite number); after a refusal every bin reads silent. Allocates
    // nothing. The second form takes counts with fractions (an averaged
    // record).
    int analyse(std::span<const std::int16_t> counts, double volts_per_count);
    int analyse(std::span<const double> counts, double volts_per_count);

    // Per bin, bins() of them, from the last analyse().
    std::span<const double> rms_volts() const { return rms_v_; }
    std::span<const double> dbv() const { return dbv_; }

  private:
    template <typename Sample>
    int analyse_samples(std::span<const Sample> counts, double volts_per_count);
    void clear();

    DftPlan dft_;
    Window window_ = Window::hann;
    WindowShape shape_ = {};
    std::vector<double> weights_;
    std::vector<double> windowed_;
    std::vector<std::complex<double>> bins_;
    std::vector<double> rms_v_;
    std::vector<double> dbv_;
};

// The window's response to a sine `offset_bins` away from a bin centre,
// relative to a centred one (1 at 0), as for a long record.
double window_response(Window window, double offset_bins);

// The width of one bin in Hz, if delta_t_s is a positive finite number and
// the length not 0.
std::optional<double> bin_width_hz(std::size_t length, double delta_t_s);

struct SpectralPeak {
    // Where the sine lies, in bins, between bin centres: from the peak bin and
    // its larger neighbour, whose ratio the window's response gives for one
    // offset only (exact for a lone sine on a long record).
    double bin = 0.0;
    std::optional<double> frequency_hz; // none without a usable delta_t
    // The sine's level at that offset: the peak bin's corrected for the
    // window's response there.
    double level_dbv = SILENT_DBV;
};

// The highest bin above the window's main lobe around DC (from bin
// lobe_bins on), so an offset does not hide the signal. None when the
// record was refused, when no bin lies there, or when every bin there is
// silent.
std::optional<SpectralPeak> highest_peak(const SpectrumPlan& plan, double delta_t_s);

struct Distortion {
    double ratio = 0.0;   // RSS of harmonics 2..5 over the fundamental
    double percent = 0.0; // 100 * ratio
    double db = 0.0;      // 20 log10(ratio), SILENT_DBV for none at all
    int harmonics = 0;    // how many of harmonics 2..5 lie at or below N/2
};

// Total harmonic distortion of `fundamental` (from highest_peak on the same
// plan): harmonic h is read at h times the fundamental's bin, from the
// nearest bin corrected for the window's response at its offset. Whatever
// lies in a harmonic's bin counts, noise included. Harmonics above half the
// sampling rate are left out; none when harmonic 2 is already above it or
// the fundamental is silent.
std::optional<Distortion> total_harmonic_distortion(const SpectrumPlan& plan,
                                                    const SpectralPeak& fundamental);

} // namespace analysis
