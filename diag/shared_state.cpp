/*
 * Defines the two zero-filled text buffers and the reset that clears every byte of both.
 */
#include "diag/shared_state.h"

#include <cstring>

char message_buffer[MESSAGE_BUFFER_SIZE] = {};
char save_path[SAVE_PATH_SIZE] = {};

void reset_shared_state() {
    std::memset(message_buffer, 0, sizeof message_buffer);
    std::memset(save_path, 0, sizeof save_path);
}
