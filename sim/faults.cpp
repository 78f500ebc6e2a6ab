/*
 * Turns one textual fault description into a setting of a FaultPlan. The text is tried against the
 * known prefixes in turn, and what follows the prefix goes through a strict number parser with the
 * range for that fault. The plan is written only after every number in the text has been accepted.
 * Calls on one plan add up: the per-command faults collect in sets, while the other settings keep
 * the last value given.
 */
#include "sim/faults.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace sim {

namespace {

// The whole text must be one decimal number: from_chars takes no leading space or plus sign, and
// the ptr check refuses a tail, as in "12x".
bool parse_long(std::string_view text, long low, long high, long& out) {
    long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool parse_probability(std::string_view text, double& out) {
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The range is tested in negated form so that NaN, which fails both comparisons, is refused
    // too.
    if (copy.empty() || end != copy.c_str() + copy.size() || !(value >= 0.0 && value <= 1.0)) {
        return false;
    }
    out = value;
    return true;
}

bool starts_with(std::string_view text, std::string_view prefix, std::string_view& rest) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    rest = text.substr(prefix.size());
    return true;
}

constexpr long MAX_COUNT = 1'000'000'000L;

} // namespace

bool add_fault(FaultPlan& plan, std::string_view text) {
    std::string_view rest;
    long n = 0;
    if (starts_with(text, "no-echo@", rest)) {
        if (!parse_long(rest, 1, MAX_COUNT, n)) {
            return false;
        }
        plan.no_echo_at.insert(n);
        return true;
    }
    if (starts_with(text, "wrong-echo@", rest)) {
        const auto eq = rest.find('=');
        // All wrong echoes share one byte: without =B the byte already in the plan stays, and a
        // new =B also applies to command numbers added earlier.
        long byte = plan.wrong_echo_byte;
        if (eq != std::string_view::npos && !parse_long(rest.substr(eq + 1), 0, 255, byte)) {
            return false;
        }
        if (!parse_long(rest.substr(0, eq), 1, MAX_COUNT, n)) {
            return false;
        }
        plan.wrong_echo_at.insert(n);
        plan.wrong_echo_byte = static_cast<int>(byte);
        return true;
    }
    if (starts_with(text, "short-status=", rest)) {
        if (!parse_long(rest, 0, 4096, n)) {
            return false;
        }
        plan.short_status = static_cast<int>(n);
        return true;
    }
    if (starts_with(text, "short-waveform=", rest)) {
        if (!parse_long(rest, 0, 4096, n)) {
            return false;
        }
        plan.short_waveform = static_cast<int>(n);
        return true;
    }
    if (starts_with(text, "silent-after=", rest)) {
        if (!parse_long(rest, 0, MAX_COUNT, n)) {
            return false;
        }
        plan.silent_after = n;
        return true;
    }
    if (starts_with(text, "hangup-after=", rest)) {
        if (!parse_long(rest, 0, MAX_COUNT, n)) {
            return false;
        }
        plan.hangup_after = n;
        return true;
    }
    if (starts_with(text, "noise=", rest)) {
        return parse_probability(rest, plan.noise_probability);
    }
    if (starts_with(text, "chaos=", rest)) {
        // "7,0.2" gives seed 7 and rate 0.2; with no comma, substr up to npos takes the whole text
        // as the seed.
        const auto comma = rest.find(',');
        double rate = 0.05;
        if (comma != std::string_view::npos && !parse_probability(rest.substr(comma + 1), rate)) {
            return false;
        }
        if (!parse_long(rest.substr(0, comma), 0, MAX_COUNT, n)) {
            return false;
        }
        plan.chaos = true;
        plan.chaos_seed = static_cast<std::uint64_t>(n);
        plan.chaos_rate = rate;
        return true;
    }
    return false;
}

} // namespace sim
