#pragma once
// Win32 virtual keys as the toolkit's key codes. Free of <windows.h> (the
// key numbers are Win32's, fixed), so it builds and is tested anywhere.

#include <cstdint>

#include "platform/display/window_view.h"

namespace display {

struct GdiModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    // Right Alt alone with Ctrl (Windows reports AltGr so): the character
    // it types wins over any key code.
    bool alt_gr = false;
};

// The key code for a WM_KEYDOWN/WM_SYSKEYDOWN of `vk`, or 0 when its
// character comes as WM_CHAR instead. `layout_char` is what the layout's key
// types unshifted (MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR)); it names the keys
// whose virtual key is no character of its own.
uint16_t gdi_key_code(unsigned vk, unsigned layout_char, const GdiModifiers& mods);

} // namespace display
