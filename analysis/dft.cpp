#include "analysis/dft.h"

#include "analysis/result.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace analysis {

namespace {

using Complex = std::complex<double>;

// The plain product: std::complex's operator* checks for infinities and
// NaNs on every call, which costs more than the transform's arithmetic.
inline Complex mul(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// -i * a
inline Complex minus_i(Complex a) {
    return {a.imag(), -a.real()};
}

// The prime factors of n in the order the passes take them: fours first
// (the cheapest pass per point), then a remaining two, then odd primes.
std::vector<std::size_t> factor(std::size_t n) {
    std::vector<std::size_t> f;
    while (n % 4 == 0) {
        f.push_back(4);
        n /= 4;
    }
    if (n % 2 == 0) {
        f.push_back(2);
        n /= 2;
    }
    for (std::size_t p = 3; p * p <= n; p += 2) {
        while (n % p == 0) {
            f.push_back(p);
            n /= p;
        }
    }
    if (n > 1) {
        f.push_back(n);
    }
    return f;
}

// exp(-2 pi i j / n), from the exact angle.
Complex root(std::size_t j, std::size_t n) {
    const double a = -2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n);
    return {std::cos(a), std::sin(a)};
}

// The mixed-radix transform of one length. Pass by pass, with `len` the
// length of the sub-transforms still to do and `s` how many are interleaved
// (len * s == n), the pass of radix p splits each sub-transform by
// decimation in frequency: for every p-th output t of a sub-transform,
//   z_t[j] = (sum over r of x[j + r*m] * w_p^(r t)) * w_len^(j t),  m = len/p,
// whose m-point transform gives outputs p*k + t. Writing z_t[j] at
// q + s*(p*j + t) keeps every sub-transform interleaved with stride s*p, so
// the last pass leaves the outputs in natural order with no reordering.
class MixedRadix {
  public:
    explicit MixedRadix(std::size_t n) : n_(n), radices_(factor(n)), roots_(n), scratch_(n) {
        for (std::size_t j = 0; j < n; ++j) {
            roots_[j] = root(j, n);
        }
    }

    // In place in `data` (n elements); uses the scratch buffer.
    void run(Complex* data) {
        Complex* x = data;
        Complex* y = scratch_.data();
        std::size_t len = n_;
        std::size_t s = 1;
        for (const std::size_t p : radices_) {
            pass(p, len, s, x, y);
            std::swap(x, y);
            len /= p;
            s *= p;
        }
        if (x != data) {
            std::copy(x, x + n_, data);
        }
    }

  private:
    void pass(std::size_t p, std::size_t len, std::size_t s, const Complex* x, Complex* y) const {
        const std::size_t m = len / p;
        const std::size_t step = n_ / len; // w_len^k is roots_[k * step]
        for (std::size_t j = 0; j < m; ++j) {
            for (std::size_t q = 0; q < s; ++q) {
                const Complex* in = x + q + s * j;
                Complex* out = y + q + s * p * j;
                const std::size_t in_stride = s * m;
                switch (p) {
                case 2:
                    radix2(in, in_stride, out, s, j * step);
                    break;
                case 3:
                    radix3(in, in_stride, out, s, j * step);
                    break;
                case 4:
                    radix4(in, in_stride, out, s, j * step);
                    break;
                case 5:
                    radix5(in, in_stride, out, s, j * step);
                    break;
                default:
                    radix_any(p, in, in_stride, out, s, j * step);
                    break;
                }
            }
        }
    }

    // out[t * s] = b_t * roots_[t * tw], for the butterfly's outputs b_t.
    void store(Complex* out, std::size_t s, std::size_t t, std::size_t tw, Complex b) const {
        out[t * s] = t == 0 || tw == 0 ? b : mul(b, roots_[t * tw]);
    }

    void radix2(const Complex* in, std::size_t is, Complex* out, std::size_t s,
                std::size_t tw) const {
        const Complex a0 = in[0];
        const Complex a1 = in[is];
        store(out, s, 0, tw, a0 + a1);
        store(out, s, 1, tw, a0 - a1);
    }

    void radix3(const Complex* in, std::size_t is, Complex* out, std::size_t s,
                std::size_t tw) const {
        constexpr double HALF_ROOT3 = 0.86602540378443864676;
        const Complex a0 = in[0];
        const Complex a1 = in[is];
        const Complex a2 = in[2 * is];
        const Complex sum = a1 + a2;
        const Complex mid = a0 - 0.5 * sum;
        const Complex rot = minus_i(HALF_ROOT3 * (a1 - a2));
        store(out, s, 0, tw, a0 + sum);
        store(out, s, 1, tw, mid + rot);
        store(out, s, 2, tw, mid - rot);
    }

    void radix4(const Complex* in, std::size_t is, Complex* out, std::size_t s,
                std::size_t tw) const {
        const Complex a0 = in[0];
        const Complex a1 = in[is];
        const Complex a2 = in[2 * is];
        const Complex a3 = in[3 * is];
        const Complex e0 = a0 + a2;
        const Complex e1 = a0 - a2;
        const Complex o0 = a1 + a3;
        const Complex o1 = minus_i(a1 - a3);
        store(out, s, 0, tw, e0 + o0);
        store(out, s, 1, tw, e1 + o1);
        store(out, s, 2, tw, e0 - o0);
        store(out, s, 3, tw, e1 - o1);
    }

    void radix5(const Complex* in, std::size_t is, Complex* out, std::size_t s,
                std::size_t tw) const {
        // cos and sin of 2 pi / 5 and 4 pi / 5.
        constexpr double C1 = 0.30901699437494742410;
        constexpr double C2 = -0.80901699437494742410;
        constexpr double S1 = 0.95105651629515357212;
        constexpr double S2 = 0.58778525229247312917;
        const Complex a0 = in[0];
        const Complex t1 = in[is] + in[4 * is];
        const Complex d1 = in[is] - in[4 * is];
        const Complex t2 = in[2 * is] + in[3 * is];
        const Complex d2 = in[2 * is] - in[3 * is];
        const Complex m1 = a0 + C1 * t1 + C2 * t2;
        const Complex m2 = a0 + C2 * t1 + C1 * t2;
        const Complex n1 = minus_i(S1 * d1 + S2 * d2);
        const Complex n2 = minus_i(S2 * d1 - S1 * d2);
        store(out, s, 0, tw, a0 + t1 + t2);
        store(out, s, 1, tw, m1 + n1);
        store(out, s, 2, tw, m2 + n2);
        store(out, s, 3, tw, m2 - n2);
        store(out, s, 4, tw, m1 - n1);
    }

    // Any radix up to MAX_DIRECT_RADIX: the p-point sum written out, with
    // w_p^k = roots_[k * n / p].
    void radix_any(std::size_t p, const Complex* in, std::size_t is, Complex* out, std::size_t s,
                   std::size_t tw) const {
        Complex a[MAX_DIRECT_RADIX];
        for (std::size_t r = 0; r < p; ++r) {
            a[r] = in[r * is];
        }
        const std::size_t unit = n_ / p;
        for (std::size_t t = 0; t < p; ++t) {
            Complex b = a[0];
            std::size_t k = 0; // r * t mod p
            for (std::size_t r = 1; r < p; ++r) {
                k += t;
                k -= k >= p ? p : 0;
                b += mul(a[r], roots_[k * unit]);
            }
            store(out, s, t, tw, b);
        }
    }

    std::size_t n_;
    std::vector<std::size_t> radices_;
    std::vector<Complex> roots_;
    std::vector<Complex> scratch_;
};

std::size_t next_power_of_two(std::size_t n) {
    std::size_t m = 1;
    while (m < n) {
        m *= 2;
    }
    return m;
}

// Bluestein: with k n = (k^2 + n^2 - (k - n)^2) / 2 and c_j = exp(-i pi j^2 / N),
//   X_k = c_k * sum over n of (x_n c_n) * conj(c_(k-n)),
// a convolution, done circularly at a power-of-two length M >= 2N - 1.
class Chirp {
  public:
    explicit Chirp(std::size_t n)
        : n_(n), m_(next_power_of_two(2 * n - 1)), fft_(m_), chirp_(n), kernel_(m_), work_(m_) {
        const std::uint64_t period = 2 * static_cast<std::uint64_t>(n);
        for (std::size_t j = 0; j < n; ++j) {
            // j^2 mod 2N keeps the angle small and exact for long records.
            const std::uint64_t jj = static_cast<std::uint64_t>(j) * j % period;
            const double a = -std::numbers::pi * static_cast<double>(jj) / static_cast<double>(n);
            chirp_[j] = {std::cos(a), std::sin(a)};
        }
        kernel_[0] = std::conj(chirp_[0]);
        for (std::size_t j = 1; j < n; ++j) {
            kernel_[j] = kernel_[m_ - j] = std::conj(chirp_[j]);
        }
        fft_.run(kernel_.data());
    }

    void run(const Complex* in, Complex* out) {
        for (std::size_t j = 0; j < n_; ++j) {
            work_[j] = mul(in[j], chirp_[j]);
        }
        std::fill(work_.begin() + static_cast<std::ptrdiff_t>(n_), work_.end(), Complex{});
        fft_.run(work_.data());
        // The inverse transform as conj(forward(conj(.))) / M.
        for (std::size_t j = 0; j < m_; ++j) {
            work_[j] = std::conj(mul(work_[j], kernel_[j]));
        }
        fft_.run(work_.data());
        const double scale = 1.0 / static_cast<double>(m_);
        for (std::size_t k = 0; k < n_; ++k) {
            out[k] = mul(std::conj(work_[k]) * scale, chirp_[k]);
        }
    }

  private:
    std::size_t n_;
    std::size_t m_;
    MixedRadix fft_;
    std::vector<Complex> chirp_;
    std::vector<Complex> kernel_; // the transform of conj(c) laid out circularly
    std::vector<Complex> work_;
};

bool needs_chirp(std::size_t n) {
    const std::vector<std::size_t> f = factor(n);
    return !f.empty() && f.back() > MAX_DIRECT_RADIX;
}

} // namespace

struct DftPlan::Impl {
    explicit Impl(std::size_t n) : buffer(n) {
        if (needs_chirp(n)) {
            chirp = std::make_unique<Chirp>(n);
        } else {
            direct = std::make_unique<MixedRadix>(n);
        }
    }
    void run(const Complex* in, Complex* out) {
        if (chirp) {
            chirp->run(in, out);
            return;
        }
        if (in != out) {
            std::copy(in, in + buffer.size(), out);
        }
        direct->run(out);
    }
    std::unique_ptr<MixedRadix> direct;
    std::unique_ptr<Chirp> chirp;
    std::vector<Complex> buffer; // the real transform's complex input and output
};

DftPlan::DftPlan(std::size_t length)
    : length_(length), impl_(length > 0 ? std::make_unique<Impl>(length) : nullptr) {}
DftPlan::DftPlan(DftPlan&&) noexcept = default;
DftPlan& DftPlan::operator=(DftPlan&&) noexcept = default;
DftPlan::~DftPlan() = default;

bool DftPlan::uses_chirp() const {
    return impl_ && impl_->chirp != nullptr;
}

int DftPlan::transform(std::span<const std::complex<double>> in,
                       std::span<std::complex<double>> out) {
    if (length_ == 0 || in.size() != length_ || out.size() != length_) {
        return ANALYSIS_ERR_LENGTH;
    }
    impl_->run(in.data(), out.data());
    return ANALYSIS_OK;
}

int DftPlan::transform_real(std::span<const double> in, std::span<std::complex<double>> out) {
    if (length_ == 0 || in.size() != length_ || out.size() != real_bins()) {
        return ANALYSIS_ERR_LENGTH;
    }
    std::vector<Complex>& b = impl_->buffer;
    for (std::size_t j = 0; j < length_; ++j) {
        b[j] = {in[j], 0.0};
    }
    impl_->run(b.data(), b.data());
    std::copy(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(out.size()), out.begin());
    return ANALYSIS_OK;
}

} // namespace analysis
