/*
 * Looks up the programs behind a serial device in two steps: find_open_devices walks the numeric
 * folders of the process table and records the character devices found there, and port_holders
 * then picks the entries with the same device number as a given path. The scan is the costly part,
 * so its result is passed in and can serve many devices. It is a snapshot: a program that opens or
 * closes a device afterwards is not reflected. holders_text puts the result into words.
 */
#include "platform/serial/port_holders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool all_digits(const char* s) {
    // all_of is true for an empty range, so the empty string has to be refused separately.
    return *s != '\0' &&
           std::all_of(s, s + std::strlen(s), [](char c) { return c >= '0' && c <= '9'; });
}

std::string command_of(const std::string& process_dir) {
    std::FILE* f = std::fopen((process_dir + "/comm").c_str(), "re");
    // A process can end between the listing of its folder and this read; its name is then empty.
    if (f == nullptr) {
        return "";
    }
    char name[64] = {};
    const bool read = std::fgets(name, sizeof name, f) != nullptr;
    std::fclose(f);
    std::string s = read ? name : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

// The character devices among the process's descriptors. A folder this
// user may not read tells nothing.
void add_open_devices(const std::string& process_dir, const PortHolder& holder,
                      std::vector<OpenDevice>& out) {
    const std::string fd_dir = process_dir + "/fd";
    DIR* d = opendir(fd_dir.c_str());
    if (d == nullptr) {
        return;
    }
    while (const dirent* e = readdir(d)) {
        struct stat st = {};
        // stat follows the descriptor's link to the open file; the digit test skips "." and "..".
        if (all_digits(e->d_name) && stat((fd_dir + "/" + e->d_name).c_str(), &st) == 0 &&
            S_ISCHR(st.st_mode)) {
            // st_rdev is the number of the device itself, whereas st_dev would name the file
            // system its node lies on.
            out.push_back({st.st_rdev, holder});
        }
    }
    closedir(d);
}

} // namespace

std::vector<OpenDevice> find_open_devices(const std::string& proc_dir, pid_t self) {
    std::vector<OpenDevice> open;
    DIR* d = opendir(proc_dir.c_str());
    if (d == nullptr) {
        return open;
    }
    while (const dirent* e = readdir(d)) {
        if (!all_digits(e->d_name)) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::strtol(e->d_name, nullptr, 10));
        if (pid == self) {
            continue;
        }
        const std::string process_dir = proc_dir + "/" + e->d_name;
        add_open_devices(process_dir, PortHolder{pid, command_of(process_dir)}, open);
    }
    closedir(d);
    return open;
}

std::vector<PortHolder> port_holders(const std::string& device_path,
                                     const std::vector<OpenDevice>& open) {
    std::vector<PortHolder> holders;
    struct stat device = {};
    if (stat(device_path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) {
        return holders;
    }
    for (const OpenDevice& o : open) {
        // A process with two descriptors on one device has two entries in the snapshot, but is
        // listed once.
        const bool known = std::any_of(holders.begin(), holders.end(),
                                       [&](const PortHolder& h) { return h.pid == o.holder.pid; });
        if (o.device == device.st_rdev && !known) {
            holders.push_back(o.holder);
        }
    }
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::string holders_text(const std::vector<PortHolder>& holders) {
    std::string out;
    for (const PortHolder& h : holders) {
        if (!out.empty()) {
            out += ", ";
        }
        out += std::to_string(h.pid);
        if (!h.command.empty()) {
            out += " (" + h.command + ")";
        }
    }
    return out;
}
