/*
 * Exchanges command bytes with the instrument: send_command sends one and checks its echo, and
 * read_status then fetches the reply block. ScopeLink carries the state between exchanges. A
 * failure that may leave bytes on the way sets out_of_step, which makes the next command wait for
 * a quiet line, while loss_shown makes commands on a gone line fail silently.
 */
#include "scope/command.h"

#include "scope/link_io.h"

#include <optional>

namespace {

ClockTime now() {
    return serial_clock().now();
}

} // namespace

void mark_out_of_step(ScopeLink& link, std::optional<ClockTime> quiet_since) {
    link.out_of_step = true;
    link.quiet_since = quiet_since.value_or(now());
}

void note_short_reply(ScopeLink& link) {
    if (scope_link_gone(link)) {
        // The line going away cut it short: the caller takes it as the end
        // of the line, and no later exchange shows the loss again.
        link.loss_shown = true;
    } else {
        mark_out_of_step(link); // the rest may still come
    }
}

void take_status_block(ScopeLink& link) {
    uint8_t block[SCOPE_STATUS_SIZE];
    // The block size is not checked here; read_status calls this only once at least 22 bytes are
    // waiting.
    for (uint8_t& b : block) {
        b = static_cast<uint8_t>(com_read_byte(link.serial_port) & 0xFF);
    }
    store_status_block(link.scope_status, block);
}

void end_exchange(ScopeLink& link) {
    if (com_input_length(link.serial_port) != 0) {
        com_flush_input(link.serial_port);
        // Bytes found here show that the line was active after quiet_since was set. Without the
        // new time, the next command could skip its wait too early.
        if (link.out_of_step) {
            link.quiet_since = now();
        }
    }
}

int16_t bring_line_into_step(ScopeLink& link) {
    // Cleared before the outcome is known, so it stays clear on a 0 result too; send_command
    // ignores that result and sends anyway.
    link.out_of_step = false;
    constexpr auto quiet =
        std::chrono::duration_cast<ClockTime>(std::chrono::duration<double>(LINE_QUIET_S));
    if (com_input_length(link.serial_port) == 0 && now() - link.quiet_since >= quiet) {
        return 1;
    }
    for (int16_t waits = 0; waits < RESYNC_MAX_WAITS; ++waits) {
        if (scope_link_gone(link)) {
            return 0;
        }
        // Emptying the queue before the delay means that any byte found afterwards arrived during
        // that interval, so the line was not quiet.
        com_flush_input(link.serial_port);
        delay_seconds(LINE_QUIET_S);
        if (com_input_length(link.serial_port) == 0) {
            return 1;
        }
    }
    com_flush_input(link.serial_port);
    return 0;
}

int16_t send_command(ScopeLink& link, int16_t cmd) {
    if (link_loss_shown(link)) {
        return 0;
    }
    if (link.out_of_step) {
        bring_line_into_step(link);
    }
    // Stale bytes never count as an echo.
    if (com_input_length(link.serial_port) != 0) {
        com_flush_input(link.serial_port);
    }
    // Taken before the write, so that after a missing echo the whole poll time, about 20 * 0.056 =
    // 1.12 s, counts as quiet for the next command.
    const ClockTime sent_at = now();
    com_write_byte(link.serial_port, cmd);

    int32_t waiting = 0;
    int16_t polls_left = POLL_COUNT;
    while (waiting == 0 && polls_left != 0) {
        waiting = com_input_length(link.serial_port);
        if (waiting == 0) {
            if (scope_link_gone(link)) {
                break; // no echo can come any more
            }
            delay_seconds(POLL_DELAY_S);
            --polls_left;
        }
    }
    if (waiting == 0) {
        format_text(link.message_buffer, sizeof link.message_buffer, "%s%i%s", "Command ", cmd,
                    ": no Echo!");
        link.user.message(link.message_buffer);
        // Set only after the message above, which is the one popup for this loss; later commands
        // then return at the top.
        link.loss_shown = scope_link_gone(link);
        // A late echo, and whatever the instrument answers after it, belongs
        // to this exchange.
        if (!link.loss_shown) {
            mark_out_of_step(link, sent_at); // nothing has come since the queue was emptied
        }
        return 0;
    }

    const int16_t echo = com_read_byte(link.serial_port);
    if (echo == cmd) {
        return 1; // further waiting bytes are the next exchange's to flush
    }
    // Marked before the question, so the time the user takes to answer counts towards the quiet
    // period.
    mark_out_of_step(link);
    // `waiting` was taken before the echo was read, so the number in the second text includes that
    // byte.
    if (waiting == 1) {
        format_text(link.message_buffer, sizeof link.message_buffer, "%s%i%s%i%s",
                    "Echo error: ", cmd, " returns ", echo, ". Continue?");
    } else {
        format_text(link.message_buffer, sizeof link.message_buffer, "%s%i%s%i%s",
                    "Echo error: ", cmd, " returned ", waiting, " bytes! Continue?");
    }
    if (link.user.question(link.message_buffer) == 1) {
        return static_cast<int16_t>(-echo);
    }
    return -1;
}

int16_t read_status(ScopeLink& link) {
    const int16_t r = send_command(link, CMD_STATUS_REQUEST);
    int16_t count = 0;
    if (r != 0) {
        // The reply gets this single interval to arrive; unlike the echo, it is not polled for.
        delay_seconds(POLL_DELAY_S);
        const int32_t n = com_input_length(link.serial_port);
        if (n < static_cast<int32_t>(SCOPE_STATUS_SIZE)) {
            format_text(link.message_buffer, sizeof link.message_buffer, "%s%i%s",
                        "Status request returned ", n, " bytes.");
            link.user.message(link.message_buffer);
            count = static_cast<int16_t>(n);
            note_short_reply(link);
        } else {
            take_status_block(link);
            count = static_cast<int16_t>(SCOPE_STATUS_SIZE);
            if (com_input_length(link.serial_port) > 0) {
                mark_out_of_step(link); // a longer reply than the block
            }
        }
    }
    // Runs after every outcome, and after any marking, so leftover bytes are dropped and the quiet
    // time restarts if there were some.
    end_exchange(link);
    return count;
}
