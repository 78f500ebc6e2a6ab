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
            if (scope_link_gone(link)) {
                // The caller takes the cut-short reply as the end of the line;
                // no later exchange shows the loss again.
                link.loss_shown = true;
            } else {
                mark_out_of_step(link); // the rest may still come
            }
        } else {
            uint8_t block[SCOPE_STATUS_SIZE];
            for (uint8_t& b : block) {
                b = static_cast<uint8_t>(com_read_byte(link.serial_port) & 0xFF);
            }
            store_status_block(link.scope_status, block);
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
