#pragma once
// The instrument link: one object per serial line to the instrument, holding
// everything the byte protocol keeps between exchanges. The program owns one
// in MainState; switching to another port is closing it and opening it again
// on that port.

#include <cstdint>
#include <functional>

#include "diag/shared_state.h"
#include "platform/serial/clock.h"
#include "scope/scope_status.h"

// How the link reaches the user. The link never shows anything itself: the
// program connects these to its popups and its error reporter, tests to a
// recorder. Each must be set before the link is used.
struct LinkUser {
    // Shows a text and returns when the user has seen it.
    std::function<void(const char* text)> message;
    // Asks a yes/no question: 1 yes, 0 no, negative when it could not be asked.
    std::function<int16_t(const char* text)> question;
    // Hands a serial-library code (REPORT_SERIAL_LIBRARY) or the line event
    // word (REPORT_SERIAL_STATUS) on the link's port to the error reporter.
    std::function<void(int16_t kind, int16_t code, int16_t port)> report;
};

struct ScopeLink {
    // The port every operation of this link passes to the serial library.
    int16_t serial_port = SCOPE_PORT;
    // The latest complete status block; zero until one arrives.
    ScopeStatus scope_status{};
    // Set when a failed exchange has shown the loss of the line: from then on
    // every exchange fails silently. A line that is there again clears it.
    bool loss_shown = false;
    // Set when an exchange failed in a way that can leave bytes of it still
    // coming (no echo, wrong echo, a short or long reply): the next command
    // first waits for the line to go quiet, so that a late reply is never
    // taken for the next one's.
    bool out_of_step = false;
    // Since when the input queue of an out-of-step line has been empty with
    // nothing arriving; a line quiet that long already needs no wait.
    ClockTime quiet_since{};
    // The texts of the link's own messages are composed here.
    char message_buffer[MESSAGE_BUFFER_SIZE] = {};
    LinkUser user;
};

// Opens the link on `port` at the instrument's line settings
// (setup_serial_link), forgetting what the link knew of an earlier line.
// The result is setup_serial_link's.
int16_t open_scope_link(ScopeLink& link, int16_t port);

// Closes the link's port; its status block is kept until the next open.
void close_scope_link(ScopeLink& link);

// Whether the link's line has gone away for good (com_line_gone).
bool scope_link_gone(const ScopeLink& link);

// Whether the loss of the line has been shown to the user by a failed
// exchange: from then on every exchange fails silently.
bool link_loss_shown(ScopeLink& link);
