#pragma once
// The toolkit's file operations, used by the data-file writer.
//
// Two libraries implement this header: dravik_file_ops (the system's files:
// POSIX or Win32) and dravik_ui_double (the same operations with scripted
// failures, for tests).

#include <cstdint>
#include <string>

inline constexpr int16_t FILE_ACCESS_WRITE_ONLY = 2;
inline constexpr int16_t FILE_ACTION_TRUNCATE = 0; // an existing file is cut to length 0
inline constexpr int16_t FILE_ACTION_APPEND = 1;   // contents kept, writes go to the end
inline constexpr int16_t FILE_TYPE_TEXT = 1;   // every line feed written reaches the disk as CR LF
inline constexpr int16_t FILE_TYPE_BINARY = 0; // bytes reach the disk unchanged

// A handle of 0 or more, or -1 when the file cannot be opened. Access mode 2
// is write only, the file is created when missing (read and write permission).
int16_t file_open(const char* path, int16_t access_mode, int16_t write_action, int16_t type);

// Creates a new, empty file and opens it as file_open does (write only, read
// and write permission, `type`). `path_template` ends in "XXXXXX", which is
// replaced in place by characters that make a name nothing in its folder
// has yet. Whatever already has a name is never opened and no symbolic link
// is followed, so a pipe or device under some name cannot block it. A handle,
// or -1 with nothing created.
int16_t file_open_new(char* path_template, int16_t type);

// Writes `count` bytes of the caller's; returns the number of the caller's
// bytes written (inserted carriage returns not counted). Anything other than
// `count` is a failure.
int16_t file_write(int16_t handle, const char* bytes, int16_t count);

// -1 on failure, another value on success. The handle is released either way.
int16_t file_close(int16_t handle);

// Replaces `to` by `from` in one step (the old `to`, if any, is gone only when
// this succeeds). 0 on success, -1 on failure.
int16_t file_rename(const char* from, const char* to);

// Deletes the file. 0 on success, -1 on failure (also when it does not exist).
int16_t file_remove(const char* path);

// Cuts the file to `length` bytes. 0 on success, -1 on failure.
int16_t file_truncate(const char* path, int64_t length);

// 1 when the path names something (a dangling link included), 0 when it names
// nothing or cannot be looked at.
int16_t file_exists(const char* path);

// 1 when the path names a regular file (a symbolic link is not followed), 0
// otherwise.
int16_t file_is_regular(const char* path);

// Where bytes written to `path` end up: `path` itself, or, when it is a
// symbolic link, the end of its chain of links, which need not exist yet (a
// dangling link). 0 with `out` set, or -1 when the chain cannot be followed
// (a loop, an unreadable link).
int16_t file_link_end(const char* path, std::string& out);
