#pragma once
// What the scope link needs from the diagnostics and the toolkit, in one
// place: text composition, the error reporter and the two popups.

#include "diag/format_text.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "platform/ui/ui.h"
