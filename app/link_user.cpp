/*
 * Routes the link's messages and questions to popups and its reports to report_error; the report
 * callback keeps a reference to the flag.
 */
#include "app/link_user.h"

#include "diag/report_error.h"
#include "platform/ui/ui.h"

LinkUser toolkit_link_user(int16_t& comm_break_flag) {
    LinkUser user;
    user.message = [](const char* text) { ui_message(text); };
    user.question = [](const char* text) { return ui_confirm(text); };
    user.report = [&comm_break_flag](int16_t kind, int16_t code, int16_t port) {
        report_error(kind, code, -1, comm_break_flag, port);
    };
    return user;
}
