// The system's file operations on Windows (system_files.h). Handles are indexes into a small
// table of open files; text files turn every line feed into carriage return
// and line feed on the way to the disk. Paths are UTF-8 and cross into the
// system as UTF-16.
#include "platform/ui/file_ops.h"
#include "platform/ui/system_files.h"

#include "platform/win32/utf8_paths.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t MAX_OPEN_FILES = 20;

struct TableFile {
    // INVALID_HANDLE_VALUE marks a free slot; lookup and free_slot both rely on it.
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool text = false;
    // Decides whether close_file flushes. It is set by truncating, creating or writing at least
    // one byte, so an append handle that wrote nothing closes without a flush.
    bool changed = false;
};

std::array<TableFile, MAX_OPEN_FILES>& table() {
    static std::array<TableFile, MAX_OPEN_FILES> files;
    return files;
}

// Gives null for a number outside the table and for a slot already closed. Slots are reused, so an
// old number may later name another file.
TableFile* lookup(int16_t handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= MAX_OPEN_FILES) {
        return nullptr;
    }
    TableFile& f = table()[static_cast<std::size_t>(handle)];
    return f.handle != INVALID_HANDLE_VALUE ? &f : nullptr;
}

// Returns the lowest free slot, or MAX_OPEN_FILES when all are taken; callers must test for that
// before indexing.
std::size_t free_slot() {
    auto& files = table();
    std::size_t slot = 0;
    while (slot < MAX_OPEN_FILES && files[slot].handle != INVALID_HANDLE_VALUE) {
        ++slot;
    }
    return slot;
}

std::size_t write_fully(HANDLE h, const char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        // A write that succeeds with 0 bytes also ends the loop, which would otherwise never
        // finish. The caller learns of a failure only from a result below `count`.
        if (!WriteFile(h, bytes + done, static_cast<DWORD>(count - done), &n, nullptr) || n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

// Takes over the open handle: it is either stored in the table or closed here, so callers must not
// close it after a -1.
int16_t keep(HANDLE h, int16_t type, bool changed) {
    const std::size_t slot = free_slot();
    if (slot == MAX_OPEN_FILES) {
        CloseHandle(h);
        return -1;
    }
    table()[slot] = TableFile{h, type == FILE_TYPE_TEXT, changed};
    return static_cast<int16_t>(slot);
}

// Other opens of the same file may read, write, rename or delete it while a handle from here is
// still open.
constexpr DWORD SHARED = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool valid_type(int16_t type) {
    return type == FILE_TYPE_TEXT || type == FILE_TYPE_BINARY;
}

} // namespace

namespace system_files {

int16_t open_file(const char* path, int16_t access_mode, int16_t write_action, int16_t type) {
    // The table is checked before the file is touched, so a full table neither creates a file nor
    // cuts an existing one.
    if (path == nullptr || access_mode != FILE_ACCESS_WRITE_ONLY ||
        (write_action != FILE_ACTION_TRUNCATE && write_action != FILE_ACTION_APPEND) ||
        !valid_type(type) || free_slot() == MAX_OPEN_FILES) {
        return -1;
    }
    const std::wstring name = win32::widen(path);
    const bool truncate = write_action == FILE_ACTION_TRUNCATE;
    // Append access without general write access makes the system put each write at the end of the
    // file, so no seek is needed.
    const DWORD access = truncate ? GENERIC_WRITE : FILE_APPEND_DATA | SYNCHRONIZE;
    HANDLE h = name.empty() ? INVALID_HANDLE_VALUE
                            : CreateFileW(name.c_str(), access, SHARED, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    // OPEN_ALWAYS keeps existing contents. The new handle stands at position 0, so setting the end
    // of file there cuts the length to 0.
    if (truncate && !SetEndOfFile(h)) {
        CloseHandle(h);
        return -1;
    }
    return keep(h, type, truncate);
}

int16_t open_new_file(char* path_template, int16_t type) {
    constexpr std::size_t RANDOM = 6;
    const std::size_t length = path_template != nullptr ? std::strlen(path_template) : 0;
    if (length < RANDOM || std::strcmp(path_template + length - RANDOM, "XXXXXX") != 0 ||
        !valid_type(type) || free_slot() == MAX_OPEN_FILES) {
        return -1;
    }
    static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once, on the first call that gets this far; later calls continue the same sequence
    // and so try different names.
    static std::mt19937_64 generator{std::random_device{}() ^ GetTickCount64() ^
                                     (static_cast<uint64_t>(GetCurrentProcessId()) << 32)};
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        for (std::size_t i = length - RANDOM; i < length; ++i) {
            // The - 1 leaves out the terminating zero, so the index runs from 0 to 35. The
            // template is overwritten even if every attempt fails, so it must end in the six X
            // again before another call.
            path_template[i] = CHARS[generator() % (sizeof CHARS - 1)];
        }
        // CREATE_NEW: a name that is taken, by anything, is never opened.
        HANDLE h = CreateFileW(win32::widen(path_template).c_str(), GENERIC_WRITE, SHARED, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            return keep(h, type, true);
        }
        // Only a taken name is worth another try. Other errors, such as a missing folder, would
        // come back with each new name.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    return -1;
}

int16_t write_file(int16_t handle, const char* bytes, int16_t count) {
    TableFile* f = lookup(handle);
    if (f == nullptr || bytes == nullptr || count < 0) {
        return -1;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    // Set before writing, so that a write that fails part way is still flushed on close.
    f->changed = f->changed || n != 0;
    if (!f->text) {
        const std::size_t done = write_fully(f->handle, bytes, n);
        return done == 0 && n != 0 ? int16_t{-1} : static_cast<int16_t>(done);
    }
    // Line by line, so that a short write still tells how many of the
    // caller's bytes reached the file.
    int16_t callers = 0;
    std::size_t start = 0;
    // For "a\nb" the passes write "a", CR LF and "b": 4 bytes reach the disk and 3 are counted. A
    // line feed counts only when both bytes of its pair were written.
    while (start < n) {
        const void* lf = std::memchr(bytes + start, '\n', n - start);
        const std::size_t end = lf != nullptr ? static_cast<const char*>(lf) - bytes : n;
        const std::size_t plain = end - start;
        const std::size_t done = write_fully(f->handle, bytes + start, plain);
        callers = static_cast<int16_t>(callers + done);
        if (done != plain) {
            break;
        }
        if (end < n) {
            if (write_fully(f->handle, "\r\n", 2) != 2) {
                break;
            }
            ++callers;
        }
        // Steps over the line feed. After a last piece without one, start becomes n + 1 and the
        // loop ends.
        start = end + 1;
    }
    return callers == 0 && n != 0 ? int16_t{-1} : callers;
}

int16_t close_file(int16_t handle) {
    TableFile* f = lookup(handle);
    if (f == nullptr) {
        return -1;
    }
    // The data must be on the disk before a caller replaces an old file by it.
    const bool flushed = !f->changed || FlushFileBuffers(f->handle) ||
                         GetLastError() == ERROR_INVALID_HANDLE ||
                         GetLastError() == ERROR_INVALID_FUNCTION;
    // The handle is closed even when the flush failed, and the slot is then emptied whatever the
    // outcome, so a failed close must not be repeated.
    const bool closed = CloseHandle(f->handle) != FALSE;
    *f = TableFile{};
    return flushed && closed ? int16_t{0} : int16_t{-1};
}

int16_t rename_file(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) {
        return -1;
    }
    // Write-through makes the call wait until the move is on the disk. Copying is not allowed by
    // the flags, so a move to another volume fails.
    return MoveFileExW(win32::widen(from).c_str(), win32::widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? int16_t{0}
               : int16_t{-1};
}

int16_t remove_file(const char* path) {
    return path != nullptr && DeleteFileW(win32::widen(path).c_str()) ? int16_t{0} : int16_t{-1};
}

int16_t truncate_file(const char* path, int64_t length) {
    if (path == nullptr || length < 0) {
        return -1;
    }
    // OPEN_EXISTING makes a missing file a failure instead of creating it. The handle is closed
    // here and never enters the table.
    HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE, SHARED, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    LARGE_INTEGER at{};
    at.QuadPart = length;
    // A length beyond the present end makes the file longer rather than failing.
    const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok ? int16_t{0} : int16_t{-1};
}

int16_t path_exists(const char* path) {
    // The attributes are those of a link itself, not of its target, so a dangling link counts as
    // existing.
    return path != nullptr &&
                   GetFileAttributesW(win32::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES
               ? int16_t{1}
               : int16_t{0};
}

int16_t is_regular_file(const char* path) {
    if (path == nullptr) {
        return 0;
    }
    const DWORD a = GetFileAttributesW(win32::widen(path).c_str());
    // Symbolic links are reparse points, so they are ruled out here along with folders and
    // devices.
    constexpr DWORD NOT_REGULAR =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return a != INVALID_FILE_ATTRIBUTES && (a & NOT_REGULAR) == 0 ? int16_t{1} : int16_t{0};
}

// Links on Windows (reparse points) are the system's to follow: the bytes
// written to a path go where the system sends them.
int16_t link_end(const char* path, std::string& out) {
    if (path == nullptr) {
        return -1;
    }
    // Success does not mean that anything exists at the path.
    out = path;
    return 0;
}

} // namespace system_files
