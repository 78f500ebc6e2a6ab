#pragma once
// The system's file operations behind file_ops.h (file_ops_posix.cpp or
// file_ops_win32.cpp), under names of their own so that the toolkit double
// runs the same operations beneath its scripted failures. Contracts as in
// file_ops.h.

#include <cstdint>
#include <string>

namespace system_files {

int16_t open_file(const char* path, int16_t access_mode, int16_t write_action, int16_t type);
int16_t open_new_file(char* path_template, int16_t type);
int16_t write_file(int16_t handle, const char* bytes, int16_t count);
int16_t close_file(int16_t handle);
int16_t rename_file(const char* from, const char* to);
int16_t remove_file(const char* path);
int16_t truncate_file(const char* path, int64_t length);
int16_t path_exists(const char* path);
int16_t is_regular_file(const char* path);
int16_t link_end(const char* path, std::string& out);

} // namespace system_files
