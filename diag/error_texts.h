#pragma once
// The message tables of the error reporter, as data.

#include <cstdint>
#include <span>

// A toolkit status (or a range of them) and its text. Texts that end in
// "at line " are followed by the line number.
struct ToolkitErrorText {
    int16_t first = 0; // the range's codes, first >= last (codes are negative)
    int16_t last = 0;
    const char* text = "";
    bool fatal = false;
    bool with_line = false;
};

// A serial-library error code and its text. Texts with the port are composed
// as "RS-232 port " + port + text.
struct SerialErrorText {
    int16_t code = 0;
    const char* text = "";
    bool with_port = false;
};

inline constexpr const char* SERIAL_PORT_TEXT_HEAD = "RS-232 port ";
inline constexpr const char* SERIAL_STATUS_SUMMARY_HEAD = "RS232 status :  0x";
inline constexpr int SERIAL_STATUS_BITS = 16;

std::span<const ToolkitErrorText> toolkit_error_texts();
std::span<const SerialErrorText> serial_error_texts();

// nullptr for a code the tables do not list.
const ToolkitErrorText* find_toolkit_error(int16_t code);
const SerialErrorText* find_serial_error(int16_t code);

// The text of line event word bit 0 to 15.
const char* serial_status_bit_text(int bit);
