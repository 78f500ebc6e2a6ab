#pragma once
// The scope link's way to the user in the program: the toolkit's popups and
// the error reporter.

#include <cstdint>

#include "scope/scope_link.h"

// Messages and questions go to ui_message and ui_confirm; the link's
// serial-library codes and line events go to report_error, whose break
// request sets `comm_break_flag` (which must outlive the user).
LinkUser toolkit_link_user(int16_t& comm_break_flag);
