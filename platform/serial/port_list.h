#pragma once
// The serial devices present, for `dravik --list-ports` and the port
// chooser: the stable names in serial/by-id with the devices they point to,
// and the ttyS, ttyUSB and ttyACM devices, each with the adapter's name where
// the system knows it, whether this user may open it and whether another
// program holds it. Nothing is opened, so that listing never toggles a line
// (some boards reset when their port is opened).

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/serial/adapter_facts.h"
#include "platform/serial/port_holders.h"

struct SerialDeviceEntry {
    std::string path;   // as listed, e.g. /dev/serial/by-id/usb-...
    std::string target; // for a by-id link: the device it points to; else empty
    bool may_open = false;
    std::string refusal;             // why not, when may_open is false
    bool held = false;               // another program holds its advisory lock or has it open
    std::vector<PortHolder> holders; // the programs that have it open, where the system tells
    AdapterFacts adapter;
    std::string group; // the device's group, by name where it has one; empty when not there
    mode_t mode = 0;   // its type and permission bits
};

// One device, as the list describes it (`path` may be any path; links are
// followed for the facts).
SerialDeviceEntry describe_serial_device(const std::string& path,
                                         const std::string& locks_file = "/proc/locks");

// The adapter's maker, product and USB ids as one text ("FTDI FT232R USB
// UART, USB 0403:6001"); empty when nothing is known.
std::string adapter_text(const AdapterFacts& adapter);

// The devices under `dev_dir` (normally /dev; tests point it at a folder of
// fake device links). Locks are looked up in `locks_file` (/proc/locks).
std::vector<SerialDeviceEntry> find_serial_devices(const std::string& dev_dir,
                                                   const std::string& locks_file = "/proc/locks");

// The line of one device: its names, the adapter in brackets where known,
// whether this user may open it and whether it is free. `name_holders`
// names the programs that hold it, where the system tells.
std::string serial_device_line(const SerialDeviceEntry& d, bool name_holders);

// One line per device, without the holders' names; a line saying that
// there are none when the list is empty.
std::string format_serial_devices(const std::vector<SerialDeviceEntry>& devices);

// The device's type and permissions as `ls -l` shows them ("crw-rw----").
std::string device_mode_text(mode_t mode);

// Device names as --help gives them for examples.
const char* serial_device_examples();

// Where the devices are looked for: /dev, or the folder DRAVIK_DEV_DIR names.
std::string serial_device_folder();
