#pragma once
// Opening and configuring the instrument's serial line at start-up.

#include <cstdint>

#include "scope/scope_link.h"

inline constexpr int32_t SCOPE_BAUD = 19200;
inline constexpr int16_t SCOPE_INPUT_QUEUE_SIZE = 1024;
inline constexpr int32_t SCOPE_OUTPUT_QUEUE_SIZE = 8;
inline constexpr double SCOPE_IO_TIMEOUT_S = 5.0;

// Opens the link's serial_port with `baud` 8N1, the given input queue, RTS/CTS on and
// XON/XOFF off, then leaves the line quiet (both queues flushed, the line
// event word read). 0: open and quiet. Otherwise the non-zero line event word,
// already reported through link.user. When opening fails the failure has
// been reported and the result is the open's com_last_error code (never 0).
int16_t setup_serial_link(ScopeLink& link, int32_t baud, int16_t input_queue_size);
