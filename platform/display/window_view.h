#pragma once
// What every desktop window backend shares and needs no window system for:
// where the frame lies in the window, how a key press becomes a key code,
// clipboard text and screenshot names. Declared here so they can be tested
// alone.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace display {

// Where the framebuffer lies in an area of the window: an integer scale,
// centred, the rest left black.
struct ViewLayout {
    int scale = 1; // the integer scale (with `fit`: the whole part of it)
    int left = 0;
    int top = 0;
    int frame_width = 0;
    int frame_height = 0;
    // The frame's size in the window: frame size times `scale`, or with
    // `fit` whatever keeps the aspect ratio.
    int width = 0;
    int height = 0;
};

// The largest integer scale (at least 1) at which the frame fits the area.
int fitting_scale(int frame_width, int frame_height, int area_width, int area_height);

// The window's scale: `asked` (0: none asked) but never more than fits the
// usable screen with room for the window's decorations; the largest that
// fits when none is asked. A screen of no size (unknown) keeps `asked`.
int window_scale(int asked, int frame_width, int frame_height, int screen_width, int screen_height);

// The frame centred in the area at `scale` (clamped to what fits, at least 1).
ViewLayout layout_view(int frame_width, int frame_height, int area_width, int area_height,
                       int scale);

// The frame as large as the area allows keeping its aspect ratio (any
// scale, at least the frame's own size), centred.
ViewLayout layout_fit(int frame_width, int frame_height, int area_width, int area_height);

// Window position to framebuffer pixel. False when the position lies
// outside the framebuffer; (fx, fy) are then clamped to its edge.
bool window_to_frame(const ViewLayout& view, int wx, int wy, int& fx, int& fy);

// The key code of a typed character (Latin-1), or 0 for none.
uint16_t text_key_code(uint32_t code_point);

// Splits UTF-8 text into code points; malformed bytes are skipped.
std::vector<uint32_t> utf8_code_points(const char* text);
// Clipboard text (UTF-8) as the bytes typing it would give: the characters
// that text_key_code() takes, and line breaks as '\n'; the rest left out.
std::string clipboard_bytes(const char* text);

// "dravik-YYYYMMDD-HHMMSS.png" for that local time.
std::string screenshot_file_name(std::time_t when);
// That name, or for a second shot in the same second "...-2.png" and on (up
// to 99), the first that `taken` says is free.
std::string free_screenshot_name(std::time_t when,
                                 const std::function<bool(const std::string&)>& taken);

// A key press as the window system reports it, reduced to what decides its
// key code.
struct PressedKey {
    int function = -1; // F1 to F12: 0 to 11
    uint8_t scan = 0;  // a key without a character: its SCAN_* code
    // Otherwise the character the key types without Shift (a letter in
    // lower case): '\r', '\b', '\t', Esc, space or printable ASCII; 0 for
    // none.
    char ch = 0;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// The key code for a key press, or 0 when the key produces its character
// through text input instead (plain characters, with or without Shift) or
// has no key code.
uint16_t key_code_of(const PressedKey& key);

} // namespace display
