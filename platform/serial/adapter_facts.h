#pragma once
// What the system knows of the adapter behind a serial device: its maker,
// its product name and its USB vendor and product numbers. One function,
// with two implementations chosen when the program is built: one asks
// libudev, the other (for systems without it) knows nothing.

#include <string>

struct AdapterFacts {
    std::string maker;   // e.g. "FTDI"; empty when unknown
    std::string product; // e.g. "FT232R USB UART"
    std::string usb_id;  // "0403:6001" (vendor:product, hexadecimal); empty when not USB
};

// The facts of the character device at `device_path` (links followed).
// Nothing is opened; unknown facts stay empty.
AdapterFacts adapter_facts(const std::string& device_path);
