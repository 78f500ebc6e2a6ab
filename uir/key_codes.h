#pragma once
// Key codes, as the key name table, menu hot keys and the display's input
// all carry them.
//
// Key codes are 16 bits: for a key that produces a character the low byte is
// that character; for a key that produces none (function keys, cursor keys,
// Alt combinations) the low byte is the PC keyboard scan code and KEY_SCAN is
// set. KEY_ALT is added while Alt is held, KEY_CTRL while Ctrl is held,
// KEY_SHIFT while Shift is held (the last only for keys without a character
// and for Backspace, Tab, Esc and Space). Ctrl+letter is KEY_CTRL | (letter -
// 'A' + 1).

#include <cstdint>

namespace uir {

inline constexpr uint16_t KEY_ALT = 0x0100;
inline constexpr uint16_t KEY_CTRL = 0x0200;
inline constexpr uint16_t KEY_SHIFT = 0x0400;
inline constexpr uint16_t KEY_SCAN = 0x0800;

// Alt with a key that produces no character (Alt+letter hot keys, Alt+F1).
inline constexpr bool is_alt_scan_key(uint16_t key) {
    return (key & 0xFF00) == (KEY_SCAN | KEY_ALT);
}

} // namespace uir
