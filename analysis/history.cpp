/*
 * Keeps past records in two forms: a running average and a persistence history. Both write into a
 * ring allocated once for the deepest setting, filling the slot at next_ and wrapping at the
 * current depth, so after wrapping that slot holds the oldest record. Changing the depth empties
 * the history, because slot positions and fill counts have meaning only for one depth. Unlimited
 * persistence bypasses its ring and counts hits in a map instead.
 */
#include "analysis/history.h"

#include "analysis/result.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

RecordAverage::RecordAverage(std::size_t record_length)
    : length_(record_length), ring_(record_length * MAX_AVERAGE_DEPTH), sum_(record_length) {}

int RecordAverage::set_depth(std::size_t depth) {
    if (depth < 1 || depth > MAX_AVERAGE_DEPTH) {
        return ANALYSIS_ERR_VALUE;
    }
    depth_ = depth;
    clear();
    return ANALYSIS_OK;
}

void RecordAverage::clear() {
    held_ = 0;
    next_ = 0;
    std::fill(sum_.begin(), sum_.end(), 0);
}

int RecordAverage::add(std::span<const std::int16_t> record) {
    if (record.size() != length_) {
        return ANALYSIS_ERR_LENGTH;
    }
    std::int16_t* slot = ring_.data() + next_ * length_;
    // Until the ring is full, the slot may still hold samples from before a clear, which are not
    // in the sum and must not be subtracted.
    const bool full = held_ == depth_;
    for (std::size_t i = 0; i < length_; ++i) {
        // The old sample has to be read before the next line overwrites it. Even 64 samples of
        // -32768 sum to -2097152, well within 32 bits.
        sum_[i] += record[i] - (full ? slot[i] : 0);
        slot[i] = record[i];
    }
    held_ += full ? 0 : 1;
    next_ = (next_ + 1) % depth_;
    return ANALYSIS_OK;
}

int RecordAverage::mean(std::span<double> out) const {
    if (out.size() != length_) {
        return ANALYSIS_ERR_LENGTH;
    }
    const double n = held_ > 0 ? static_cast<double>(held_) : 1.0;
    for (std::size_t i = 0; i < length_; ++i) {
        out[i] = static_cast<double>(sum_[i]) / n;
    }
    return ANALYSIS_OK;
}

int RecordAverage::mean_counts(std::span<std::int16_t> out) const {
    if (out.size() != length_) {
        return ANALYSIS_ERR_LENGTH;
    }
    const double n = held_ > 0 ? static_cast<double>(held_) : 1.0;
    for (std::size_t i = 0; i < length_; ++i) {
        // sum / n is exact where it ends in a half, so floor(x + 0.5) rounds
        // those upwards as said.
        out[i] = static_cast<std::int16_t>(std::floor(static_cast<double>(sum_[i]) / n + 0.5));
    }
    return ANALYSIS_OK;
}

PersistenceHistory::PersistenceHistory(std::size_t record_length)
    : length_(record_length), ring_(record_length * MAX_PERSISTENCE_TRACES),
      hit_map_(record_length * PERSISTENCE_COUNTS) {}

int PersistenceHistory::set_depth(std::size_t depth) {
    if (depth > MAX_PERSISTENCE_TRACES && depth != PERSISTENCE_UNLIMITED) {
        return ANALYSIS_ERR_VALUE;
    }
    depth_ = depth;
    clear();
    return ANALYSIS_OK;
}

void PersistenceHistory::clear() {
    kept_ = 0;
    next_ = 0;
    seen_ = 0;
    // Each hit raises most_hits_ to at least 1, so zero proves the map is already empty.
    if (most_hits_ > 0) { // the map is large: clear it only when it holds something
        std::fill(hit_map_.begin(), hit_map_.end(), 0u);
        most_hits_ = 0;
    }
}

int PersistenceHistory::add(std::span<const std::int16_t> record) {
    if (record.size() != length_) {
        return ANALYSIS_ERR_LENGTH;
    }
    // Leaving here also keeps depth 0 away from the modulo below.
    if (depth_ == 0) {
        return ANALYSIS_OK;
    }
    auto count_at = [&record](std::size_t i) {
        return std::clamp<int>(record[i], 0, PERSISTENCE_COUNTS - 1);
    };
    if (unlimited()) {
        ++seen_;
        for (std::size_t i = 0; i < length_; ++i) {
            const int here = count_at(i);
            const int there = i + 1 < length_ ? count_at(i + 1) : here;
            std::uint32_t* column = hit_map_.data() + i * PERSISTENCE_COUNTS;
            // Samples 10 then 13 add one hit to counts 10 to 13 of this column; a falling pair
            // marks the same range.
            for (int c = std::min(here, there); c <= std::max(here, there); ++c) {
                std::uint32_t& h = column[c];
                // A full counter stays at its maximum, since wrapping to 0 would make the busiest
                // cell look empty.
                h += h < std::numeric_limits<std::uint32_t>::max() ? 1u : 0u;
                most_hits_ = std::max(most_hits_, h);
            }
        }
        return ANALYSIS_OK;
    }
    std::int16_t* slot = ring_.data() + next_ * length_;
    for (std::size_t i = 0; i < length_; ++i) {
        slot[i] = static_cast<std::int16_t>(count_at(i));
    }
    next_ = (next_ + 1) % depth_;
    kept_ = std::min(kept_ + 1, depth_);
    return ANALYSIS_OK;
}

std::span<const std::int16_t> PersistenceHistory::trace(std::size_t age) const {
    if (age >= kept_) {
        return {};
    }
    // Adding depth_ first keeps the unsigned subtraction from going below zero: with depth 4,
    // next_ 1 and age 2, the slot is (1 + 4 - 1 - 2) % 4 = 2. The returned span views the ring
    // itself, so later adds can overwrite it.
    const std::size_t slot = (next_ + depth_ - 1 - age) % depth_;
    return {ring_.data() + slot * length_, length_};
}

std::uint32_t PersistenceHistory::hits(std::size_t sample, int count) const {
    if (!unlimited() || sample >= length_ || count < 0 || count >= PERSISTENCE_COUNTS) {
        return 0;
    }
    return hit_map_[sample * PERSISTENCE_COUNTS + static_cast<std::size_t>(count)];
}

} // namespace analysis
