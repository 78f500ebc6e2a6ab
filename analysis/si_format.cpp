/*
 * Turns numbers into text in two ways: with SI prefixes for readouts, and in general form for CSV
 * files. For readouts the C library does the rounding once, and the code then works only on the
 * resulting characters: it collects the digits, splits off the exponent and sets the decimal point
 * again where the chosen prefix needs it. No state is kept between calls.
 */
#include "analysis/si_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace analysis {

namespace {

constexpr int MIN_DIGITS = 1;
constexpr int MAX_DIGITS = 9;
constexpr int LOWEST_PREFIX_EXPONENT = -12;
constexpr int HIGHEST_PREFIX_EXPONENT = 12;
constexpr const char* NO_VALUE = "---";

// The space is written only when something follows it, so a plain number with neither prefix nor
// unit has no trailing blank.
void append_unit(std::string& out, std::string_view prefix, std::string_view unit) {
    if (!prefix.empty() || !unit.empty()) {
        out += ' ';
        out += prefix;
        out += unit;
    }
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

std::string format_si(std::optional<double> value, std::string_view unit, int significant_digits,
                      MicroSign micro) {
    if (!value || !std::isfinite(*value)) {
        return NO_VALUE;
    }
    const int digits = std::clamp(significant_digits, MIN_DIGITS, MAX_DIGITS);
    // The C library rounds correctly, carries included: "9.9996e-01" at four
    // digits is "1.000e+00". Its digits and exponent are then regrouped.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(*value));
    std::string mantissa;
    const char* p = buf;
    // Only digits are kept, so the separator is dropped whatever the locale makes it: 12345 at
    // four digits is "1.234e+04" or "1.235e+04" in form, four digits and exponent 4.
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa += *p;
        }
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    std::string out;
    if (*value < 0.0) {
        out += '-';
    }
    // Zero has no magnitude to group. Negative zero lands here too, without a sign, because it is
    // not below 0.0.
    if (*value == 0.0) {
        out += '0';
        if (digits > 1) {
            out += '.';
            out.append(static_cast<std::size_t>(digits - 1), '0');
        }
        append_unit(out, "", unit);
        return out;
    }
    // Floor division: the prefix's exponent is a multiple of three at or
    // below the number's.
    const int group = exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
    if (group < LOWEST_PREFIX_EXPONENT || group > HIGHEST_PREFIX_EXPONENT) {
        out += buf; // still the exponent form of the magnitude
        append_unit(out, "", unit);
        return out;
    }
    // For 3.33e-05 the exponent -5 gives group -6, so two digits stand before the point: 33.3 with
    // the micro prefix.
    const std::size_t whole = static_cast<std::size_t>(exponent - group) + 1; // 1..3 digits
    // Few digits can leave the integral part short: 480 at one digit is "5e+02", and its "5" is
    // filled up to "500".
    if (mantissa.size() < whole) {
        mantissa.append(whole - mantissa.size(), '0');
    }
    out.append(mantissa, 0, whole);
    if (mantissa.size() > whole) {
        out += '.';
        out.append(mantissa, whole, std::string::npos);
    }
    append_unit(out, si_prefix(group, micro), unit);
    return out;
}

std::string format_si(std::optional<double> value, std::string_view unit, bool ascii_only) {
    constexpr int DEFAULT_DIGITS = 4;
    return format_si(value, unit, DEFAULT_DIGITS, ascii_only ? MicroSign::ascii : MicroSign::utf8);
}

} // namespace analysis
