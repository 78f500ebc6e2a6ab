// Adapter facts from libudev: the device's USB parent carries the maker,
// product and ids the adapter reports.

#include "platform/serial/adapter_facts.h"

#include <libudev.h>
#include <sys/stat.h>

#include <memory>

namespace {

struct UdevFree {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

std::string attribute(udev_device* d, const char* name) {
    const char* v = udev_device_get_sysattr_value(d, name);
    return v != nullptr ? v : "";
}

} // namespace

AdapterFacts adapter_facts(const std::string& device_path) {
    AdapterFacts facts;
    struct stat st = {};
    if (stat(device_path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return facts;
    }
    const std::unique_ptr<udev, UdevFree> context(udev_new());
    if (!context) {
        return facts;
    }
    const std::unique_ptr<udev_device, UdevFree> device(
        udev_device_new_from_devnum(context.get(), 'c', st.st_rdev));
    if (!device) {
        return facts;
    }
    // The parent belongs to the device: it is not freed on its own.
    udev_device* usb =
        udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
    if (usb == nullptr) {
        return facts;
    }
    facts.maker = attribute(usb, "manufacturer");
    facts.product = attribute(usb, "product");
    const std::string vendor = attribute(usb, "idVendor");
    const std::string product = attribute(usb, "idProduct");
    if (!vendor.empty() && !product.empty()) {
        facts.usb_id = vendor + ":" + product;
    }
    return facts;
}
