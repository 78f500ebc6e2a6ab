/*
 * Opens and closes the instrument's serial link and tracks whether its line is gone. Both ends of
 * the link's life clear the failure flags, so no loss carries over to another port.
 */
#include "scope/scope_link.h"

#include "platform/serial/com.h"
#include "scope/serial_link.h"

int16_t open_scope_link(ScopeLink& link, int16_t port) {
    // Must be set before setup_serial_link, which takes the port from the link.
    link.serial_port = port;
    link.scope_status = ScopeStatus{};
    link.loss_shown = false;
    link.out_of_step = false;
    return setup_serial_link(link, SCOPE_BAUD, SCOPE_INPUT_QUEUE_SIZE);
}

void close_scope_link(ScopeLink& link) {
    com_close(link.serial_port);
    link.loss_shown = false;
    link.out_of_step = false;
}

bool scope_link_gone(const ScopeLink& link) {
    return com_line_gone(link.serial_port) != 0;
}

bool link_loss_shown(ScopeLink& link) {
    if (!scope_link_gone(link)) {
        link.loss_shown = false; // the flag belongs to that loss only
    }
    return link.loss_shown;
}
