/*
 * Opens the link's port, applies time-out and handshake settings, empties both queues and checks
 * the line status. A non-zero result is the library's error or the status word, already reported
 * through link.user.
 */
#include "scope/serial_link.h"

#include "diag/report_error.h"
#include "scope/link_io.h"

int16_t setup_serial_link(ScopeLink& link, int32_t baud, int16_t input_queue_size) {
    const int16_t port = link.serial_port;
    com_open(port, baud, 0, 8, 1, input_queue_size, SCOPE_OUTPUT_QUEUE_SIZE, 0, 0);
    const int16_t open_error = com_last_error();
    if (open_error != 0) {
        link.user.report(REPORT_SERIAL_LIBRARY, open_error, port);
        // Non-zero, so that the caller reports the library's code as well.
        return open_error;
    }
    com_set_timeout(port, SCOPE_IO_TIMEOUT_S);
    com_set_hardware_handshake(port, 1);
    com_set_xon_xoff(port, 0);
    delay_seconds(0.25);
    com_flush_output(port);
    com_flush_input(port);
    delay_seconds(0.1);

    const uint16_t status = com_status(port);
    if (status != 0) {
        link.user.report(REPORT_SERIAL_STATUS, static_cast<int16_t>(status), port);
        // The port stays open on this path, unlike after a failed open, and its queues are emptied
        // once more.
        com_flush_output(port);
        com_flush_input(port);
        delay_seconds(0.1);
    }
    return static_cast<int16_t>(status);
}
