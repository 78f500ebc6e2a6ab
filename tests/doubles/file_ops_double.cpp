// File operations of the toolkit double: real files, scripted failures.
#include "platform/ui/file_ops.h"
#include "tests/doubles/ui_double.h"
#include "tests/doubles/ui_double_internal.h"

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

struct OpenFile {
    int fd = -1;
    bool text = false;
};

struct WriteFault {
    bool active = false;
    int at = 0;
    bool shorten = false; // write part of the bytes instead of failing
    int16_t value = -1;   // the result of a failing write, or the bytes missing
};

struct FileState {
    std::map<int16_t, OpenFile> open;
    std::vector<ui_double::FileOpenCall> open_calls;
    int writes = 0;
    int closes = 0;
    int renames = 0;
    int fail_open_at = 0;
    WriteFault write_fault;
    int fail_close_at = 0;
    int fail_rename_at = 0;
};

FileState& state() {
    static FileState s;
    return s;
}

// Writes the caller's first `count` bytes, line feeds of text files as CR LF;
// returns the caller's bytes written.
int16_t put(const OpenFile& f, const char* bytes, int16_t count) {
    int16_t done = 0;
    for (; done < count; ++done) {
        const char c = bytes[done];
        if (f.text && c == '\n' && ::write(f.fd, "\r", 1) != 1) {
            break;
        }
        if (::write(f.fd, &c, 1) != 1) {
            break;
        }
    }
    return done;
}

} // namespace

namespace ui_double {

void internal::reset_files() {
    for (auto& [handle, f] : state().open) {
        ::close(f.fd);
    }
    state() = FileState{};
}

void fail_open_at(int n) {
    state().fail_open_at = n;
}
void fail_write_at(int n, int16_t result) {
    state().write_fault = {true, n, false, result};
}
void short_write_at(int n, int16_t missing) {
    state().write_fault = {true, n, true, missing};
}
void fail_close_at(int n) {
    state().fail_close_at = n;
}
void fail_rename_at(int n) {
    state().fail_rename_at = n;
}

const std::vector<FileOpenCall>& open_calls() {
    return state().open_calls;
}
int write_calls() {
    return state().writes;
}
int close_calls() {
    return state().closes;
}
int open_files() {
    return static_cast<int>(state().open.size());
}

} // namespace ui_double

int16_t file_open(const char* path, int16_t access_mode, int16_t write_action, int16_t type) {
    FileState& s = state();
    s.open_calls.push_back({path != nullptr ? path : "", access_mode, write_action, type});
    if (static_cast<int>(s.open_calls.size()) == s.fail_open_at || path == nullptr ||
        access_mode != FILE_ACCESS_WRITE_ONLY) {
        return -1;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC |
                      (write_action == FILE_ACTION_TRUNCATE ? O_TRUNC : O_APPEND);
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) {
        return -1;
    }
    int16_t handle = 0;
    while (s.open.count(handle) != 0) {
        ++handle;
    }
    s.open[handle] = OpenFile{fd, type == FILE_TYPE_TEXT};
    return handle;
}

int16_t file_write(int16_t handle, const char* bytes, int16_t count) {
    FileState& s = state();
    ++s.writes;
    const auto it = s.open.find(handle);
    if (it == s.open.end() || bytes == nullptr || count < 0) {
        return -1;
    }
    const WriteFault& fault = s.write_fault;
    if (fault.active && fault.at == s.writes) {
        if (!fault.shorten) {
            return fault.value;
        }
        const int16_t part = count > fault.value ? static_cast<int16_t>(count - fault.value) : 0;
        return put(it->second, bytes, part);
    }
    return put(it->second, bytes, count);
}

int16_t file_close(int16_t handle) {
    FileState& s = state();
    ++s.closes;
    const auto it = s.open.find(handle);
    if (it == s.open.end()) {
        return -1;
    }
    const bool closed = ::close(it->second.fd) == 0;
    s.open.erase(it);
    return closed && s.closes != s.fail_close_at ? int16_t{0} : int16_t{-1};
}

int16_t file_rename(const char* from, const char* to) {
    FileState& s = state();
    ++s.renames;
    if (s.renames == s.fail_rename_at || from == nullptr || to == nullptr) {
        return -1;
    }
    return std::rename(from, to) == 0 ? int16_t{0} : int16_t{-1};
}

int16_t file_remove(const char* path) {
    if (path == nullptr) {
        return -1;
    }
    return ::unlink(path) == 0 ? int16_t{0} : int16_t{-1};
}
