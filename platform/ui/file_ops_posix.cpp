// The POSIX file operations behind the toolkit's file_ops.h.
//
// Handles are indexes into a small table of open files. Text files turn every
// line feed into carriage return and line feed on the way to the disk.
#include "platform/ui/file_ops.h"
#include "platform/ui/posix_files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t MAX_OPEN_FILES = 20;

struct OpenFile {
    int fd = -1;
    bool text = false;
    bool changed = false; // truncated or written through this handle
};

std::array<OpenFile, MAX_OPEN_FILES>& table() {
    static std::array<OpenFile, MAX_OPEN_FILES> files;
    return files;
}

OpenFile* lookup(int16_t handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= MAX_OPEN_FILES) {
        return nullptr;
    }
    OpenFile& f = table()[static_cast<std::size_t>(handle)];
    return f.fd >= 0 ? &f : nullptr;
}

// Writes all bytes unless the system refuses; returns how many reached the file.
std::size_t write_fully(int fd, const char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

namespace posix_files {

int16_t open_file(const char* path, int16_t access_mode, int16_t write_action, int16_t type) {
    if (path == nullptr || access_mode != FILE_ACCESS_WRITE_ONLY ||
        (write_action != FILE_ACTION_TRUNCATE && write_action != FILE_ACTION_APPEND) ||
        (type != FILE_TYPE_TEXT && type != FILE_TYPE_BINARY)) {
        return -1;
    }
    auto& files = table();
    std::size_t slot = 0;
    while (slot < MAX_OPEN_FILES && files[slot].fd >= 0) {
        ++slot;
    }
    if (slot == MAX_OPEN_FILES) {
        return -1;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC |
                      (write_action == FILE_ACTION_TRUNCATE ? O_TRUNC : O_APPEND);
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) {
        return -1;
    }
    files[slot] = OpenFile{fd, type == FILE_TYPE_TEXT, write_action == FILE_ACTION_TRUNCATE};
    return static_cast<int16_t>(slot);
}

int16_t write_file(int16_t handle, const char* bytes, int16_t count) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || bytes == nullptr || count < 0) {
        return -1;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    f->changed = f->changed || n != 0;
    if (!f->text) {
        const std::size_t done = write_fully(f->fd, bytes, n);
        return done == 0 && n != 0 ? int16_t{-1} : static_cast<int16_t>(done);
    }
    std::string out;
    out.reserve(n + n / 8 + 2);
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\n') {
            out.push_back('\r');
        }
        out.push_back(bytes[i]);
    }
    const std::size_t done = write_fully(f->fd, out.data(), out.size());
    if (done == out.size()) {
        return count;
    }
    if (done == 0 && n != 0) {
        return -1;
    }
    // Count the caller's bytes that reached the file; an inserted carriage
    // return without its line feed does not count that line feed.
    int16_t callers = 0;
    for (std::size_t k = 0; k < done; ++k) {
        if (out[k] != '\r' || k + 1 >= out.size() || out[k + 1] != '\n') {
            ++callers;
        }
    }
    return callers;
}

int16_t close_file(int16_t handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr) {
        return -1;
    }
    // The data must be on the disk before a caller replaces an old file by it.
    // Devices and pipes cannot be synced; that is no failure. A handle that
    // changed nothing (the safe writer's probe of its target) has nothing to
    // sync, and syncing it would cost each recorded waveform a disk flush.
    const bool synced = !f->changed || ::fsync(f->fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const bool closed = ::close(f->fd) == 0;
    *f = OpenFile{};
    return synced && closed ? int16_t{0} : int16_t{-1};
}

int16_t rename_file(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) {
        return -1;
    }
    return std::rename(from, to) == 0 ? int16_t{0} : int16_t{-1};
}

int16_t remove_file(const char* path) {
    if (path == nullptr) {
        return -1;
    }
    return ::unlink(path) == 0 ? int16_t{0} : int16_t{-1};
}

int16_t truncate_file(const char* path, int64_t length) {
    if (path == nullptr || length < 0) {
        return -1;
    }
    return ::truncate(path, static_cast<off_t>(length)) == 0 ? int16_t{0} : int16_t{-1};
}

int16_t path_exists(const char* path) {
    struct stat st {};
    return path != nullptr && ::lstat(path, &st) == 0 ? int16_t{1} : int16_t{0};
}

} // namespace posix_files
