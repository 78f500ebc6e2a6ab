#pragma once
// Numbers with SI prefixes for readouts: "1.000 kHz", "-480 mV", "33.3 µs".

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace analysis {

// How the micro prefix is written: UTF-8 for terminals and files, the single
// Latin-1 byte 0xB5 for the toolkit's fonts (which hold Latin-1 glyphs), or
// "u" where the micro sign cannot be shown.
enum class MicroSign { utf8, latin1, ascii };

// The micro sign's code in Latin-1, as the toolkit's fonts hold it.
inline constexpr unsigned char LATIN1_MICRO_SIGN = 0xB5;

// The prefix of 10^exponent for exponents -12, -9, ... 12 ("" for 0 and for
// any other exponent).
std::string_view si_prefix(int exponent, MicroSign micro);

// `value` rounded to `significant_digits` (1..9) significant digits, with the
// prefix (p to T) that puts the integral part in 1..999; a rounding carry
// moves to the next prefix (999.96 mV at four digits is "1.000 V"). Zero
// is "0.000" and so on at the requested digits, without prefix. No value or
// a number that is not finite gives "---"; magnitudes beyond the prefixes
// are written in exponent form ("1.000e-15 V").
std::string format_si(std::optional<double> value, std::string_view unit, int significant_digits,
                      MicroSign micro);

// The longest text format_si gives before its unit: sign, nine digits in
// exponent form, a three-digit exponent and the blank ("-1.23456789e-308 ").
inline constexpr std::size_t SI_NUMBER_LENGTH = 17;

// The same text written into `out` with its terminating zero, allocating
// nothing; a buffer shorter than SI_NUMBER_LENGTH + the unit's length + 1
// gets the text cut. Returns the length written (without the zero).
std::size_t format_si(std::span<char> out, std::optional<double> value, std::string_view unit,
                      int significant_digits, MicroSign micro);

// A measured value written with no digit finer than the record resolves:
// `value` rounded to the decade at or below `resolution` (0.0033 resolves
// to millivolts), then at most `max_digits` significant digits. A value that
// rounds to zero is written as zero at that decade ("0 mV", "0.00 V"). A
// resolution that is not a positive finite number limits nothing beyond
// `max_digits`. Allocates nothing, as format_si into a buffer.
std::size_t format_resolved(std::span<char> out, std::optional<double> value, std::string_view unit,
                            int max_digits, double resolution, MicroSign micro);

// Appends `value` with ten significant digits in the shortest general form
// ("3e-07", not "3.0000000000000004e-07"), '.' as the decimal separator
// whatever the locale: the numbers of the CSV files.
void append_csv_number(std::string& out, double value);

// Four significant digits; UTF-8 micro sign, or "u" with `ascii_only`.
std::string format_si(std::optional<double> value, std::string_view unit, bool ascii_only = false);

} // namespace analysis
