// The USB ids read from a Windows hardware id, as the port list shows them.

#include "platform/serial/usb_hardware_id.h"

#include <gtest/gtest.h>

namespace {

TEST(UsbHardwareId, VendorAndProductInLowerCaseOrNothing) {
    struct Case {
        const char* hardware_id;
        const char* usb_id;
    };
    const Case cases[] = {
        {"USB\\VID_0403&PID_6001&REV_0600", "0403:6001"},
        {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", "0403:6001"},
        {"usb\\vid_067b&pid_2303", "067b:2303"},
        {"USB\\VID_10C4&PID_EA60", "10c4:ea60"},
        {"ACPI\\PNP0501", ""},          // a port on the board
        {"USB\\VID_0403", ""},          // no product
        {"USB\\VID_04G3&PID_6001", ""}, // not hexadecimal
        {"USB\\VID_0403&PID_60", ""},   // cut short
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(usb_id_from_hardware_id(c.hardware_id), c.usb_id) << c.hardware_id;
    }
}

} // namespace
