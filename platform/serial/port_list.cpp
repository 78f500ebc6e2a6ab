/*
 * Builds the list of serial devices from what the file system and the kernel's tables show.
 * find_serial_devices first takes one DeviceUse snapshot, then passes each by-id link and each
 * matching tty name to describe, which adds access, holders, group, mode and adapter. Links come
 * first, sorted by name, then the ttys in numeric order, so a device with both kinds of name
 * appears twice. describe_serial_device takes the same path for a single device, with a snapshot
 * of its own.
 */
#include "platform/serial/port_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A device whose name starts otherwise is listed only through a by-id link.
constexpr const char* TTY_PREFIXES[] = {"ttyS", "ttyUSB", "ttyACM"};

// Names come in directory order, so callers sort them; a folder that cannot be opened counts as
// empty.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return names;
    }
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') {
            names.emplace_back(e->d_name);
        }
    }
    closedir(d);
    return names;
}

// The length of the prefix that makes `name` a serial device name
// (a known prefix followed by digits only), or 0.
std::size_t tty_prefix_length(const std::string& name) {
    for (const char* prefix : TTY_PREFIXES) {
        const std::size_t n = std::strlen(prefix);
        // "ttyS" alone is too short and "ttySAC0" has letters after the prefix, so both give 0;
        // "ttyUSB0" gives 6.
        if (name.size() > n && name.compare(0, n, prefix) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(n), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            return n;
        }
    }
    return 0;
}

// ttyS2 before ttyS10.
bool tty_order(const std::string& a, const std::string& b) {
    // Both names must already have passed tty_prefix_length. Prefixes are compared as text first,
    // so ttyACM comes before ttyS and ttyS before ttyUSB; the numbers decide only within one
    // prefix.
    const std::size_t pa = tty_prefix_length(a);
    const std::size_t pb = tty_prefix_length(b);
    if (a.compare(0, pa, b, 0, pb) != 0) {
        return a.compare(0, pa, b, 0, pb) < 0;
    }
    return std::strtoul(a.c_str() + pa, nullptr, 10) < std::strtoul(b.c_str() + pb, nullptr, 10);
}

// The kernel lists a ttyS line for every possible UART; one without hardware
// has type 0 and is left out.
bool uart_absent(const std::string& name) {
    if (name.compare(0, 4, "ttyS") != 0) {
        return false;
    }
    const std::string type_file = "/sys/class/tty/" + name + "/type";
    std::FILE* f = std::fopen(type_file.c_str(), "re");
    if (f == nullptr) {
        // Without a readable type the device stays in the list; only a type that was read as 0
        // removes it.
        return false;
    }
    int type = -1;
    const bool read = std::fscanf(f, "%d", &type) == 1;
    std::fclose(f);
    return read && type == 0;
}

// Identifies a file the way the lock list does: the device number of its file system, in two
// parts, and its inode.
struct FileId {
    unsigned major_number = 0;
    unsigned minor_number = 0;
    unsigned long inode = 0;
    bool operator==(const FileId&) const = default;
};

// The files that hold a lock of another process, from the kernel's lock
// list (lines such as "1: FLOCK  ADVISORY  WRITE 1234 00:05:321 0 EOF",
// the owner's pid before the file): this program's own port is no other
// program's.
std::vector<FileId> locked_files(const std::string& locks_file) {
    std::vector<FileId> ids;
    std::FILE* f = std::fopen(locks_file.c_str(), "re");
    if (f == nullptr) {
        return ids;
    }
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        char* rest_of_line = nullptr;
        const char* previous = "";
        for (char* word = strtok_r(line, " \t\n", &rest_of_line); word != nullptr;
             word = strtok_r(nullptr, " \t\n", &rest_of_line)) {
            FileId id;
            char rest = 0;
            // Major and minor are hexadecimal, the inode decimal: "00:05:321" gives 0, 5 and 321.
            // The trailing %c must not match, so a result of 3 means the whole word had this form;
            // "1:" or "1234" yields only 1.
            if (std::sscanf(word, "%x:%x:%lu%c", &id.major_number, &id.minor_number, &id.inode,
                            &rest) == 3) {
                // The word before the file is the owner's pid, 1234 in the example above.
                if (std::strtol(previous, nullptr, 10) != getpid()) {
                    ids.push_back(id);
                }
                break;
            }
            previous = word;
        }
    }
    std::fclose(f);
    return ids;
}

// A group id without a name is shown as its number.
std::string group_name(gid_t gid) {
    const group* g = getgrgid(gid);
    return g != nullptr && g->gr_name != nullptr ? g->gr_name : std::to_string(gid);
}

// What the system shows of the device's users: the lock list and the
// process table, each read once per listing.
struct DeviceUse {
    std::vector<FileId> locks;
    std::vector<OpenDevice> open;
};

DeviceUse device_use(const std::string& locks_file) {
    return DeviceUse{locked_files(locks_file), find_open_devices()};
}

SerialDeviceEntry describe(const std::string& path, std::string target, const DeviceUse& use) {
    SerialDeviceEntry e;
    e.path = path;
    e.target = std::move(target);
    // access tests the permissions without opening the device.
    if (access(path.c_str(), R_OK | W_OK) == 0) {
        e.may_open = true;
    } else {
        // errno has to be read before any other call can change it.
        e.refusal = std::strerror(errno);
    }
    struct stat st = {};
    if (stat(path.c_str(), &st) == 0) {
        // A lock belongs to the file, so st_dev and st_ino of the node are compared here, while
        // port_holders goes by the device number. A link to a missing device fails in stat and
        // keeps the default facts.
        const FileId id{major(st.st_dev), minor(st.st_dev), static_cast<unsigned long>(st.st_ino)};
        e.holders = port_holders(path, use.open);
        // Either sign is enough: a lock may show although the holder's descriptors are unreadable,
        // and a program may have the device open without a lock.
        e.held = !e.holders.empty() ||
                 std::find(use.locks.begin(), use.locks.end(), id) != use.locks.end();
        e.group = group_name(st.st_gid);
        e.mode = st.st_mode;
        e.adapter = adapter_facts(path);
    }
    return e;
}

} // namespace

std::vector<SerialDeviceEntry> find_serial_devices(const std::string& dev_dir,
                                                   const std::string& locks_file) {
    const DeviceUse use = device_use(locks_file);
    std::vector<SerialDeviceEntry> devices;

    const std::string by_id = dev_dir + "/serial/by-id";
    std::vector<std::string> links = names_in(by_id);
    std::sort(links.begin(), links.end());
    for (const std::string& name : links) {
        const std::string path = by_id + "/" + name;
        std::string target;
        // Given a null buffer, realpath allocates the result, which must be freed here.
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        } else {
            char link[4096];
            const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
            // A link that cannot be resolved shows its own text, or "?" if that cannot be read
            // either. readlink adds no terminating zero, so the length is passed along.
            target = n > 0 ? std::string(link, static_cast<std::size_t>(n)) : "?";
        }
        devices.push_back(describe(path, target, use));
    }

    std::vector<std::string> ttys;
    for (const std::string& name : names_in(dev_dir)) {
        // The kernel's UART table speaks of /dev only, not of a test's folder.
        if (tty_prefix_length(name) > 0 && !(dev_dir == "/dev" && uart_absent(name))) {
            ttys.push_back(name);
        }
    }
    std::sort(ttys.begin(), ttys.end(), tty_order);
    for (const std::string& name : ttys) {
        devices.push_back(describe(dev_dir + "/" + name, "", use));
    }
    return devices;
}

SerialDeviceEntry describe_serial_device(const std::string& path, const std::string& locks_file) {
    return describe(path, "", device_use(locks_file));
}

std::string device_mode_text(mode_t mode) {
    std::string s = S_ISCHR(mode) ? "c" : S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : "-";
    const char* letters = "rwxrwxrwx";
    // The mask moves from the owner's read bit, 0400, down to the others' execute bit, 0001; mode
    // 0660 sets positions 0, 1, 3 and 4, giving "rw-rw----".
    for (int i = 0; i < 9; ++i) {
        s += (mode & (0400u >> i)) != 0 ? letters[i] : '-';
    }
    return s;
}

const char* serial_device_examples() {
    return "/dev/ttyUSB0 or /dev/serial/by-id/usb-...";
}
