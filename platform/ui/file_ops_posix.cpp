// The POSIX file operations behind the toolkit's file_ops.h.
//
// Handles are indexes into a small table of open files. Text files turn every
// line feed into carriage return and line feed on the way to the disk.
#include "platform/ui/file_ops.h"
#include "platform/ui/system_files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// A free slot of the table, or MAX_OPEN_FILES.
std::size_t free_slot() {
    auto& files = table();
    std::size_t slot = 0;
    while (slot < MAX_OPEN_FILES && files[slot].fd >= 0) {
        ++slot;
    }
    return slot;
}

// Opens without waiting: a pipe nobody reads, or a device that waits for a
// line, refuses the open instead of blocking it. Writes then block as usual.
int open_without_waiting(const char* path, int flags) {
    const int fd = ::open(path, flags | O_NONBLOCK, 0666);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

// Characters for new names, drawn from a generator seeded once per process
// with the time and the process number: names differ between processes and
// between calls.
char name_character() {
    static constexpr char CHARS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t state = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
               (static_cast<uint64_t>(::getpid()) << 40);
    }();
    // splitmix64
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return CHARS[z % (sizeof CHARS - 1)];
}

// Links followed before a chain counts as a loop, as the kernel counts.
constexpr int MAX_LINKS = 40;

} // namespace

namespace system_files {

int16_t open_file(const char* path, int16_t access_mode, int16_t write_action, int16_t type) {
    if (path == nullptr || access_mode != FILE_ACCESS_WRITE_ONLY ||
        (write_action != FILE_ACTION_TRUNCATE && write_action != FILE_ACTION_APPEND) ||
        (type != FILE_TYPE_TEXT && type != FILE_TYPE_BINARY)) {
        return -1;
    }
    const std::size_t slot = free_slot();
    if (slot == MAX_OPEN_FILES) {
        return -1;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC |
                      (write_action == FILE_ACTION_TRUNCATE ? O_TRUNC : O_APPEND);
    const int fd = open_without_waiting(path, flags);
    if (fd < 0) {
        return -1;
    }
    table()[slot] = OpenFile{fd, type == FILE_TYPE_TEXT, write_action == FILE_ACTION_TRUNCATE};
    return static_cast<int16_t>(slot);
}

int16_t open_new_file(char* path_template, int16_t type) {
    constexpr std::size_t RANDOM = 6;
    const std::size_t length = path_template != nullptr ? std::strlen(path_template) : 0;
    if (length < RANDOM || std::strcmp(path_template + length - RANDOM, "XXXXXX") != 0 ||
        (type != FILE_TYPE_TEXT && type != FILE_TYPE_BINARY)) {
        return -1;
    }
    const std::size_t slot = free_slot();
    if (slot == MAX_OPEN_FILES) {
        return -1;
    }
    // O_EXCL: a name that is taken, by anything, is never opened.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        for (std::size_t i = length - RANDOM; i < length; ++i) {
            path_template[i] = name_character();
        }
        const int fd = ::open(path_template, flags, 0666);
        if (fd >= 0) {
            // The new file counts as changed: its creation is synced on close.
            table()[slot] = OpenFile{fd, type == FILE_TYPE_TEXT, true};
            return static_cast<int16_t>(slot);
        }
        if (errno != EEXIST && errno != EINTR) {
            break;
        }
    }
    return -1;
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

int16_t is_regular_file(const char* path) {
    struct stat st {};
    return path != nullptr && ::lstat(path, &st) == 0 && S_ISREG(st.st_mode) ? int16_t{1}
                                                                             : int16_t{0};
}

int16_t link_end(const char* path, std::string& out) {
    if (path == nullptr) {
        return -1;
    }
    std::string at = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // Not a link, or nothing there yet: the bytes go here.
            out = std::move(at);
            return 0;
        }
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) {
            return -1; // unreadable, or changed while it was read
        }
        to.resize(static_cast<std::size_t>(n));
        // A relative link is relative to the folder that holds it.
        const std::size_t slash = at.find_last_of('/');
        at = to.front() == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
    }
    return -1;
}

} // namespace system_files
