#include "analysis/spectrum.h"

#include "analysis/measure.h"
#include "analysis/result.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace analysis {

namespace {

// The cosine-sum coefficients a_0..a_4 of each window, in Window's order.
// Flat-top: the five-term window whose main lobe is flat to within about
// 0.01 dB over a bin.
struct WindowTerms {
    std::array<double, 5> a = {};
    std::size_t terms = 0;
};
constexpr std::array<WindowTerms, 3> WINDOW_TERMS = {{
    {{0.5, 0.5}, 2},
    {{1.0}, 1},
    {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}, 5},
}};

const WindowTerms& terms_of(Window w) {
    return WINDOW_TERMS[static_cast<std::size_t>(w)];
}

// Below this an RMS voltage reads SILENT_DBV.
constexpr double SILENT_V = 1e-20;

// A bin this much weaker than the record's strongest reads silent.
constexpr double ROUNDING_FLOOR = 1e-12;

double to_dbv(double rms_v) {
    return rms_v > SILENT_V ? 20.0 * std::log10(rms_v) : SILENT_DBV;
}

bool usable_scale(double scale) {
    return std::isfinite(scale) && scale > 0.0;
}

double sinc(double x) {
    return std::fabs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The offset in [0, 0.5] bins at which the neighbour a bin further away
// reads `ratio` of the nearer one: the response ratio rises steadily from
// offset 0 (the neighbour on the lobe's side) to 1 at half a bin, so halving
// the interval finds it.
double offset_for_ratio(Window w, double ratio) {
    auto ratio_at = [w](double d) { return window_response(w, 1.0 - d) / window_response(w, d); };
    if (ratio <= ratio_at(0.0)) {
        return 0.0;
    }
    if (ratio >= 1.0) {
        return 0.5;
    }
    double lo = 0.0;
    double hi = 0.5;
    for (int i = 0; i < 40; ++i) { // 0.5 / 2^40 bins: far below any noise
        const double mid = 0.5 * (lo + hi);
        (ratio_at(mid) < ratio ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

double window_response(Window window, double offset_bins) {
    const WindowTerms& t = terms_of(window);
    // Each cosine term moves a copy of the rectangular window's response
    // m bins either way; the signs of the terms and of the shifted
    // responses' phases cancel, so the copies add.
    double r = t.a[0] * sinc(offset_bins);
    for (std::size_t m = 1; m < t.terms; ++m) {
        const double dm = static_cast<double>(m);
        r += 0.5 * t.a[m] * (sinc(offset_bins - dm) + sinc(offset_bins + dm));
    }
    return r / t.a[0];
}

std::optional<double> bin_width_hz(std::size_t length, double delta_t_s) {
    if (length == 0 || !usable_scale(delta_t_s)) {
        return std::nullopt;
    }
    return 1.0 / (static_cast<double>(length) * delta_t_s);
}

SpectrumPlan::SpectrumPlan(std::size_t length, Window window)
    : dft_(length), weights_(length), windowed_(length), bins_(dft_.real_bins()),
      rms_v_(dft_.real_bins()), dbv_(dft_.real_bins()) {
    set_window(window);
}

void SpectrumPlan::set_window(Window window) {
    window_ = window;
    const WindowTerms& t = terms_of(window);
    const std::size_t n = weights_.size();
    double sum = 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double w = 0.0;
        for (std::size_t m = 0; m < t.terms; ++m) {
            const double sign = m % 2 == 0 ? 1.0 : -1.0;
            // m * i reduced modulo n keeps the angle exact for long records.
            const double turn = static_cast<double>(m * i % n) / static_cast<double>(n);
            w += sign * t.a[m] * std::cos(2.0 * std::numbers::pi * turn);
        }
        weights_[i] = w;
        sum += w;
        squares += w * w;
    }
    shape_ = {};
    shape_.lobe_bins = t.terms;
    if (n > 0 && sum != 0.0) {
        shape_.coherent_gain = sum / static_cast<double>(n);
        shape_.noise_bandwidth_bins = static_cast<double>(n) * squares / (sum * sum);
    }
    clear();
}

void SpectrumPlan::clear() {
    std::fill(rms_v_.begin(), rms_v_.end(), 0.0);
    std::fill(dbv_.begin(), dbv_.end(), SILENT_DBV);
}

int SpectrumPlan::analyse(std::span<const std::int16_t> counts, double volts_per_count) {
    return analyse_samples(counts, volts_per_count);
}

int SpectrumPlan::analyse(std::span<const double> counts, double volts_per_count) {
    return analyse_samples(counts, volts_per_count);
}

template <typename Sample>
int SpectrumPlan::analyse_samples(std::span<const Sample> counts, double volts_per_count) {
    const std::size_t n = length();
    if (n == 0 || counts.size() != n) {
        clear();
        return ANALYSIS_ERR_LENGTH;
    }
    if (!usable_scale(volts_per_count) || shape_.coherent_gain == 0.0) {
        clear();
        return ANALYSIS_ERR_SCALE;
    }
    for (std::size_t i = 0; i < n; ++i) {
        windowed_[i] = weights_[i] * (static_cast<double>(counts[i]) - ZERO_VOLT_COUNT);
    }
    dft_.transform_real(windowed_, bins_);
    // A sine of amplitude A on bin k gives |X_k| = A N CG / 2, and its RMS
    // is A / sqrt 2; DC and the bin at N/2 have no mirror image.
    const double scale = volts_per_count / (static_cast<double>(n) * shape_.coherent_gain);
    const std::size_t last = bins() - 1;
    double largest = 0.0;
    for (std::size_t k = 0; k <= last; ++k) {
        const bool single = k == 0 || (n % 2 == 0 && k == last);
        rms_v_[k] = std::abs(bins_[k]) * scale * (single ? 1.0 : std::numbers::sqrt2);
        largest = std::max(largest, rms_v_[k]);
    }
    // What lies this far below the largest bin is the transform's rounding,
    // not the record: a constant's Hann spectrum beyond bin 1, for one.
    const double floor = largest * ROUNDING_FLOOR;
    for (std::size_t k = 0; k <= last; ++k) {
        rms_v_[k] = rms_v_[k] > floor ? rms_v_[k] : 0.0;
        dbv_[k] = to_dbv(rms_v_[k]);
    }
    return ANALYSIS_OK;
}

std::optional<SpectralPeak> highest_peak(const SpectrumPlan& plan, double delta_t_s) {
    const std::span<const double> rms = plan.rms_volts();
    const std::size_t first = plan.shape().lobe_bins;
    if (rms.size() <= first) {
        return std::nullopt;
    }
    const auto top = std::max_element(rms.begin() + static_cast<std::ptrdiff_t>(first), rms.end());
    if (!(*top > SILENT_V)) {
        return std::nullopt;
    }
    const std::size_t k = static_cast<std::size_t>(top - rms.begin());
    const double left = rms[k - 1];
    const double right = k + 1 < rms.size() ? rms[k + 1] : 0.0;
    const double side = right > left ? 1.0 : -1.0;
    const double offset = offset_for_ratio(plan.window(), std::max(left, right) / *top);

    SpectralPeak p;
    p.bin = static_cast<double>(k) + side * offset;
    if (const auto width = bin_width_hz(plan.length(), delta_t_s)) {
        p.frequency_hz = p.bin * *width;
    }
    p.level_dbv = to_dbv(*top / window_response(plan.window(), offset));
    return p;
}

std::optional<Distortion> total_harmonic_distortion(const SpectrumPlan& plan,
                                                    const SpectralPeak& fundamental) {
    const std::span<const double> rms = plan.rms_volts();
    const double nyquist_bin = static_cast<double>(plan.length()) / 2.0;
    const double fundamental_v = std::pow(10.0, fundamental.level_dbv / 20.0);
    if (fundamental.level_dbv <= SILENT_DBV || 2.0 * fundamental.bin > nyquist_bin) {
        return std::nullopt;
    }
    constexpr int LAST_HARMONIC = 5;
    Distortion d;
    double squares = 0.0;
    for (int h = 2; h <= LAST_HARMONIC; ++h) {
        const double at = h * fundamental.bin;
        if (at > nyquist_bin) {
            break;
        }
        const double nearest = std::round(at);
        const auto k = std::min(static_cast<std::size_t>(nearest), rms.size() - 1);
        const double v = rms[k] / window_response(plan.window(), at - nearest);
        squares += v * v;
        ++d.harmonics;
    }
    d.ratio = std::sqrt(squares) / fundamental_v;
    d.percent = 100.0 * d.ratio;
    d.db = to_dbv(d.ratio);
    return d;
}

} // namespace analysis
