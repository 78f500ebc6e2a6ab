#pragma once
// Text composition with the four specifiers the program uses: "%s" (text),
// "%i" (signed 16-bit decimal), "%x" (16-bit unsigned lower-case hexadecimal)
// and "%f" (64-bit real, fixed or exponent form). Every other character of
// the format is copied unchanged.
//
// The target receives the text and a NUL, never more than `target_size`
// bytes: a text that does not fit is cut so that it and its NUL fit.
//
// Result: the number of specifiers converted. -1, with the target untouched,
// for a malformed call: an unknown specifier (also "%%" and a lone "%" at the
// end), one of the characters "<", ">", "[", "]" in the format, an argument
// count that differs from the specifier count, an argument of the wrong kind
// ("%s" takes a text, "%i" and "%x" an integer, "%f" a real or an integer),
// a null text, a null target or format, or a target size of 0.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

// One argument of format_text, tagged with its kind.
struct FormatArg {
    enum class Kind : uint8_t { text, integer, real };

    Kind kind = Kind::text;
    const char* text = nullptr;
    int64_t integer = 0;
    double real = 0.0;

    FormatArg(const char* t) : kind(Kind::text), text(t) {}
    template <std::integral T>
    FormatArg(T i) : kind(Kind::integer), integer(static_cast<int64_t>(i)) {}
    template <std::floating_point T>
    FormatArg(T r) : kind(Kind::real), real(static_cast<double>(r)) {}
};

int16_t format_text_args(char* target, std::size_t target_size, const char* format,
                         std::span<const FormatArg> args);

template <typename... Args>
int16_t format_text(char* target, std::size_t target_size, const char* format,
                    const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return format_text_args(target, target_size, format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return format_text_args(target, target_size, format, list);
    }
}

// Longest output of one "%f" conversion: the fixed form of -1e20 (sign, 21
// integer digits, point, six decimals).
inline constexpr std::size_t FORMAT_REAL_MAX_LENGTH = 29;

// Writes the "%f" form of `value` into `out` (at least FORMAT_REAL_MAX_LENGTH
// bytes, no NUL appended); returns the length.
std::size_t format_real(double value, char* out);
