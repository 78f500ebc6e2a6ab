#pragma once
// The key name table, indexed by a menu item's or command button's
// `shortcut`.

#include <array>
#include <cstdint>

#include "common/key_codes.h"

namespace uir {

struct KeyName {
    const char* name; // shown right-aligned next to a menu item's text
    uint16_t key_code;
};

inline constexpr int KEY_NAME_COUNT = 72;
extern const std::array<KeyName, KEY_NAME_COUNT> KEY_NAMES;

// The entry for a shortcut index, or nullptr outside 0 to 71.
const KeyName* key_name(int shortcut);

} // namespace uir
