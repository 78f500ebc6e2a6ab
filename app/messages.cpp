#include "app/handlers.h"
#include "diag/format_text.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"

void show_message(const char* text) {
    format_text(message_buffer, sizeof message_buffer, "%s", text);
    ui_message(message_buffer);
}

int16_t ask_question(const char* text) {
    format_text(message_buffer, sizeof message_buffer, "%s", text);
    return ui_confirm(message_buffer);
}

LinkUser toolkit_link_user(int16_t& comm_break_flag) {
    LinkUser user;
    user.message = [](const char* text) { ui_message(text); };
    user.question = [](const char* text) { return ui_confirm(text); };
    user.report = [&comm_break_flag](int16_t kind, int16_t code, int16_t port) {
        report_error(kind, code, -1, comm_break_flag, port);
    };
    return user;
}
