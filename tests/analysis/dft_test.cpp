// The transform against numpy's FFT (Debian's python3-numpy) on random
// records of every kind of length the plan handles: powers of two, products
// of small primes (the live record's 500), lengths with a large prime factor
// (the chirp transform) and the smallest ones.
#include "analysis/dft.h"
#include "analysis/result.h"

#include "../scratch_path.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Omitted trailing fields keep their defaults: {500, true} is a real record that must not take the
// chirp path, {37, true, true} a real one that must, and {97, false, true} a complex one that
// must. Being prime is not enough for the chirp: 31 is expected to be handled without it.
struct Case {
    std::size_t length = 0;
    bool real = true;
    bool chirp = false; // the plan must take the chirp path
};

// The order matters: records, our spectra and numpy's answers are matched by position alone.
constexpr Case CASES[] = {
    {1, true},         {2, true},     {3, false},         {8, true},
    {12, false},       {30, true},    {31, false},        {37, true, true},
    {97, false, true}, {500, true},   {500, false},       {512, true},
    {1000, true},      {1024, false}, {1021, true, true}, {2 * 3 * 5 * 7 * 11, true},
};

// Worst bin error relative to the largest reference bin: single bins near
// zero would make a per-bin ratio meaningless.
double relative_error(const std::vector<Complex>& ours, const std::vector<Complex>& reference) {
    // Walks the reference, so ours must hold at least as many bins. With a largest reference bin
    // of 1000, an error of 1e-7 in one bin gives 1e-10.
    double worst = 0.0;
    double largest = 0.0;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        worst = std::max(worst, std::abs(ours[k] - reference[k]));
        largest = std::max(largest, std::abs(reference[k]));
    }
    return worst / largest;
}

TEST(Dft, AgreesWithNumpyOnRandomRecords) {
    // Debian's Python, where python3-numpy installs numpy (not one earlier on PATH).
    const std::string python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) {
        GTEST_SKIP() << python << " is not installed (scripts/install-deps installs it)";
    }
    // The fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> value(-128.0, 128.0);
    std::vector<std::vector<Complex>> inputs;
    std::vector<std::vector<Complex>> ours;
    const std::string records = scratch_path("records.txt");
    {
        // The braces around this block close the stream, and so flush the file, before the script
        // is started on it.
        std::ofstream f(records);
        // Seventeen significant digits bring a double back exactly. The default of six would make
        // the two sides transform different inputs, far beyond the 1e-9 allowed.
        f.precision(17);
        for (const Case& c : CASES) {
            std::vector<Complex> in(c.length);
            for (Complex& v : in) {
                v = {value(rng), c.real ? 0.0 : value(rng)};
            }
            analysis::DftPlan plan(c.length);
            EXPECT_EQ(plan.uses_chirp(), c.chirp) << c.length;
            std::vector<Complex> out;
            if (c.real) {
                std::vector<double> re(c.length);
                std::transform(in.begin(), in.end(), re.begin(),
                               [](Complex v) { return v.real(); });
                // A real record's spectrum is conjugate symmetric, so only the plan's
                // non-redundant bins are kept and compared.
                out.resize(plan.real_bins());
                ASSERT_EQ(plan.transform_real(re, out), analysis::ANALYSIS_OK);
            } else {
                out.resize(c.length);
                ASSERT_EQ(plan.transform(in, out), analysis::ANALYSIS_OK);
            }
            // Each record is a line with its kind and length, then one line with real and
            // imaginary part per sample; real records write an imaginary part of 0 too.
            f << (c.real ? "real " : "complex ") << c.length << "\n";
            for (const Complex v : in) {
                f << v.real() << " " << v.imag() << "\n";
            }
            ours.push_back(out);
        }
    }
    const std::string command = python + " " DRAVIK_TEST_SOURCE_DIR "/dft_reference.py " + records;
    std::FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    // Reads to the end of the output before pclose, so the script can finish writing however much
    // it prints.
    for (std::size_t n = 0; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) {
        text.append(buf, n);
    }
    const int status = pclose(p);
    // The exit status means something only if the process exited normally, hence the order of the
    // two tests.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;

    std::istringstream in(text);
    double worst = 0.0;
    for (std::size_t i = 0; i < std::size(CASES); ++i) {
        // Takes as many bins as we produced, so a real case reads the short spectrum and a complex
        // one the full length.
        std::vector<Complex> reference(ours[i].size());
        for (Complex& v : reference) {
            double re = 0.0;
            double im = 0.0;
            // Stops the test at once, since with a bin missing there is nothing left to compare.
            ASSERT_TRUE(in >> re >> im) << "numpy gave too few bins for length " << CASES[i].length;
            v = {re, im};
        }
        const double e = relative_error(ours[i], reference);
        EXPECT_LE(e, 1e-9) << "length " << CASES[i].length;
        worst = std::max(worst, e);
    }
    std::string rest;
    EXPECT_FALSE(in >> rest) << "numpy gave more bins than asked for";
    std::printf("worst relative error against numpy: %.3g\n", worst);
}

TEST(Dft, RefusesBuffersOfAnotherLength) {
    analysis::DftPlan plan(8);
    std::vector<double> in(8, 1.0);
    // A real record of 8 samples has 5 distinct bins, so 4 are too few. The 7+7i fill shows that a
    // refused call leaves the first bin as it was.
    std::vector<Complex> out(4, Complex{7.0, 7.0});
    EXPECT_EQ(plan.transform_real(in, out), analysis::ANALYSIS_ERR_LENGTH);
    EXPECT_EQ(out[0], Complex(7.0, 7.0));
    std::vector<Complex> same(7);
    EXPECT_EQ(plan.transform(same, same), analysis::ANALYSIS_ERR_LENGTH);
    // A plan of length 0 refuses even empty buffers, although their lengths agree with its own.
    analysis::DftPlan none(0);
    EXPECT_EQ(none.real_bins(), 0u);
    EXPECT_EQ(none.transform_real({}, {}), analysis::ANALYSIS_ERR_LENGTH);
}

} // namespace
