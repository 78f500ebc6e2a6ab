// The texts of the port list, the same on every system.
#include "platform/serial/port_list.h"

#include <cstdlib>

// Separators depend on what is already there, so a missing part leaves no stray space or comma:
// with the USB id alone the text is "USB 0403:6001".
std::string adapter_text(const AdapterFacts& adapter) {
    std::string out = adapter.maker;
    if (!adapter.product.empty()) {
        out += (out.empty() ? "" : " ") + adapter.product;
    }
    if (!adapter.usb_id.empty()) {
        out += (out.empty() ? "USB " : ", USB ") + adapter.usb_id;
    }
    return out;
}

std::string serial_device_line(const SerialDeviceEntry& d, bool name_holders) {
    std::string out = d.path;
    if (!d.target.empty()) {
        out += " -> " + d.target;
    }
    if (const std::string adapter = adapter_text(d.adapter); !adapter.empty()) {
        out += " [" + adapter + "]";
    }
    // The refusal is used only when may_open is false, the one case in which it is filled.
    out += d.may_open ? ": may open" : ": may not open (" + d.refusal + ")";
    if (!d.held) {
        return out + ", free";
    }
    if (name_holders && !d.holders.empty()) {
        return out + ", held by " + holders_text(d.holders);
    }
    // Also reached when holders are wanted but none is known, as when only a lock shows the use.
    return out + ", held by another program";
}

std::string format_serial_devices(const std::vector<SerialDeviceEntry>& devices) {
    if (devices.empty()) {
        return "no serial devices found\n";
    }
    std::string out;
    for (const SerialDeviceEntry& d : devices) {
        out += serial_device_line(d, false) + "\n";
    }
    return out;
}

// A variable that is set but empty counts as unset.
std::string serial_device_folder() {
    const char* dir = std::getenv("DRAVIK_DEV_DIR");
    return dir != nullptr && *dir != '\0' ? dir : "/dev";
}
