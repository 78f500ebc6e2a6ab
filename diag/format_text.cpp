#include "diag/format_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Significant digits taken from a real before rounding to the printed places.
constexpr int EXPANSION_DIGITS = 16;
constexpr int FIXED_DECIMALS = 6;
constexpr int EXPONENT_DECIMALS = 6;

// The decimal expansion of a finite, non-negative real: `digits` (16, as
// numbers 0..9) with the first at place 10^exponent.
struct Expansion {
    std::array<uint8_t, EXPANSION_DIGITS> digits = {};
    int exponent = 0;
};

Expansion expand(double magnitude) {
    // Scientific with 15 decimals gives exactly 16 significant digits,
    // correctly rounded from the binary value and independent of the locale.
    char text[40] = {};
    const auto res = std::to_chars(text, text + sizeof text - 1, magnitude,
                                   std::chars_format::scientific, EXPANSION_DIGITS - 1);
    *res.ptr = '\0';
    Expansion e;
    int n = 0;
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && n < EXPANSION_DIGITS) {
            e.digits[static_cast<std::size_t>(n++)] = static_cast<uint8_t>(*p - '0');
        }
    }
    if (*p == 'e') {
        std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, e.exponent);
    }
    return e;
}

// Rounds half up at `count` digits: adds one to digits[count - 1] when
// digits[count] >= 5, carrying left. Returns true when the carry left the
// first digit (the digits then read 1 followed by zeros).
template <std::size_t N> bool round_half_up(std::array<uint8_t, N>& digits, std::size_t count) {
    if (count >= N || digits[count] < 5) {
        return false;
    }
    for (std::size_t i = count; i-- > 0;) {
        if (digits[i] < 9) {
            ++digits[i];
            return false;
        }
        digits[i] = 0;
    }
    return true;
}

// Copies `decimals` digits after a point, dropping trailing zeros but one.
std::size_t put_decimals(char* out, const uint8_t* digits, std::size_t decimals) {
    std::size_t keep = decimals;
    while (keep > 1 && digits[keep - 1] == 0) {
        --keep;
    }
    out[0] = '.';
    for (std::size_t i = 0; i < keep; ++i) {
        out[1 + i] = static_cast<char>('0' + digits[i]);
    }
    return 1 + keep;
}

std::size_t put_fixed(const Expansion& e, char* out) {
    // Places from max(exponent, 0) down to 10^-7; the last one decides rounding.
    const int top = e.exponent > 0 ? e.exponent : 0;
    const int places = top + 1 + FIXED_DECIMALS + 1;
    std::array<uint8_t, 21 + FIXED_DECIMALS + 1> d = {};
    for (int k = 0; k < places; ++k) {
        const int i = e.exponent - (top - k); // index into the expansion
        d[static_cast<std::size_t>(k)] =
            (i >= 0 && i < EXPANSION_DIGITS) ? e.digits[static_cast<std::size_t>(i)] : 0;
    }
    const std::size_t printed = static_cast<std::size_t>(places - 1);
    std::size_t n = 0;
    if (round_half_up(d, printed)) {
        out[n++] = '1';
    }
    const std::size_t integer_digits = static_cast<std::size_t>(top + 1);
    for (std::size_t k = 0; k < integer_digits; ++k) {
        out[n++] = static_cast<char>('0' + d[k]);
    }
    return n + put_decimals(out + n, d.data() + integer_digits, FIXED_DECIMALS);
}

std::size_t put_exponent(const Expansion& e, char* out) {
    std::array<uint8_t, EXPANSION_DIGITS> d = e.digits;
    int exponent = e.exponent;
    if (round_half_up(d, 1 + EXPONENT_DECIMALS)) {
        d[0] = 1;
        ++exponent;
    }
    std::size_t n = 0;
    out[n++] = static_cast<char>('0' + d[0]);
    n += put_decimals(out + n, d.data() + 1, EXPONENT_DECIMALS);
    out[n++] = 'e';
    out[n++] = exponent < 0 ? '-' : '+';
    const int a = exponent < 0 ? -exponent : exponent;
    out[n++] = static_cast<char>('0' + a / 100 % 10);
    out[n++] = static_cast<char>('0' + a / 10 % 10);
    out[n++] = static_cast<char>('0' + a % 10);
    return n;
}

std::size_t put_text(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

// Appends to the target, dropping what does not fit before the NUL.
class Sink {
  public:
    Sink(char* target, std::size_t size) : target_(target), room_(size - 1) {}

    void put(const char* bytes, std::size_t count) {
        const std::size_t take = count < room_ - used_ ? count : room_ - used_;
        std::memcpy(target_ + used_, bytes, take);
        used_ += take;
    }
    void put(char c) { put(&c, 1); }
    void finish() { target_[used_] = '\0'; }

  private:
    char* target_;
    std::size_t room_;
    std::size_t used_ = 0;
};

bool is_reserved(char c) {
    return c == '<' || c == '>' || c == '[' || c == ']';
}

bool accepts(char specifier, const FormatArg& arg) {
    switch (specifier) {
    case 's':
        return arg.kind == FormatArg::Kind::text && arg.text != nullptr;
    case 'i':
    case 'x':
        return arg.kind == FormatArg::Kind::integer;
    case 'f':
        return arg.kind == FormatArg::Kind::real || arg.kind == FormatArg::Kind::integer;
    default:
        return false;
    }
}

// Checks the whole call before anything is written; returns the number of
// specifiers or -1.
int check(const char* format, std::span<const FormatArg> args) {
    std::size_t used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (is_reserved(*p)) {
            return -1;
        }
        if (*p != '%') {
            continue;
        }
        ++p;
        if (used >= args.size() || !accepts(*p, args[used])) {
            return -1; // also an unknown specifier and a "%" at the end
        }
        ++used;
    }
    return used == args.size() ? static_cast<int>(used) : -1;
}

} // namespace

std::size_t format_real(double value, char* out) {
    std::size_t n = 0;
    if (std::isnan(value)) {
        return put_text(out, "nan");
    }
    if (value < 0) { // -0.0 is not negative and prints as "0.0"
        out[n++] = '-';
    }
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        return n + put_text(out + n, "inf");
    }
    const Expansion e = expand(magnitude);
    const bool exponent_form = magnitude != 0.0 && (magnitude > 1e20 || magnitude < 1e-4);
    return n + (exponent_form ? put_exponent(e, out + n) : put_fixed(e, out + n));
}

int16_t format_text_args(char* target, std::size_t target_size, const char* format,
                         std::span<const FormatArg> args) {
    if (target == nullptr || target_size == 0 || format == nullptr) {
        return -1;
    }
    const int count = check(format, args);
    if (count < 0) {
        return -1;
    }
    Sink sink(target, target_size);
    std::size_t next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        const FormatArg& arg = args[next++];
        char piece[FORMAT_REAL_MAX_LENGTH] = {};
        switch (*++p) {
        case 's':
            sink.put(arg.text, std::strlen(arg.text));
            break;
        case 'i': {
            const auto res =
                std::to_chars(piece, piece + sizeof piece, static_cast<int16_t>(arg.integer));
            sink.put(piece, static_cast<std::size_t>(res.ptr - piece));
            break;
        }
        case 'x': {
            const auto res =
                std::to_chars(piece, piece + sizeof piece, static_cast<uint16_t>(arg.integer), 16);
            sink.put(piece, static_cast<std::size_t>(res.ptr - piece));
            break;
        }
        default: { // 'f', checked above
            const double v =
                arg.kind == FormatArg::Kind::real ? arg.real : static_cast<double>(arg.integer);
            sink.put(piece, format_real(v, piece));
            break;
        }
        }
    }
    sink.finish();
    return static_cast<int16_t>(count);
}
