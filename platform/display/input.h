#pragma once
// Input as the toolkit receives it from a display backend.
//
// Key codes are those of common/key_codes.h: a character in the low byte, or
// a scan code with KEY_SCAN, plus the modifier bits.

#include <cstdint>

#include "common/key_codes.h"

namespace input {

enum class InputKind : uint8_t {
    none,
    key,        // `key` holds the key code
    mouse_down, // left button pressed at (x, y)
    mouse_up,   // left button released at (x, y)
    mouse_move, // pointer moved to (x, y); `buttons` bit 0 while the left button is held
    close,      // the window's close button
    wheel,      // the mouse wheel turned `wheel` notches with the pointer at (x, y)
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
    // Of a wheel event: notches, positive turned away from the user (up).
    int wheel = 0;
};

} // namespace input
