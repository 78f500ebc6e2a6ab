#include "scope/waveform.h"

#include "scope/command.h"
#include "scope/link_io.h"

int16_t read_waveform(ScopeLink& link, WaveformBuffer& samples) {
    // Before the flushes below, which would hide what is still coming.
    if (link.out_of_step) {
        bring_line_into_step(link);
    }
    com_flush_input(link.serial_port);
    com_flush_output(link.serial_port);

    int16_t result = 0;
    // A loss already shown is not shown again.
    const bool silent = link_loss_shown(link);
    const int16_t r = send_command(link, CMD_WAVEFORM_REQUEST);
    if (r == 0) {
        // On a gone line send_command's own popup has shown the loss.
        if (!silent && !link.loss_shown) {
            link.user.message("WARNING: No Echo from Scope!");
        }
        result = -1;
    } else {
        // At most 20 polls and 19 delays: none before the first poll, none
        // after the last.
        int32_t waiting = 0;
        int16_t polls_left = POLL_COUNT;
        while (waiting < WAVEFORM_REPLY_SIZE && polls_left != 0) {
            waiting = com_input_length(link.serial_port);
            --polls_left;
            if (waiting < WAVEFORM_REPLY_SIZE && scope_link_gone(link)) {
                break; // the rest of the reply cannot come any more
            }
            if (waiting < WAVEFORM_REPLY_SIZE && polls_left != 0) {
                delay_seconds(POLL_DELAY_S);
            }
        }
        if (waiting < WAVEFORM_REPLY_SIZE) {
            result = static_cast<int16_t>(-waiting);
            note_short_reply(link);
        } else {
            take_status_block(link);
            int32_t n = com_input_length(link.serial_port);
            if (n > static_cast<int32_t>(WAVEFORM_SAMPLES)) {
                n = static_cast<int32_t>(WAVEFORM_SAMPLES);
            }
            for (int32_t i = 0; i < n; ++i) {
                samples[static_cast<std::size_t>(i)] = com_read_byte(link.serial_port);
            }
            result = static_cast<int16_t>(n);
            if (com_input_length(link.serial_port) != 0) {
                mark_out_of_step(link); // a longer reply than the record
            }
        }
    }
    // Bytes beyond the reply, or an incomplete reply, never reach the next
    // exchange.
    end_exchange(link);
    return result;
}
