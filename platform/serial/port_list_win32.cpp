// The serial devices of Windows: the COM ports the system's serial map
// (HARDWARE\DEVICEMAP\SERIALCOMM) lists, COM2 before COM10, named as the
// Device Manager names them (the ports class of SetupAPI: maker, friendly
// name, USB ids), else by the driver's device name. Nothing is opened.
#include "platform/serial/port_list.h"

#include "platform/serial/usb_hardware_id.h"
#include "platform/win32/utf8_paths.h"

// clang-format off
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// A text property of a device ("" when it has none); for a list property
// (the hardware ids) its first entry.
std::string device_property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr) ||
        (type != REG_SZ && type != REG_MULTI_SZ)) {
        return {};
    }
    return win32::narrow(text);
}

// The COM name a device of the ports class was given ("COM3"), from its
// device key; "" for a port of another kind (a printer port).
std::string device_port_name(HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) {
        return {};
    }
    wchar_t name[64] = {};
    DWORD bytes = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const LONG rc =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ ? win32::narrow(name) : std::string();
}

// What the Device Manager says of each present port, by COM name.
std::map<std::string, AdapterFacts> device_manager_facts() {
    std::map<std::string, AdapterFacts> facts;
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        return facts;
    }
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const std::string port = device_port_name(set, device);
        if (port.empty()) {
            continue;
        }
        AdapterFacts& f = facts[port];
        f.maker = device_property(set, device, SPDRP_MFG);
        // "USB Serial Port (COM3)": the port's name is listed already.
        f.product = device_property(set, device, SPDRP_FRIENDLYNAME);
        if (const std::string suffix = " (" + port + ")";
            f.product.size() > suffix.size() &&
            f.product.compare(f.product.size() - suffix.size(), suffix.size(), suffix) == 0) {
            f.product.resize(f.product.size() - suffix.size());
        }
        if (f.product.empty()) {
            f.product = device_property(set, device, SPDRP_DEVICEDESC);
        }
        f.usb_id = usb_id_from_hardware_id(device_property(set, device, SPDRP_HARDWAREID));
    }
    SetupDiDestroyDeviceInfoList(set);
    return facts;
}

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
    const std::map<std::string, AdapterFacts> named = device_manager_facts();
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
        if (const auto it = named.find(e.path); it != named.end()) {
            e.adapter = it->second;
        } else {
            e.adapter.product = driver;
        }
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

const char* serial_device_examples() {
    return "COM3 or COM12";
}
