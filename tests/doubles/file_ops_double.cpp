// File operations of the toolkit double: the system's real operations, with
// their calls recorded and failures on request.
#include "platform/ui/file_ops.h"
#include "platform/ui/system_files.h"
#include "tests/doubles/ui_double.h"
#include "tests/doubles/ui_double_internal.h"

#include <set>

namespace {

// A fault planned for the write numbered `at`. One plan is held at a time: a later fail_write_at
// or short_write_at replaces it.
struct WriteFault {
    bool active = false;
    int at = 0;
    bool shorten = false; // write part of the bytes instead of failing
    int16_t value = -1;   // the result of a failing write, or the bytes missing
};

// Each counter goes up before it is compared with its fail_..._at number, so 1 means the first
// call and the initial 0 matches no call.
struct FileState {
    std::set<int16_t> open;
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

} // namespace

namespace ui_double {

// Closes what a test left open with the system's own close: file_close would erase from the set
// while this loop walks it. The new state also drops planned faults.
void internal::reset_files() {
    for (int16_t handle : state().open) {
        system_files::close_file(handle);
    }
    state() = FileState{};
}

// `n` counts from the last reset, not from this call: after two opens, 3 fails the next one.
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
    // The failed open is already recorded, but does not reach the system, so it creates or
    // truncates no file.
    if (static_cast<int>(s.open_calls.size()) == s.fail_open_at) {
        return -1;
    }
    const int16_t handle = system_files::open_file(path, access_mode, write_action, type);
    if (handle >= 0) {
        s.open.insert(handle);
    }
    return handle;
}

// Recorded as an open of the new, empty file it creates, so that the
// counting of opens (and their failures) takes it in as one.
int16_t file_open_new(char* path_template, int16_t type) {
    FileState& s = state();
    s.open_calls.push_back({path_template != nullptr ? path_template : "", FILE_ACCESS_WRITE_ONLY,
                            FILE_ACTION_TRUNCATE, type});
    if (static_cast<int>(s.open_calls.size()) == s.fail_open_at) {
        return -1;
    }
    const int16_t handle = system_files::open_new_file(path_template, type);
    if (handle >= 0) {
        s.open.insert(handle);
        s.open_calls.back().path = path_template; // the name it was given
    }
    return handle;
}

int16_t file_write(int16_t handle, const char* bytes, int16_t count) {
    FileState& s = state();
    ++s.writes;
    const WriteFault& fault = s.write_fault;
    // The fault needs a handle opened here and still open. Write number `at` on another handle
    // uses the number up, and the fault does not fire later.
    if (fault.active && fault.at == s.writes && s.open.count(handle) != 0) {
        if (!fault.shorten) {
            return fault.value;
        }
        // With 3 bytes missing, a write of 10 writes 7; a write of 3 or fewer writes none.
        const int16_t part = count > fault.value ? static_cast<int16_t>(count - fault.value) : 0;
        return system_files::write_file(handle, bytes, part);
    }
    return system_files::write_file(handle, bytes, count);
}

int16_t file_close(int16_t handle) {
    FileState& s = state();
    ++s.closes;
    // Forgotten before the close, so open_files() drops it whatever the close returns.
    s.open.erase(handle);
    const int16_t closed = system_files::close_file(handle);
    // The real close has run even when a failure is reported, so a test of that failure leaves no
    // handle behind.
    return s.closes == s.fail_close_at ? int16_t{-1} : closed;
}

int16_t file_rename(const char* from, const char* to) {
    FileState& s = state();
    ++s.renames;
    // A failed rename leaves both paths untouched.
    if (s.renames == s.fail_rename_at) {
        return -1;
    }
    return system_files::rename_file(from, to);
}

int16_t file_remove(const char* path) {
    return system_files::remove_file(path);
}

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
