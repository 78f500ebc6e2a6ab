#pragma once
// The link's user in tests: the toolkit double records the link's messages
// and questions in order with every other popup and answers the questions
// from its queue; reports go to the error reporter, on `comm_break_flag`.

#include "diag/report_error.h"
#include "platform/ui/ui.h"
#include "scope/scope_link.h"

inline LinkUser popup_link_user(int16_t& comm_break_flag) {
    LinkUser user;
    user.message = [](const char* text) { ui_message(text); };
    user.question = [](const char* text) { return ui_confirm(text); };
    user.report = [&comm_break_flag](int16_t kind, int16_t code, int16_t port) {
        report_error(kind, code, -1, comm_break_flag, port);
    };
    return user;
}
