#pragma once
// The USB ids in a Windows hardware id ("USB\VID_0403&PID_6001&REV_0600",
// "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000") as "0403:6001", the form the
// port list shows on every system; "" when the id names no USB device.

#include <string>

std::string usb_id_from_hardware_id(const std::string& hardware_id);
