#pragma once
// Which programs have a serial device open, found through the kernel's
// process table (/proc/PID/fd) without opening the device: an open would
// raise the modem lines, and some boards reset when that happens.
//
// This also finds a program that put the device into exclusive use
// (TIOCEXCL), which takes no lock anybody could see. Only processes whose
// descriptors this user may look at are found (all of them as root).

#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

struct PortHolder {
    pid_t pid = 0;
    std::string command; // the process's name as the kernel keeps it; may be empty
};

// Every character device that a process other than `self` has open, with
// that process: one look at the process table for any number of devices.
struct OpenDevice {
    dev_t device = 0;
    PortHolder holder;
};
std::vector<OpenDevice> find_open_devices(const std::string& proc_dir = "/proc",
                                          pid_t self = getpid());

// The holders of the character device at `device_path` (links followed)
// among `open`, by pid ascending, each once; none when the path is no
// character device.
std::vector<PortHolder> port_holders(const std::string& device_path,
                                     const std::vector<OpenDevice>& open);

// "1234 (minicom)", several joined with ", ".
std::string holders_text(const std::vector<PortHolder>& holders);
