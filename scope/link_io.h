#pragma once
// What the scope link's operations need in one place: the link object, text
// composition and the serial library.

#include "diag/format_text.h"
#include "platform/serial/com.h"
#include "scope/scope_link.h"
