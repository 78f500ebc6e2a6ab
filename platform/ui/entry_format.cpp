/*
 * Turns an entry field's value into text and typed text back into a value, following the data
 * type, format, digits and flags in the field's body. Showing formats the number, tidies its zeros
 * and then applies the length rule. Parsing runs the other way: length, emptiness, conversion,
 * then the type's range and the field's bounds. No state is kept between calls, and a refused text
 * leaves the caller's value untouched.
 */
#include "platform/ui/entry_format.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ui {

namespace {

std::string printf_string(const char* fmt, auto... args) {
    char buf[400];
    // snprintf returns the length the whole text would have had, so the count is clamped to the
    // 399 characters that are really in the buffer.
    int n = std::snprintf(buf, sizeof buf, fmt, args...);
    if (n < 0) {
        return {};
    }
    return std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

// "1.500000e+005" style exponents become "1.5e+5" style: the exponent keeps
// only its significant digits.
std::string trim_exponent(std::string s) {
    size_t e = s.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= s.size()) {
        return s;
    }
    size_t digits = e + 1;
    if (s[digits] == '+' || s[digits] == '-') {
        ++digits;
    }
    size_t first = digits;
    // Stops before the last character, so an exponent of zero keeps one digit: "e+00" becomes
    // "e+0". The sign was stepped over and stays.
    while (first + 1 < s.size() && s[first] == '0') {
        ++first;
    }
    s.erase(digits, first - digits);
    return s;
}

// Trailing zeros after the point go; a point left alone goes too.
std::string trim_fraction_zeros(std::string s) {
    size_t point = s.find('.');
    if (point == std::string::npos) {
        return s;
    }
    size_t e = s.find_first_of("eE");
    size_t end = e == std::string::npos ? s.size() : e;
    size_t last = end;
    // Works only between the point and the exponent: "1.2500e+05" becomes "1.25e+05", and "3.000"
    // becomes "3".
    while (last > point + 1 && s[last - 1] == '0') {
        --last;
    }
    if (last == point + 1) {
        last = point;
    }
    s.erase(last, end - last);
    return s;
}

std::string_view trim_blanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) {
        t.remove_prefix(1);
    }
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) {
        t.remove_suffix(1);
    }
    return t;
}

struct TypeRange {
    double low;
    double high;
};

TypeRange type_range(uint16_t data_type) {
    switch (data_type) {
    case uir::VALUE_INT16:
        return {-32768.0, 32767.0};
    case uir::VALUE_INT32:
        return {-2147483648.0, 2147483647.0};
    case uir::VALUE_FLOAT:
        return {-static_cast<double>(std::numeric_limits<float>::max()),
                static_cast<double>(std::numeric_limits<float>::max())};
    // Other types get the whole finite range of a double.
    default:
        return {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    }
}

} // namespace

bool is_integer_type(uint16_t data_type) {
    return data_type == uir::VALUE_INT16 || data_type == uir::VALUE_INT32;
}

// Rounding may step out of the type's range: 32767.6 becomes 32768, which entry_number_allowed
// refuses for a 16-bit field.
double entry_store_number(uint16_t data_type, double number) {
    return is_integer_type(data_type) ? std::round(number) : number;
}

std::string format_entry_text(const uir::EntryBody& body, const uir::Value& value) {
    if (body.data_type == uir::VALUE_STRING) {
        return std::string(uir::text_of(value.text));
    }
    double number = uir::value_as_double(value, body.data_type);
    if (body.data_type == uir::VALUE_INT16 || body.data_type == uir::VALUE_INT32) {
        bool wide = body.data_type == uir::VALUE_INT32;
        auto n = static_cast<int32_t>(number);
        // Narrowing to 16 bits first drops the sign extension: -1 shows as FFFF in a 16-bit field
        // and as FFFFFFFF in a 32-bit one.
        uint32_t u = wide ? static_cast<uint32_t>(n) : static_cast<uint16_t>(n);
        switch (body.format) {
        case 1:
            return printf_string("%X", u);
        case 2:
            return printf_string("%o", u);
        case 3:
            return printf_string("%u", u);
        case 4:
            return std::string(1, static_cast<char>(n & 0xFF));
        default:
            return printf_string("%ld", static_cast<long>(n));
        }
    }
    int digits = body.digits;
    double magnitude = std::fabs(number);
    // Judged on the value before rounding, so 999999.7 with 0 digits stays in the fixed form and
    // shows as 1000000. Zero is kept out of the small-number case and also stays fixed.
    bool exponent =
        body.format == 1 || magnitude >= 1000000.0 || (magnitude > 0 && magnitude <= 0.000001);
    std::string s =
        exponent ? printf_string("%.*e", digits, number) : printf_string("%.*f", digits, number);
    // Only 16 digits trims the fraction: 0.5 shows as "0.5" there, but as "0.500" with 3 digits.
    if (digits == 16) {
        s = trim_fraction_zeros(s);
    }
    return exponent ? trim_exponent(s) : s;
}

std::string shown_entry_text(const uir::EntryBody& body) {
    if (uir::entry_flag(body, uir::ENTRY_EMPTY)) {
        return {};
    }
    std::string s = format_entry_text(body, body.current_value);
    // Counts bytes and applies to text fields too: "123456" with a max_length of 4 shows "####".
    if (s.size() > body.max_length) {
        return std::string(body.max_length, '#');
    }
    return s;
}

bool entry_number_allowed(const uir::EntryBody& body, double number) {
    // Needed first, because a NaN makes every comparison below false and would pass as allowed.
    if (!std::isfinite(number)) {
        return false;
    }
    // The type's range holds even when the flags switch off both bounds. A number equal to a limit
    // is accepted.
    TypeRange range = type_range(body.data_type);
    if (number < range.low || number > range.high) {
        return false;
    }
    if (!uir::entry_flag(body, uir::ENTRY_NO_MINIMUM) &&
        number < uir::value_as_double(body.minimum, body.data_type)) {
        return false;
    }
    if (!uir::entry_flag(body, uir::ENTRY_NO_MAXIMUM) &&
        number > uir::value_as_double(body.maximum, body.data_type)) {
        return false;
    }
    return true;
}

bool parse_entry_text(const uir::EntryBody& body, std::string_view text, uir::Value& out,
                      bool& empty) {
    empty = false;
    // Measured before blanks are trimmed, so leading and trailing blanks count towards the length.
    if (text.size() > body.max_length) {
        return false;
    }
    if (body.data_type == uir::VALUE_STRING) {
        if (text.empty()) {
            if (!uir::entry_flag(body, uir::ENTRY_MAY_BE_EMPTY)) {
                return false;
            }
            empty = true;
        }
        // Text is stored as typed, blanks included; only numbers are trimmed.
        out = uir::Value{};
        out.text = uir::make_text(text);
        return true;
    }
    std::string_view t = trim_blanks(text);
    if (t.empty()) {
        if (!uir::entry_flag(body, uir::ENTRY_MAY_BE_EMPTY)) {
            return false;
        }
        empty = true;
        // An empty number still gives the caller a defined value, the field's default, with
        // `empty` telling the two cases apart.
        out = body.default_value;
        return true;
    }
    std::string s(t);
    double number = 0.0;
    // The conversions set errno on a range error but do not clear it on success, so an old ERANGE
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    if (is_integer_type(body.data_type)) {
        if (body.format == 4) {
            // Looks at the untrimmed text, so "A " is refused. A lone blank was already handled as
            // empty above. The byte is read unsigned, and `end` is set by hand to satisfy the
            // common check below.
            if (text.size() != 1) {
                return false;
            }
            number = static_cast<unsigned char>(text[0]);
            end = s.data() + s.size();
        } else {
            int base = body.format == 1 ? 16 : body.format == 2 ? 8 : 10;
            long long v = std::strtoll(s.c_str(), &end, base);
            // strtoll accepts a minus sign, which the unsigned format must not.
            if (body.format == 3 && s[0] == '-') {
                return false;
            }
            number = static_cast<double>(v);
            // In a 16-bit field hexadecimal FFFF is 65535 and becomes -1, so text from
            // format_entry_text reads back as the same number. 10000 is 65536, stays as it is and
            // fails the range check.
            if (body.format == 1 || body.format == 2 || body.format == 3) {
                // Bit patterns of the type's width read back as signed.
                if (body.data_type == uir::VALUE_INT16 && v >= 0 && v <= 0xFFFF) {
                    number = static_cast<int16_t>(static_cast<uint16_t>(v));
                } else if (body.data_type == uir::VALUE_INT32 && v >= 0 && v <= 0xFFFFFFFFLL) {
                    number = static_cast<int32_t>(static_cast<uint32_t>(v));
                }
            }
        }
    } else {
        number = std::strtod(s.c_str(), &end);
    }
    // The whole text must be used up: "12x" stops at the x, and "1.5" in an integer field stops at
    // the point.
    if (errno == ERANGE || end != s.data() + s.size()) {
        return false;
    }
    if (!entry_number_allowed(body, number)) {
        return false;
    }
    out = uir::make_value(number, body.data_type);
    return true;
}

} // namespace ui
