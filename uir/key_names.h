#pragma once
// The key name table (indexed by a menu item's or command button's
// `shortcut`) and the Alt+letter key codes of hot keys.

#include <array>
#include <cstdint>

#include "uir/key_codes.h"

namespace uir {

struct KeyName {
    const char* name; // shown right-aligned next to a menu item's text
    uint16_t key_code;
};

inline constexpr int KEY_NAME_COUNT = 72;
extern const std::array<KeyName, KEY_NAME_COUNT> KEY_NAMES;

// The entry for a shortcut index, or nullptr outside 0 to 71.
const KeyName* key_name(int shortcut);

// Alt+letter code (0x0900 | scan code) of a letter (either case) or digit;
// 0 for any other character.
uint16_t alt_key_code(char c);

} // namespace uir
