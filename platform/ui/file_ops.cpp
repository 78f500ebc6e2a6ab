// The toolkit's file operations are the system's ones.
#include "platform/ui/file_ops.h"

#include "platform/ui/system_files.h"

// Nothing is checked here; system_files refuses bad arguments with -1. The handle is an index into
// its table of open files, so it means something only to file_write and file_close.
int16_t file_open(const char* path, int16_t access_mode, int16_t write_action, int16_t type) {
    return system_files::open_file(path, access_mode, write_action, type);
}

int16_t file_open_new(char* path_template, int16_t type) {
    return system_files::open_new_file(path_template, type);
}

// A short count is passed on as it is, so the caller must compare the result with `count`.
int16_t file_write(int16_t handle, const char* bytes, int16_t count) {
    return system_files::write_file(handle, bytes, count);
}

int16_t file_close(int16_t handle) {
    return system_files::close_file(handle);
}

int16_t file_rename(const char* from, const char* to) {
    return system_files::rename_file(from, to);
}

int16_t file_remove(const char* path) {
    return system_files::remove_file(path);
}

// Works on a path, so it takes no place in the table of open files.
int16_t file_truncate(const char* path, int64_t length) {
    return system_files::truncate_file(path, length);
}

int16_t file_exists(const char* path) {
    return system_files::path_exists(path);
}

int16_t file_is_regular(const char* path) {
    return system_files::is_regular_file(path);
}

int16_t file_link_end(const char* path, std::string& out) {
    return system_files::link_end(path, out);
}
