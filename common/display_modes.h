#pragma once
// The catalogue of display modes the toolkit runs in, shared by the resource
// format, the graphics layer and the display. The id is the display mode id
// (it names the system font file, "SYSTEM%2.2d.FNT"); the font key selects
// the system font among a resource file's display entries (-1: a file never
// supplies it). The text height plus 4 is the menu bar's height.

#include <array>
#include <cstdint>

namespace common {

struct DisplayMode {
    int16_t id = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t pixel_bits = 0;
    int16_t text_height = 0;
    int16_t colours = 0;
    int16_t font_key = -1;
};

inline constexpr std::array<DisplayMode, 16> DISPLAY_MODES = {{
    {8, 640, 200, 1, 8, 2, -1},
    {16, 640, 350, 1, 14, 16, 1},
    {23, 640, 350, 8, 14, 256, -1},
    {24, 720, 348, 1, 14, 2, 3},
    {32, 640, 400, 1, 16, 2, -1},
    {35, 640, 400, 4, 16, 16, -1},
    {47, 512, 484, 8, 18, 256, -1},
    {48, 1280, 400, 1, 16, 2, -1},
    {56, 1280, 800, 1, 32, 2, -1},
    {64, 1024, 768, 1, 30, 2, -1},
    {67, 1024, 768, 4, 30, 16, -1},
    {71, 1024, 768, 8, 30, 256, -1},
    {72, 640, 480, 1, 19, 16, 2},
    {79, 640, 480, 8, 19, 256, -1},
    {96, 800, 600, 1, 24, 16, -1},
    {99, 800, 600, 8, 24, 256, -1},
}};

// The row with that id, or nullptr.
inline const DisplayMode* find_display_mode(int id) {
    for (const auto& m : DISPLAY_MODES) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

inline constexpr int16_t DEFAULT_DISPLAY_MODE = 72;

// The menu bar line: the text height plus 4 pixels. It is always reserved,
// whether a menu bar is loaded or not.
inline constexpr int menu_bar_height(int text_height) {
    return text_height + 4;
}
inline constexpr int menu_bar_height(const DisplayMode& mode) {
    return menu_bar_height(mode.text_height);
}
// The screen height below the menu bar line.
inline constexpr int usable_height(const DisplayMode& mode) {
    return mode.height - menu_bar_height(mode);
}

} // namespace common
