#pragma once
// How a text entry field shows its value and which texts it takes. Pure
// functions of the field's body, so the rules are tested apart from input.

#include <string>
#include <string_view>

#include "uir/model.h"

namespace ui {

// The text of `value` formatted by the field's format and digits, before
// the length rule: integers "%d" "%X" "%o" "%u" "%c" (16-bit types as
// 16-bit numbers), reals "%.*f" or "%.*e"; reals take the exponent form also
// at a magnitude of at least 1000000 and when greater than 0 and at most
// 0.000001; with 16 digits trailing zeros after the point go; the exponent
// loses its leading zeros (1.5e+5, 2.0e-12). Text fields show their text.
std::string format_entry_text(const uir::EntryBody& body, const uir::Value& value);

// The text as the field shows it: a text longer than max_length becomes
// max_length "#" characters; an empty field (entry_flags bit 4) shows "".
std::string shown_entry_text(const uir::EntryBody& body);

// Parses a text for the field. True when the text is valid: it parses as
// the data type, fits the data type and lies within minimum and maximum
// (each unless switched off by entry_flags bits 1 and 2); an empty text is
// valid only when bit 3 allows it (`empty` is then set). On success `out`
// holds the value.
bool parse_entry_text(const uir::EntryBody& body, std::string_view text, uir::Value& out,
                      bool& empty);

// Whether a number lies within the field's data type and bounds.
bool entry_number_allowed(const uir::EntryBody& body, double number);

// Rounds a number for an integer data type (ties away from zero); reals as
// they are.
double entry_store_number(uint16_t data_type, double number);

bool is_integer_type(uint16_t data_type);

} // namespace ui
