#pragma once
// The discrete Fourier transform of a record of any length, planned once per
// length so that each transform allocates nothing.
//
// Lengths whose prime factors are all at most MAX_DIRECT_RADIX (the live
// record's 500 = 2^2 * 5^3, the 512 read, any power of two) go through a
// mixed-radix Cooley-Tukey transform in Stockham's self-sorting order: one
// pass per factor, radix 4, 2, 3 and 5 written out and other small primes
// through a general butterfly, so the cost is about N times the sum of the
// factors. A length with a larger prime factor would make that sum large
// (a prime length is a plain O(N^2) sum), so it goes through Bluestein's
// chirp transform instead: a convolution done with three transforms of a
// power-of-two length of at least 2N - 1, which costs O(N log N) for every N.
//
// Every twiddle factor is computed from its exact angle once, at planning,
// which keeps the rounding error near that of the input (about 1e-15 of the
// largest bin).

#include <complex>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace analysis {

inline constexpr std::size_t MAX_DIRECT_RADIX = 31;

class DftPlan {
  public:
    // Plans for `length` points; allocates every buffer the transforms use.
    // A length of 0 gives a plan whose transforms refuse every input.
    explicit DftPlan(std::size_t length);
    DftPlan(DftPlan&&) noexcept;
    DftPlan& operator=(DftPlan&&) noexcept;
    ~DftPlan();

    std::size_t length() const { return length_; }
    // The count of bins a real input gives: length / 2 + 1 (0 for length 0).
    std::size_t real_bins() const { return length_ == 0 ? 0 : length_ / 2 + 1; }
    // True when the plan uses the chirp transform (a large prime factor).
    bool uses_chirp() const;

    // out[k] = sum over n of in[n] * exp(-2 pi i k n / N), for k = 0..N-1.
    // `in` and `out` have the plan's length and may be the same buffer.
    // Returns ANALYSIS_OK, or ANALYSIS_ERR_LENGTH (out untouched). Allocates
    // nothing; not reentrant (the plan's scratch buffer is shared).
    int transform(std::span<const std::complex<double>> in, std::span<std::complex<double>> out);

    // The same transform of a real input, bins 0..N/2 only (the others are
    // their conjugates): `out` has real_bins() elements.
    int transform_real(std::span<const double> in, std::span<std::complex<double>> out);

  private:
    struct Impl;
    std::size_t length_ = 0;
    std::unique_ptr<Impl> impl_;
};

} // namespace analysis
