/*
 * Plain arithmetic and text conversion on the arguments alone, with no state kept between calls.
 * On the drawing side, layout_view() or layout_fit() turns frame and area sizes into a ViewLayout,
 * and window_to_frame() takes that same layout to map a pointer position back to a frame pixel. On
 * the text side, clipboard_bytes() decodes UTF-8 and keeps what text_key_code() accepts, while
 * key_code_of() handles key presses and returns 0 for those left to text input.
 */
#include "platform/display/window_view.h"

#include <algorithm>

#include "common/key_codes.h"

namespace display {

namespace {

// What a window manager's title bar and frame take, roughly.
constexpr int DECORATION_HEIGHT = 48;

// Callers pass with_shift as false where the key code must come out the same with or without
// Shift.
uint16_t modifier_bits(const PressedKey& key, bool with_shift) {
    uint16_t bits = 0;
    if (key.alt) {
        bits |= common::KEY_ALT;
    }
    if (key.ctrl) {
        bits |= common::KEY_CTRL;
    }
    if (with_shift && key.shift) {
        bits |= common::KEY_SHIFT;
    }
    return bits;
}

} // namespace

int fitting_scale(int frame_width, int frame_height, int area_width, int area_height) {
    // An empty frame would divide by zero below.
    if (frame_width <= 0 || frame_height <= 0) {
        return 1;
    }
    // Integer division rounds down and the tighter side decides; an area smaller than the frame
    // gives 0, which is raised to 1.
    return std::max(1, std::min(area_width / frame_width, area_height / frame_height));
}

int window_scale(int asked, int frame_width, int frame_height, int screen_width,
                 int screen_height) {
    if (screen_width <= 0 || screen_height <= 0) {
        return std::max(1, asked);
    }
    // Room for the window's decorations.
    const int fits =
        fitting_scale(frame_width, frame_height, screen_width, screen_height - DECORATION_HEIGHT);
    // For example, a 640x480 frame on a 1920x1080 screen has 1032 rows left after the decorations,
    // so the sides allow 3 and 2 and the result is 2, even when 3 was asked.
    return asked <= 0 ? fits : std::min(asked, fits);
}

ViewLayout layout_view(int frame_width, int frame_height, int area_width, int area_height,
                       int scale) {
    ViewLayout v;
    v.frame_width = frame_width;
    v.frame_height = frame_height;
    v.scale = std::max(
        1, std::min(scale, fitting_scale(frame_width, frame_height, area_width, area_height)));
    // An area smaller than the frame shows its top-left part.
    v.width = frame_width * v.scale;
    v.height = frame_height * v.scale;
    v.left = std::max(0, (area_width - v.width) / 2);
    v.top = std::max(0, (area_height - v.height) / 2);
    return v;
}

ViewLayout layout_fit(int frame_width, int frame_height, int area_width, int area_height) {
    // Fills in the frame's size and gives an empty frame a usable layout, since the divisions
    // below need both sides above zero.
    ViewLayout v = layout_view(frame_width, frame_height, area_width, area_height, 1);
    if (frame_width <= 0 || frame_height <= 0) {
        return v;
    }
    // The side that runs out first decides; the other follows the aspect.
    const int64_t fw = frame_width;
    const int64_t fh = frame_height;
    // Compares the two aspect ratios by cross-multiplying in 64 bits, which avoids rounding and
    // overflow. A 640x480 frame in a 1000x700 area gives 480000 against 448000, so the height
    // decides: 700 high, 933 wide, 33 from the left.
    if (int64_t{area_width} * fh <= int64_t{area_height} * fw) {
        v.width = area_width;
        v.height = static_cast<int>(area_width * fh / fw);
    } else {
        v.height = area_height;
        v.width = static_cast<int>(area_height * fw / fh);
    }
    // In an area smaller than the frame this goes back to the frame's own size, and the offsets
    // below stop at 0 on a side that overflows.
    v.width = std::max(v.width, frame_width);
    v.height = std::max(v.height, frame_height);
    v.scale = std::max(1, v.width / frame_width);
    v.left = std::max(0, (area_width - v.width) / 2);
    v.top = std::max(0, (area_height - v.height) / 2);
    return v;
}

bool window_to_frame(const ViewLayout& view, int wx, int wy, int& fx, int& fy) {
    int dx = wx - view.left;
    int dy = wy - view.top;
    // A layout whose width or height was left at 0 falls back to the integer scale.
    const int64_t width = view.width > 0 ? view.width : int64_t{view.frame_width} * view.scale;
    const int64_t height = view.height > 0 ? view.height : int64_t{view.frame_height} * view.scale;
    // Floor division, so positions left of or above the frame stay outside.
    int x = dx >= 0 && width > 0 ? static_cast<int>(dx * int64_t{view.frame_width} / width) : -1;
    // Division in C++ truncates towards zero, so a small negative offset would become pixel 0 and
    // count as inside; -1 marks it as outside.
    int y = dy >= 0 && height > 0 ? static_cast<int>(dy * int64_t{view.frame_height} / height) : -1;
    bool inside = x >= 0 && y >= 0 && x < view.frame_width && y < view.frame_height;
    // The inner max keeps the upper bound from dropping below the lower one for an empty frame,
    // which std::clamp does not allow.
    fx = std::clamp(x, 0, std::max(0, view.frame_width - 1));
    fy = std::clamp(y, 0, std::max(0, view.frame_height - 1));
    return inside;
}

uint16_t text_key_code(uint32_t cp) {
    // Leaves out the control characters, 0x7F and the range 0x80 to 0x9F; a printable Latin-1
    // character is its own key code.
    if (cp >= 0x20 && cp <= 0xFF && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
        return static_cast<uint16_t>(cp);
    }
    return 0;
}

std::vector<uint32_t> utf8_code_points(const char* text) {
    std::vector<uint32_t> out;
    if (text == nullptr) {
        return out;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s != 0) {
        unsigned char c = *s;
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0) {
            ++s;
            continue;
        }
        // The shifted mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        int k = 1;
        for (; k <= extra; ++k) {
            // The terminating zero fails this test too, so a sequence cut off at the end never
            // reads past the text.
            if ((s[k] & 0xC0) != 0x80) {
                break;
            }
            cp = (cp << 6) | (s[k] & 0x3Fu);
        }
        if (k <= extra) {
            // The byte that broke the sequence is not skipped but read again as a possible lead
            // byte, so C3 41 still yields 'A'.
            s += k; // malformed: skip what was read
            continue;
        }
        out.push_back(cp);
        s += extra + 1;
    }
    return out;
}

std::string clipboard_bytes(const char* text) {
    std::string out;
    for (const uint32_t cp : utf8_code_points(text)) {
        if (cp == '\n' || cp == '\r') {
            out.push_back('\n');
        } else if (const uint16_t code = text_key_code(cp); code != 0) {
            // Fits one byte, as text_key_code() returns nothing above 0xFF.
            out.push_back(static_cast<char>(code));
        }
    }
    return out;
}

std::string screenshot_file_name(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "dravik-%Y%m%d-%H%M%S.png", &local);
    return name;
}

std::string free_screenshot_name(std::time_t when,
                                 const std::function<bool(const std::string&)>& taken) {
    std::string name = screenshot_file_name(when);
    for (int n = 2; n < 100 && taken(name); ++n) {
        // Starts again from the plain name, so that suffixes do not pile up; the number goes in
        // before the four characters of ".png".
        name = screenshot_file_name(when);
        name.insert(name.size() - 4, "-" + std::to_string(n));
    }
    return name;
}

// The first field that is set decides: function key, then scan code, then character.
uint16_t key_code_of(const PressedKey& key) {
    if (key.function >= 0 && key.function < common::FUNCTION_KEY_COUNT) {
        return common::function_key_code(key.function, modifier_bits(key, true));
    }
    if (key.scan != 0) {
        return static_cast<uint16_t>(common::KEY_SCAN | modifier_bits(key, true) | key.scan);
    }
    const char c = key.ch;
    switch (c) {
    case '\r':
        // Shift is dropped, so Shift+Enter gives the same code as Enter.
        return static_cast<uint16_t>(common::KEY_ENTER | modifier_bits(key, false));
    case '\b':
    case '\t':
    case 0x1B:
    case ' ':
        return static_cast<uint16_t>(static_cast<uint8_t>(c) | modifier_bits(key, true));
    default:
        break;
    }
    // Alt wins when Ctrl is held as well; without either the result is 0 and the letter is left to
    // text input.
    if (c >= 'a' && c <= 'z') {
        // Hot keys are Alt+letter whatever Shift says.
        return key.alt ? common::alt_key_code(c) : key.ctrl ? common::ctrl_key_code(c) : 0;
    }
    if (c >= '0' && c <= '9') {
        return key.alt    ? common::alt_key_code(c)
               : key.ctrl ? static_cast<uint16_t>(common::KEY_CTRL | c)
                          : 0;
    }
    if (c > 0x20 && c < 0x7F && (key.alt || key.ctrl)) {
        // Unlike letters and digits, punctuation keeps both the Alt and the Ctrl bit when both are
        // held.
        return static_cast<uint16_t>(modifier_bits(key, false) | c);
    }
    return 0;
}

} // namespace display
