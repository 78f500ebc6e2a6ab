/*
 * Opens the serial port, configures its time-out and handshakes, and lets it settle before
 * checking its status.
 */
#include "scope/serial_link.h"

#include "platform/serial/com.h"
#include "scope/link_io.h"

int16_t setup_serial_link(int32_t baud, int16_t input_queue_size) {
    com_open(serial_port, baud, 0, 8, 1, input_queue_size, SCOPE_OUTPUT_QUEUE_SIZE, 0, 0);
    const int16_t open_error = com_last_error();
    if (open_error != 0) {
        report_error(REPORT_SERIAL_LIBRARY, open_error, -1);
        // Non-zero, so that the caller reports the library's code as well.
        return open_error;
    }
    com_set_timeout(serial_port, SCOPE_IO_TIMEOUT_S);
    com_set_hardware_handshake(serial_port, 1);
    com_set_xon_xoff(serial_port, 0);
    // The pause precedes the flushes so that bytes arriving while the line settles are discarded
    // too.
    delay_seconds(0.25);
    com_flush_output(serial_port);
    com_flush_input(serial_port);
    delay_seconds(0.1);

    const uint16_t status = com_status(serial_port);
    if (status != 0) {
        report_error(REPORT_SERIAL_STATUS, static_cast<int16_t>(status), -1);
        com_flush_output(serial_port);
        com_flush_input(serial_port);
        delay_seconds(0.1);
    }
    // A word with bit 15 set turns negative here, so callers must test for non-zero, not for
    // positive.
    return static_cast<int16_t>(status);
}
