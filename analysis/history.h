#pragma once
// What the views keep of past records: the running average of the last N
// records and the persistence history of traces drawn under the live one.
// Both take their memory when made, for the longest setting; changing the
// setting, clearing and adding allocate nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

inline constexpr std::size_t MAX_AVERAGE_DEPTH = 64;

// The mean of the last `depth` records, from a ring of the records and an
// integer sum per sample: adding one record adds it and subtracts the one it
// pushes out, exactly, so the mean never drifts however long it runs. Depth
// 1 is averaging off (the mean is the latest record).
class RecordAverage {
  public:
    explicit RecordAverage(std::size_t record_length);

    // 1..MAX_AVERAGE_DEPTH (the menu offers 1, 4, 16 and 64); empties the
    // average. ANALYSIS_ERR_VALUE for any other depth, which changes nothing.
    int set_depth(std::size_t depth);
    std::size_t depth() const { return depth_; }
    // Records in the mean: fewer than the depth until that many have come.
    std::size_t held() const { return held_; }
    void clear();

    // ANALYSIS_ERR_LENGTH for a record of another length (nothing changes).
    int add(std::span<const std::int16_t> record);
    // The mean of the records held, per sample, in counts; all zero while
    // none is held. ANALYSIS_ERR_LENGTH for an output of another length.
    int mean(std::span<double> out) const;
    // The same rounded to the nearest count (halves upwards), as the trace
    // and the measurements of whole counts take it.
    int mean_counts(std::span<std::int16_t> out) const;

  private:
    std::size_t length_ = 0;
    std::size_t depth_ = 1;
    std::size_t held_ = 0;
    std::size_t next_ = 0; // the ring slot the next record goes into
    std::vector<std::int16_t> ring_;
    std::vector<std::int32_t> sum_;
};

inline constexpr std::size_t MAX_PERSISTENCE_TRACES = 32;
// The depth that keeps every trace since the last clear, as hit counts.
inline constexpr std::size_t PERSISTENCE_UNLIMITED = static_cast<std::size_t>(-1);
// Counts a sample can take, 0..255; the hit map has a row of them per sample.
inline constexpr int PERSISTENCE_COUNTS = 256;

// The traces before the live one. With a depth of 1..MAX_PERSISTENCE_TRACES
// the last that many records are kept as they were, newest first, for
// drawing in fading colours. Unlimited keeps, instead of records, how many
// traces passed through each (sample, count): column i of a trace takes
// every count from sample i to sample i + 1 inclusive, the span its line
// covers on the way (the last column its own sample), so steep edges leave
// no gaps. Depth 0 is off and keeps nothing.
class PersistenceHistory {
  public:
    explicit PersistenceHistory(std::size_t record_length);

    // 0, 1..MAX_PERSISTENCE_TRACES or PERSISTENCE_UNLIMITED; empties the
    // history. ANALYSIS_ERR_VALUE for any other depth (nothing changes).
    int set_depth(std::size_t depth);
    std::size_t depth() const { return depth_; }
    void clear();

    // ANALYSIS_ERR_LENGTH for a record of another length (nothing changes).
    // Samples outside 0..255 count as the nearest end of the range.
    int add(std::span<const std::int16_t> record);

    // Traces kept, at most the depth (0 while unlimited).
    std::size_t traces() const { return kept_; }
    // The trace `age` records before the newest (0 = newest), for age below
    // traces(); an empty span otherwise.
    std::span<const std::int16_t> trace(std::size_t age) const;

    // Unlimited depth: traces added since the last clear, how many passed
    // through (sample, count), and the largest such number (for scaling the
    // colours). 0 outside the record or the count range, and at any other
    // depth.
    std::uint64_t traces_seen() const { return seen_; }
    std::uint32_t hits(std::size_t sample, int count) const;
    std::uint32_t most_hits() const { return most_hits_; }

  private:
    bool unlimited() const { return depth_ == PERSISTENCE_UNLIMITED; }

    std::size_t length_ = 0;
    std::size_t depth_ = 0;
    std::size_t kept_ = 0;
    std::size_t next_ = 0;
    std::uint64_t seen_ = 0;
    std::uint32_t most_hits_ = 0;
    std::vector<std::int16_t> ring_;
    std::vector<std::uint32_t> hit_map_; // length x PERSISTENCE_COUNTS, by sample
};

} // namespace analysis
