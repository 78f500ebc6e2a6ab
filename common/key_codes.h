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

namespace common {

inline constexpr uint16_t KEY_ALT = 0x0100;
inline constexpr uint16_t KEY_CTRL = 0x0200;
inline constexpr uint16_t KEY_SHIFT = 0x0400;
inline constexpr uint16_t KEY_SCAN = 0x0800;

// Alt with a key that produces no character (Alt+letter hot keys, Alt+F1).
inline constexpr bool is_alt_scan_key(uint16_t key) {
    return (key & 0xFF00) == (KEY_SCAN | KEY_ALT);
}

// Keys that produce a character.
inline constexpr uint16_t KEY_BACKSPACE = 0x0008;
inline constexpr uint16_t KEY_TAB = 0x0009;
inline constexpr uint16_t KEY_ENTER = 0x000D;
inline constexpr uint16_t KEY_ESC = 0x001B;
inline constexpr uint16_t KEY_SPACE = 0x0020;
inline constexpr uint16_t KEY_SHIFT_TAB = KEY_SHIFT | KEY_TAB;
inline constexpr uint16_t KEY_ALT_SPACE = KEY_ALT | KEY_SPACE;

// Scan codes of the keys without a character.
inline constexpr uint8_t SCAN_PRINT_SCREEN = 0x37;
inline constexpr uint8_t SCAN_HOME = 0x47;
inline constexpr uint8_t SCAN_UP = 0x48;
inline constexpr uint8_t SCAN_PGUP = 0x49;
inline constexpr uint8_t SCAN_LEFT = 0x4B;
inline constexpr uint8_t SCAN_RIGHT = 0x4D;
inline constexpr uint8_t SCAN_END = 0x4F;
inline constexpr uint8_t SCAN_DOWN = 0x50;
inline constexpr uint8_t SCAN_PGDN = 0x51;
inline constexpr uint8_t SCAN_INS = 0x52;
inline constexpr uint8_t SCAN_DEL = 0x53;

inline constexpr uint16_t KEY_PRINT_SCREEN = KEY_SCAN | SCAN_PRINT_SCREEN;
inline constexpr uint16_t KEY_HOME = KEY_SCAN | SCAN_HOME;
inline constexpr uint16_t KEY_UP = KEY_SCAN | SCAN_UP;
inline constexpr uint16_t KEY_PGUP = KEY_SCAN | SCAN_PGUP;
inline constexpr uint16_t KEY_LEFT = KEY_SCAN | SCAN_LEFT;
inline constexpr uint16_t KEY_RIGHT = KEY_SCAN | SCAN_RIGHT;
inline constexpr uint16_t KEY_END = KEY_SCAN | SCAN_END;
inline constexpr uint16_t KEY_DOWN = KEY_SCAN | SCAN_DOWN;
inline constexpr uint16_t KEY_PGDN = KEY_SCAN | SCAN_PGDN;
inline constexpr uint16_t KEY_INS = KEY_SCAN | SCAN_INS;
inline constexpr uint16_t KEY_DEL = KEY_SCAN | SCAN_DEL;

// Function keys F1 to F12 (index 0 to 11). Their scan code changes with the
// modifier held, Alt before Ctrl before Shift; every modifier held is also
// added as its bit.
inline constexpr int FUNCTION_KEY_COUNT = 12;

inline constexpr uint8_t function_key_scan(int index, uint16_t modifiers) {
    // F1..F10 lie in one run per modifier, F11 and F12 in pairs after them.
    const bool low = index < 10;
    const int base = (modifiers & KEY_ALT)     ? (low ? 0x68 : 0x8B)
                     : (modifiers & KEY_CTRL)  ? (low ? 0x5E : 0x89)
                     : (modifiers & KEY_SHIFT) ? (low ? 0x54 : 0x87)
                                               : (low ? 0x3B : 0x85);
    return static_cast<uint8_t>(base + (low ? index : index - 10));
}

inline constexpr uint16_t function_key_code(int index, uint16_t modifiers) {
    return static_cast<uint16_t>(KEY_SCAN | (modifiers & (KEY_ALT | KEY_CTRL | KEY_SHIFT)) |
                                 function_key_scan(index, modifiers));
}

inline constexpr uint16_t KEY_F1 = function_key_code(0, 0);
inline constexpr uint16_t KEY_F11 = function_key_code(10, 0);
inline constexpr uint16_t KEY_F12 = function_key_code(11, 0);

// Scan codes of the letters A to Z.
inline constexpr uint8_t LETTER_SCAN_CODES[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Alt+letter code (KEY_SCAN | KEY_ALT | scan code) of a letter (either case)
// or digit; 0 for any other character.
inline constexpr uint16_t alt_key_code(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<uint16_t>(KEY_SCAN | KEY_ALT | LETTER_SCAN_CODES[c - 'A']);
    }
    // With Alt held, digits 1 to 9 and then 0 give the scan codes 0x78 to 0x81.
    if (c >= '1' && c <= '9') {
        return static_cast<uint16_t>(KEY_SCAN | KEY_ALT | (0x78 + (c - '1')));
    }
    if (c == '0') {
        return static_cast<uint16_t>(KEY_SCAN | KEY_ALT | 0x81);
    }
    return 0;
}

// Ctrl+letter code of a letter (either case); 0 for any other character.
inline constexpr uint16_t ctrl_key_code(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(KEY_CTRL | (c - 'A' + 1)) : 0;
}

} // namespace common
