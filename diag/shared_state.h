#pragma once
// The program's shared state: single global instances that live for the whole
// run. Each is written only by the subsystems named beside it.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t MESSAGE_BUFFER_SIZE = 72; // 71 characters and the NUL
inline constexpr std::size_t SAVE_PATH_SIZE = 80;      // 79 characters and the NUL

// Every composed message and data-file line is built here (format_text).
extern char message_buffer[MESSAGE_BUFFER_SIZE];

// The path chosen in the file selection, opened by the data-file writer.
extern char save_path[SAVE_PATH_SIZE];

// The program's serial port at start (the scope link holds the port in use).
inline constexpr int16_t SCOPE_PORT = 2;

// Puts every field back to its start value (empty texts).
void reset_shared_state();
