#pragma once
// Input as the toolkit receives it from a display backend.
//
// Key codes are those of uir/key_codes.h: a character in the low byte, or a
// scan code with KEY_SCAN, plus the modifier bits.

#include <cstdint>

#include "uir/key_codes.h"

namespace input {

using uir::KEY_ALT;
using uir::KEY_CTRL;
using uir::KEY_SCAN;
using uir::KEY_SHIFT;

inline constexpr uint16_t KEY_BACKSPACE = 0x0008;
inline constexpr uint16_t KEY_TAB = 0x0009;
inline constexpr uint16_t KEY_ENTER = 0x000D;
inline constexpr uint16_t KEY_ESC = 0x001B;
inline constexpr uint16_t KEY_SPACE = 0x0020;
inline constexpr uint16_t KEY_SHIFT_TAB = KEY_SHIFT | KEY_TAB;

inline constexpr uint16_t KEY_F1 = KEY_SCAN | 0x3B; // F1..F10 are 0x083B..0x0844
inline constexpr uint16_t KEY_F11 = KEY_SCAN | 0x85;
inline constexpr uint16_t KEY_F12 = KEY_SCAN | 0x86;
inline constexpr uint16_t KEY_HOME = KEY_SCAN | 0x47;
inline constexpr uint16_t KEY_UP = KEY_SCAN | 0x48;
inline constexpr uint16_t KEY_PGUP = KEY_SCAN | 0x49;
inline constexpr uint16_t KEY_LEFT = KEY_SCAN | 0x4B;
inline constexpr uint16_t KEY_RIGHT = KEY_SCAN | 0x4D;
inline constexpr uint16_t KEY_END = KEY_SCAN | 0x4F;
inline constexpr uint16_t KEY_DOWN = KEY_SCAN | 0x50;
inline constexpr uint16_t KEY_PGDN = KEY_SCAN | 0x51;
inline constexpr uint16_t KEY_INS = KEY_SCAN | 0x52;
inline constexpr uint16_t KEY_DEL = KEY_SCAN | 0x53;
inline constexpr uint16_t KEY_ALT_SPACE = KEY_ALT | KEY_SPACE;
inline constexpr uint16_t KEY_PRINT_SCREEN = KEY_SCAN | 0x37;

enum class InputKind : uint8_t {
    none,
    key,        // `key` holds the key code
    mouse_down, // left button pressed at (x, y)
    mouse_up,   // left button released at (x, y)
    mouse_move, // pointer moved to (x, y); `buttons` bit 0 while the left button is held
    close,      // the window's close button
};

struct InputEvent {
    InputKind kind = InputKind::none;
    uint16_t key = 0;
    int x = 0; // screen pixels of the framebuffer, not of the window
    int y = 0;
    uint8_t buttons = 0;
    // Presses of a mouse_down in quick succession at one place: 2 for the
    // second press of a double click.
    uint8_t clicks = 1;
};

} // namespace input
