// The serial devices of Windows: the COM ports the system's serial map
// (HARDWARE\DEVICEMAP\SERIALCOMM) lists, COM2 before COM10, with the
// driver's device name as the adapter's product. Nothing is opened.
#include "platform/serial/port_list.h"

#include "platform/win32/utf8_paths.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The number after "COM", or 0.
unsigned long com_number(const std::string& name) {
    return name.size() > 3 && name.compare(0, 3, "COM") == 0
               ? std::strtoul(name.c_str() + 3, nullptr, 10)
               : 0;
}

} // namespace

SerialDeviceEntry describe_serial_device(const std::string& path, const std::string&) {
    SerialDeviceEntry e;
    e.path = path;
    e.may_open = true; // only an open could tell, and listing opens nothing
    return e;
}

std::vector<SerialDeviceEntry> find_serial_devices(const std::string&, const std::string&) {
    std::vector<SerialDeviceEntry> devices;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return devices;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t value_name[256];
        DWORD name_length = 256;
        wchar_t data[256];
        DWORD data_bytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, i, value_name, &name_length, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &data_bytes);
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (rc != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        data[data_bytes / sizeof(wchar_t)] = L'\0';
        SerialDeviceEntry e = describe_serial_device(win32::narrow(data), "");
        // \Device\Serial0, \Device\VCP0 (an FTDI adapter), \Device\USBSER000.
        std::string driver = win32::narrow(std::wstring(value_name, name_length));
        if (const std::size_t slash = driver.find_last_of('\\'); slash != std::string::npos) {
            driver = driver.substr(slash + 1);
        }
        e.adapter.product = driver;
        devices.push_back(std::move(e));
    }
    RegCloseKey(key);
    std::sort(devices.begin(), devices.end(),
              [](const SerialDeviceEntry& a, const SerialDeviceEntry& b) {
                  const unsigned long na = com_number(a.path);
                  const unsigned long nb = com_number(b.path);
                  return na != nb ? na < nb : a.path < b.path;
              });
    return devices;
}

std::string device_mode_text(mode_t) {
    return "unknown (no permission bits on Windows)";
}
