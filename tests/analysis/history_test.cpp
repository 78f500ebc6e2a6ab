// The running average against the mean of the last N records computed
// afresh, and the persistence history's traces and hit map.
#include "analysis/history.h"
#include "analysis/result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using analysis::PersistenceHistory;
using analysis::RecordAverage;

constexpr std::size_t LENGTH = 500;

// Draws from the caller's generator, so successive records differ while the whole run stays
// repeatable. The counts cover the full byte range, 0 to 255.
std::vector<std::int16_t> random_record(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(0, 255);
    std::vector<std::int16_t> r(LENGTH);
    for (auto& v : r) {
        v = static_cast<std::int16_t>(count(rng));
    }
    return r;
}

TEST(RecordAverage, IsTheExactMeanOfTheLastRecordsHoweverLongItRuns) {
    std::mt19937 rng(11);
    // Depth 1 is the edge case in which the average is simply the latest record; 1000 records make
    // even the ring of 64 wrap many times.
    for (const std::size_t depth : {1u, 4u, 16u, 64u}) {
        RecordAverage avg(LENGTH);
        ASSERT_EQ(avg.set_depth(depth), analysis::ANALYSIS_OK);
        // Keeps every record, so that the expected mean can be summed from scratch without relying
        // on the running state under test.
        std::vector<std::vector<std::int16_t>> seen;
        std::vector<double> mean(LENGTH);
        std::vector<std::int16_t> rounded(LENGTH);
        for (int n = 0; n < 1000; ++n) {
            seen.push_back(random_record(rng));
            ASSERT_EQ(avg.add(seen.back()), analysis::ANALYSIS_OK);
            const std::size_t held = std::min(seen.size(), depth);
            ASSERT_EQ(avg.held(), held);
            // Check now and then, and every record while the ring fills.
            if (n % 97 != 0 && seen.size() > depth) {
                continue;
            }
            ASSERT_EQ(avg.mean(mean), analysis::ANALYSIS_OK);
            // A half goes up: a sum of 5 over 2 records is 2.5, and (10 + 2) / 4 gives 3. The sums
            // cannot be negative, so the integer division rounds down.
            ASSERT_EQ(avg.mean_counts(rounded), analysis::ANALYSIS_OK);
            for (std::size_t i = 0; i < LENGTH; ++i) {
                long sum = 0;
                for (std::size_t r = seen.size() - held; r < seen.size(); ++r) {
                    sum += seen[r][i];
                }
                // Exact equality is meant: the sum is a small integer, at most 64 x 255 = 16320,
                // so a single division is the only rounding. An average that gathered rounding
                // errors over the 1000 records would fail here.
                ASSERT_EQ(mean[i], static_cast<double>(sum) / static_cast<double>(held))
                    << "depth " << depth << ", record " << n << ", sample " << i;
                // Nearest count, halves upwards: (2 sum + held) / (2 held).
                ASSERT_EQ(rounded[i],
                          (2 * sum + static_cast<long>(held)) / (2 * static_cast<long>(held)))
                    << "depth " << depth << ", record " << n << ", sample " << i;
            }
        }
    }
}

TEST(RecordAverage, ASettingChangeEmptiesItAndBadInputChangesNothing) {
    std::mt19937 rng(2);
    RecordAverage avg(LENGTH);
    ASSERT_EQ(avg.set_depth(4), analysis::ANALYSIS_OK);
    const auto a = random_record(rng);
    const auto b = random_record(rng);
    avg.add(a);
    avg.add(a);
    // Refused depths must leave both the setting and the two records already held untouched.
    EXPECT_EQ(avg.set_depth(3 * 64), analysis::ANALYSIS_ERR_VALUE);
    EXPECT_EQ(avg.set_depth(0), analysis::ANALYSIS_ERR_VALUE);
    EXPECT_EQ(avg.depth(), 4u);
    EXPECT_EQ(avg.held(), 2u);
    EXPECT_EQ(avg.add(std::span(b).first(LENGTH - 1)), analysis::ANALYSIS_ERR_LENGTH);
    EXPECT_EQ(avg.held(), 2u);
    ASSERT_EQ(avg.set_depth(16), analysis::ANALYSIS_OK);
    EXPECT_EQ(avg.held(), 0u);
    // The fill of 1.0 proves that an empty average writes zeros instead of leaving the buffer
    // alone.
    std::vector<double> mean(LENGTH, 1.0);
    ASSERT_EQ(avg.mean(mean), analysis::ANALYSIS_OK);
    EXPECT_EQ(mean[7], 0.0);
    avg.add(b);
    ASSERT_EQ(avg.mean(mean), analysis::ANALYSIS_OK);
    EXPECT_EQ(mean[7], b[7]); // nothing of `a` is left
    std::vector<double> short_out(LENGTH - 1);
    EXPECT_EQ(avg.mean(short_out), analysis::ANALYSIS_ERR_LENGTH);
}

TEST(Persistence, KeepsTheLastTracesNewestFirst) {
    std::mt19937 rng(4);
    for (const std::size_t depth : {8u, 32u}) {
        PersistenceHistory h(LENGTH);
        ASSERT_EQ(h.set_depth(depth), analysis::ANALYSIS_OK);
        std::vector<std::vector<std::int16_t>> seen;
        // Fifty records overrun both depths, so the oldest traces are replaced in each case.
        for (int n = 0; n < 50; ++n) {
            seen.push_back(random_record(rng));
            ASSERT_EQ(h.add(seen.back()), analysis::ANALYSIS_OK);
            ASSERT_EQ(h.traces(), std::min(seen.size(), depth));
            // Age 0 is the newest. At depth 8 after record 49, ages 0 to 7 must be records 49 down
            // to 42.
            for (std::size_t age = 0; age < h.traces(); ++age) {
                const auto t = h.trace(age);
                ASSERT_EQ(std::vector<std::int16_t>(t.begin(), t.end()),
                          seen[seen.size() - 1 - age])
                    << "depth " << depth << ", record " << n << ", age " << age;
            }
            // One past the oldest trace gives an empty range, not an older record.
            EXPECT_TRUE(h.trace(h.traces()).empty());
        }
        h.clear();
        EXPECT_EQ(h.traces(), 0u);
        EXPECT_TRUE(h.trace(0).empty());
    }
}

TEST(Persistence, UnlimitedCountsTheTracesThroughEachSampleAndCount) {
    // Column i counts every level from sample i to sample i + 1, both ends included, once per
    // trace. The edge trace therefore marks 10 in column 0, 10 to 14 in column 1, and 14 in
    // columns 2 and 3. The flat trace marks 10 to 12, then 12, then 12 to 255, then 255.
    PersistenceHistory h(4);
    ASSERT_EQ(h.set_depth(analysis::PERSISTENCE_UNLIMITED), analysis::ANALYSIS_OK);
    const std::vector<std::int16_t> edge = {10, 10, 14, 14};
    const std::vector<std::int16_t> flat = {10, 12, 12, 300}; // 300 counts as 255
    h.add(edge);
    h.add(edge);
    h.add(flat);
    EXPECT_EQ(h.traces_seen(), 3u);
    // The unlimited setting keeps only the hit map, so there are no single traces to fetch
    // although three were counted.
    EXPECT_EQ(h.traces(), 0u);
    EXPECT_EQ(h.hits(0, 10), 3u);
    EXPECT_EQ(h.hits(0, 11), 1u); // flat's way from 10 to 12
    EXPECT_EQ(h.hits(1, 10), 2u);
    for (int c = 11; c <= 14; ++c) {
        EXPECT_EQ(h.hits(1, c), c == 12 ? 3u : 2u) << c; // edge's rise, flat's 12
    }
    EXPECT_EQ(h.hits(1, 15), 0u);
    EXPECT_EQ(h.hits(2, 13), 1u); // flat from 12 up to 255
    EXPECT_EQ(h.hits(2, 255), 1u);
    EXPECT_EQ(h.hits(3, 14), 2u);
    EXPECT_EQ(h.hits(3, 255), 1u);
    EXPECT_EQ(h.hits(3, 100), 0u); // the last column has no way on
    // Column 0 at count 10 reaches the maximum, as all three traces start there.
    EXPECT_EQ(h.most_hits(), 3u);
    // Column 4 and count 256 lie just past the map and read as 0.
    EXPECT_EQ(h.hits(4, 10), 0u);
    EXPECT_EQ(h.hits(0, 256), 0u);
    // A change of setting empties it.
    ASSERT_EQ(h.set_depth(analysis::PERSISTENCE_UNLIMITED), analysis::ANALYSIS_OK);
    // Even setting the same depth again starts afresh.
    EXPECT_EQ(h.hits(0, 10), 0u);
    EXPECT_EQ(h.most_hits(), 0u);
    EXPECT_EQ(h.traces_seen(), 0u);
}

TEST(Persistence, OffKeepsNothingAndOtherDepthsAreRefused) {
    PersistenceHistory h(LENGTH);
    std::mt19937 rng(8);
    // A new history is off: it accepts a record and reports success, but holds no trace.
    EXPECT_EQ(h.add(random_record(rng)), analysis::ANALYSIS_OK);
    EXPECT_EQ(h.traces(), 0u);
    ASSERT_EQ(h.set_depth(8), analysis::ANALYSIS_OK);
    EXPECT_EQ(h.set_depth(33), analysis::ANALYSIS_ERR_VALUE);
    EXPECT_EQ(h.depth(), 8u);
    EXPECT_EQ(h.add(std::vector<std::int16_t>(LENGTH + 1)), analysis::ANALYSIS_ERR_LENGTH);
    EXPECT_EQ(h.traces(), 0u);
}

} // namespace
