#pragma once
// The serial devices present, for `dravik --list-ports`: the stable names in
// serial/by-id with the devices they point to, and the ttyS, ttyUSB and
// ttyACM devices, each with whether this user may open it and whether
// another program holds it. Nothing is opened, so that listing never
// toggles a line (some boards reset when their port is opened).

#include <string>
#include <vector>

struct SerialDeviceEntry {
    std::string path;   // as listed, e.g. /dev/serial/by-id/usb-...
    std::string target; // for a by-id link: the device it points to; else empty
    bool may_open = false;
    std::string refusal; // why not, when may_open is false
    bool held = false;   // another program holds its advisory lock
};

// The devices under `dev_dir` (normally /dev; tests point it at a folder of
// fake device links). Locks are looked up in `locks_file` (/proc/locks).
std::vector<SerialDeviceEntry> find_serial_devices(const std::string& dev_dir,
                                                   const std::string& locks_file = "/proc/locks");

// One line per device; a line saying that there are none when the list is
// empty.
std::string format_serial_devices(const std::vector<SerialDeviceEntry>& devices);
