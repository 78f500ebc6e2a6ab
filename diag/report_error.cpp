/*
 * Turns an error report into a text in the shared message_buffer, shows it, and then asks the user
 * how to go on. The kind selects which composer fills the buffer; only toolkit errors can be
 * fatal. A fatal error offers to leave the program, any other offers to set the break flag. The
 * flag is set to 1 here but never cleared.
 */
#include "diag/report_error.h"

#include "diag/error_texts.h"
#include "diag/format_text.h"
#include "diag/shared_state.h"
#include "platform/process_exit.h"
#include "platform/ui/ui.h"

namespace {

constexpr int FATAL_EXIT_STATUS = -1;

// Composes the text of a toolkit status; true when the status is fatal.
bool compose_toolkit(int16_t code, int16_t line) {
    const ToolkitErrorText* row = find_toolkit_error(code);
    // An unlisted code leaves message_buffer as it was and counts as not fatal.
    if (row == nullptr) {
        return false;
    }
    if (row->with_line) {
        format_text(message_buffer, sizeof message_buffer, "%s%i", row->text, line);
    } else {
        // The text goes in as an argument, since format_text refuses certain characters in the
        // format itself.
        format_text(message_buffer, sizeof message_buffer, "%s", row->text);
    }
    return row->fatal;
}

void compose_serial_library(int16_t code, int16_t port) {
    const SerialErrorText* row = find_serial_error(code);
    if (row == nullptr) {
        return;
    }
    if (row->with_port) {
        format_text(message_buffer, sizeof message_buffer, "%s%i%s", SERIAL_PORT_TEXT_HEAD, port,
                    row->text);
    } else {
        format_text(message_buffer, sizeof message_buffer, "%s", row->text);
    }
}

// One popup per set bit, lowest first, then the summary is composed.
void compose_serial_status(int16_t word) {
    // For word 0x0011, bits 0 and 4 each get a popup and the summary ends in "0x11".
    const auto bits = static_cast<uint16_t>(word);
    for (int bit = 0; bit < SERIAL_STATUS_BITS; ++bit) {
        if ((bits >> bit) & 1U) {
            ui_message(serial_status_bit_text(bit));
        }
    }
    format_text(message_buffer, sizeof message_buffer, "%s%x", SERIAL_STATUS_SUMMARY_HEAD, word);
}

} // namespace

int16_t report_error(int16_t kind, int16_t code, int16_t line, int16_t& comm_break_flag,
                     int16_t port) {
    bool fatal = false;
    switch (kind) {
    case REPORT_TOOLKIT:
        fatal = compose_toolkit(code, line);
        break;
    case REPORT_SERIAL_LIBRARY:
        compose_serial_library(code, port);
        break;
    case REPORT_SERIAL_STATUS:
        compose_serial_status(code);
        break;
    default:
        break; // nothing composed: the previous text is shown again
    }
    ui_message(message_buffer); // a failing popup is no reason to stop here

    if (fatal) {
        // Declining to exit sets the flag without a further question.
        if (ui_confirm("Unrecoverable error ! Exit programme ?") != 0) {
            platform_exit(FATAL_EXIT_STATUS);
        }
        ui_message("Communication BREAK flag is set !");
        comm_break_flag = 1;
        return 1;
    }
    const int16_t answer = ui_confirm("Set communication BREAK flag ?");
    if (answer == 0) {
        return 0;
    }
    comm_break_flag = 1;
    // The answer is passed on as it came, so callers should test for nonzero.
    return answer;
}
