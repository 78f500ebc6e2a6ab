#pragma once
// The single error reporter: shows the text of a toolkit status, a serial
// library error code or the serial line's event word, then asks one yes/no
// question.
//
// A fatal toolkit status (-1, -2, -12, -15) asks whether to end the program;
// any answer but "No" ends the process with status -1 through platform_exit.
// "No" shows "Communication BREAK flag is set !", sets `comm_break_flag` and
// gives 1. Every other report asks "Set communication BREAK flag ?": "No"
// gives 0 and leaves the flag as it was; otherwise the flag is set and the
// answer is returned (1, or the negative status of a popup that could not be
// shown). A code the tables do not list composes nothing: message_buffer is
// shown as the previous composition left it. message_buffer keeps the
// composed text after the call. `port` is the serial port a serial-library
// code is about (its texts name it).

#include <cstdint>

#include "diag/shared_state.h"

inline constexpr int16_t REPORT_TOOLKIT = 1;        // a negative toolkit status
inline constexpr int16_t REPORT_SERIAL_LIBRARY = 2; // com_last_error
inline constexpr int16_t REPORT_SERIAL_STATUS = 3;  // the line event word of com_status

int16_t report_error(int16_t kind, int16_t code, int16_t line, int16_t& comm_break_flag,
                     int16_t port = SCOPE_PORT);
