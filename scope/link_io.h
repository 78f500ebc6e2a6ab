#pragma once
// What the scope link needs from the diagnostics and the toolkit, in one
// place: the error reporter's kinds and the two popups.

#include "diag/format_text.h"
#include "diag/shared_state.h"
#include "platform/ui/ui.h"

#if __has_include("diag/report_error.h")
#include "diag/report_error.h"
#else
int16_t report_error(int16_t kind, int16_t code, int16_t line);
inline constexpr int16_t REPORT_SERIAL_LIBRARY = 2;
inline constexpr int16_t REPORT_SERIAL_STATUS = 3;
#endif
