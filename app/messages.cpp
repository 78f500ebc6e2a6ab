/*
 * Puts each text into the shared message_buffer before its popup, replacing the previous message;
 * the "%s" format keeps percent signs in the text literal.
 */
#include "app/handlers.h"
#include "diag/format_text.h"
#include "diag/shared_state.h"

void show_message(const char* text) {
    format_text(message_buffer, sizeof message_buffer, "%s", text);
    ui_message(message_buffer);
}

int16_t ask_question(const char* text) {
    format_text(message_buffer, sizeof message_buffer, "%s", text);
    return ui_confirm(message_buffer);
}

int16_t ask_question_or_save(const char* text) {
    format_text(message_buffer, sizeof message_buffer, "%s", text);
    return ui_confirm_or_save(message_buffer);
}
