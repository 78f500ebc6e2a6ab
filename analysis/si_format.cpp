#include "analysis/si_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace analysis {

namespace {

constexpr int MIN_DIGITS = 1;
constexpr int MAX_DIGITS = 9;
constexpr int LOWEST_PREFIX_EXPONENT = -12;
constexpr int HIGHEST_PREFIX_EXPONENT = 12;
constexpr std::string_view NO_VALUE = "---";

// Appends to a caller's buffer, keeping room for the terminating zero and
// dropping what does not fit.
class TextWriter {
  public:
    explicit TextWriter(std::span<char> out) : out_(out) {}
    void put(char c) {
        if (length_ + 1 < out_.size()) {
            out_[length_++] = c;
        }
    }
    void put(std::string_view text) {
        for (char c : text) {
            put(c);
        }
    }
    void repeat(char c, int count) {
        for (int i = 0; i < count; ++i) {
            put(c);
        }
    }
    std::size_t finish() {
        if (!out_.empty()) {
            out_[length_] = '\0';
        }
        return length_;
    }

  private:
    std::span<char> out_;
    std::size_t length_ = 0;
};

std::size_t finish_with_unit(TextWriter& out, std::string_view prefix, std::string_view unit) {
    if (!prefix.empty() || !unit.empty()) {
        out.put(' ');
        out.put(prefix);
        out.put(unit);
    }
    return out.finish();
}

} // namespace

void append_csv_number(std::string& out, double value) {
    constexpr int CSV_DIGITS = 10; // more than the data file's reals carry
    // Ten digits with sign, point and exponent stay under 20 characters, so the buffer is large
    // enough. to_chars writes no terminating zero, hence the append up to r.ptr.
    char text[32];
    const auto r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, CSV_DIGITS);
    out.append(text, r.ptr);
}

std::string_view si_prefix(int exponent, MicroSign micro) {
    switch (exponent) {
    case -12:
        return "p";
    case -9:
        return "n";
    case -6:
        return micro == MicroSign::utf8 ? "\xC2\xB5" : (micro == MicroSign::latin1 ? "\xB5" : "u");
    case -3:
        return "m";
    case 3:
        return "k";
    case 6:
        return "M";
    case 9:
        return "G";
    case 12:
        return "T";
    default:
        return "";
    }
}

std::size_t format_si(std::span<char> out_buffer, std::optional<double> value,
                      std::string_view unit, int significant_digits, MicroSign micro) {
    TextWriter out(out_buffer);
    if (!value || !std::isfinite(*value)) {
        out.put(NO_VALUE);
        return out.finish();
    }
    const int digits = std::clamp(significant_digits, MIN_DIGITS, MAX_DIGITS);
    // The C library rounds correctly, carries included: "9.9996e-01" at four
    // digits is "1.000e+00". Its digits and exponent are then regrouped.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(*value));
    char mantissa[MAX_DIGITS];
    std::size_t mantissa_length = 0;
    const char* p = buf;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && mantissa_length < sizeof mantissa) {
            mantissa[mantissa_length++] = *p;
        }
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    if (*value < 0.0) {
        out.put('-');
    }
    if (*value == 0.0) {
        out.put('0');
        if (digits > 1) {
            out.put('.');
            out.repeat('0', digits - 1);
        }
        return finish_with_unit(out, "", unit);
    }
    // Floor division: the prefix's exponent is a multiple of three at or
    // below the number's.
    const int group = exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
    if (group < LOWEST_PREFIX_EXPONENT || group > HIGHEST_PREFIX_EXPONENT) {
        out.put(buf); // still the exponent form of the magnitude
        return finish_with_unit(out, "", unit);
    }
    const std::size_t whole = static_cast<std::size_t>(exponent - group) + 1; // 1..3 digits
    const std::string_view digits_text(mantissa, mantissa_length);
    out.put(digits_text.substr(0, whole));
    if (mantissa_length < whole) {
        out.repeat('0', static_cast<int>(whole - mantissa_length));
    } else if (mantissa_length > whole) {
        out.put('.');
        out.put(digits_text.substr(whole));
    }
    return finish_with_unit(out, si_prefix(group, micro), unit);
}

namespace {

// The decimal exponent of a positive finite number, as printf rounds it (so
// that 0.001 is 10^-3 even where its binary value lies just below).
int decade_of(double positive) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", positive);
    const char* e = std::strchr(buf, 'e');
    return e != nullptr ? std::atoi(e + 1) : 0;
}

int digit_count(long long n) {
    int d = 1;
    for (; n >= 10; n /= 10) {
        ++d;
    }
    return d;
}

} // namespace

std::size_t format_resolved(std::span<char> out_buffer, std::optional<double> value,
                            std::string_view unit, int max_digits, double resolution,
                            MicroSign micro) {
    if (!value || !std::isfinite(*value) || !std::isfinite(resolution) || resolution <= 0.0) {
        return format_si(out_buffer, value, unit, max_digits, micro);
    }
    const int quantum = decade_of(resolution);
    const double steps = std::nearbyint(std::fabs(*value) / std::pow(10.0, quantum));
    if (steps == 0.0) {
        // Zero at the quantum's decade: the prefix at or above it, with as
        // many decimals as reach down to the quantum.
        TextWriter out(out_buffer);
        const int group = quantum >= 0 ? (quantum + 2) / 3 * 3 : -(-quantum / 3 * 3);
        const int bounded = std::clamp(group, LOWEST_PREFIX_EXPONENT, HIGHEST_PREFIX_EXPONENT);
        out.put('0');
        if (bounded > quantum) {
            out.put('.');
            out.repeat('0', bounded - quantum);
        }
        return finish_with_unit(out, si_prefix(bounded, micro), unit);
    }
    constexpr double MOST_STEPS = 1e15; // beyond every digit count asked for
    const int resolved =
        steps < MOST_STEPS ? digit_count(static_cast<long long>(steps)) : MAX_DIGITS;
    const double rounded = std::copysign(steps * std::pow(10.0, quantum), *value);
    return format_si(out_buffer, rounded, unit, std::min(max_digits, resolved), micro);
}

std::string format_si(std::optional<double> value, std::string_view unit, int significant_digits,
                      MicroSign micro) {
    std::string text(SI_NUMBER_LENGTH + unit.size() + 1, '\0');
    text.resize(format_si(text, value, unit, significant_digits, micro));
    return text;
}

std::string format_si(std::optional<double> value, std::string_view unit, bool ascii_only) {
    constexpr int DEFAULT_DIGITS = 4;
    return format_si(value, unit, DEFAULT_DIGITS, ascii_only ? MicroSign::ascii : MicroSign::utf8);
}

} // namespace analysis
