// Once set up, the per-acquisition work of every analysis allocates
// nothing: this binary counts the calls to operator new.
#include "analysis/history.h"
#include "analysis/measure.h"
#include "analysis/pulse.h"
#include "analysis/spectrum.h"
#include "analysis/statistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Counts for the whole binary, test framework included, so only differences between two readings
// mean anything. It is constant-initialised and thus ready for allocations made during static
// initialisation.
std::atomic<long> news{0};

TEST(NoAllocation, PerRecordWorkAllocatesNothingAfterSetUp) {
    std::vector<std::int16_t> record(500);
    for (std::size_t i = 0; i < record.size(); ++i) {
        // A sine of 38 to 218 counts with about 8 periods in the record, so that peak, edges and
        // pulses exist and the measurements do their full work.
        record[i] = static_cast<std::int16_t>(128 + std::lround(90 * std::sin(0.1 * i)));
    }
    std::vector<double> mean(500);
    std::vector<std::int16_t> rounded(500);
    // 500 is mixed radix; 499 is prime, the chirp transform.
    analysis::SpectrumPlan mixed(500);
    analysis::SpectrumPlan chirp(499, analysis::Window::flat_top);
    analysis::MeasurementStatistics stats;
    analysis::RecordAverage average(500);
    analysis::PersistenceHistory history(500);
    // Setting the average's depth belongs to set-up and stays outside the counted stretch.
    ASSERT_EQ(average.set_depth(64), 0);

    const long before = news.load();
    // The passes also change the window and the persistence depth, so those switches must not
    // allocate either.
    for (int pass = 0; pass < 3; ++pass) {
        mixed.set_window(pass == 1 ? analysis::Window::rectangular : analysis::Window::hann);
        mixed.analyse(record, 0.01);
        chirp.analyse(std::span(record).first(499), 0.01);
        const auto peak = analysis::highest_peak(mixed, 1e-6);
        // This check lies in the counted stretch too, as does everything up to the second reading.
        ASSERT_TRUE(peak);
        analysis::total_harmonic_distortion(mixed, *peak);
        const auto m = analysis::measure_record(record, 1e-6, 0.01);
        const auto p = analysis::measure_pulses(record, 1e-6, 0.01);
        stats.update(m, p);
        average.add(record);
        average.mean(mean);
        average.mean_counts(rounded);
        history.set_depth(pass == 0 ? 32 : analysis::PERSISTENCE_UNLIMITED);
        history.add(record);
        history.add(record);
    }
    EXPECT_EQ(news.load() - before, 0);
}

} // namespace

// Counting replacements; malloc and free underneath.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// malloc(0) may return null, which would look like a failure here, so a request for 0 bytes asks
// for 1.
void* operator new(std::size_t n) {
    ++news;
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so it has to go back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
