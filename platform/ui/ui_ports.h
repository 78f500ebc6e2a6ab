#pragma once
// The port chooser as the program sees it: a popup listing serial devices,
// with a field that takes any device path. Implemented by the real toolkit
// (port_chooser.cpp) and by the toolkit double.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PortChoice {
    std::string device; // what picking the line puts into the field
    std::string text;   // the line the list shows
};

// Tries to take the device into use; true when it is in use, else false with
// the reason (lines separated by line feeds) in `why`, which the popup shows
// while it stays open for another choice.
using PortAttempt = std::function<bool(const std::string& device, std::string& why)>;

// Shows the chooser with `choices` and `current` (the device in use, "" for
// none) above them. 1 when `attempt` took a device (`chosen` names it),
// 0 when the user cancelled, negative when no popup can be shown.
int16_t ui_choose_port(const std::vector<PortChoice>& choices, const std::string& current,
                       const PortAttempt& attempt, std::string& chosen);
