#include "platform/display/gdi_keys.h"

#include "common/key_codes.h"

namespace display {

namespace {

constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_NUMPAD0 = 0x60;
constexpr unsigned VK_DIVIDE = 0x6F;
constexpr unsigned VK_F1 = 0x70;
constexpr unsigned VK_F12 = 0x7B;

struct ScanKey {
    unsigned vk;
    uint8_t scan;
};

// Keys without a character. The keypad's keys with Num Lock off arrive as
// these same virtual keys.
constexpr ScanKey MOTION_KEYS[] = {
    {0x24, common::SCAN_HOME}, {0x26, common::SCAN_UP},    {0x21, common::SCAN_PGUP},
    {0x25, common::SCAN_LEFT}, {0x27, common::SCAN_RIGHT}, {0x23, common::SCAN_END},
    {0x28, common::SCAN_DOWN}, {0x22, common::SCAN_PGDN},  {0x2D, common::SCAN_INS},
    {0x2E, common::SCAN_DEL},
};

} // namespace

uint16_t gdi_key_code(unsigned vk, unsigned layout_char, const GdiModifiers& mods) {
    PressedKey key;
    key.alt = mods.alt && !mods.alt_gr;
    key.ctrl = mods.ctrl && !mods.alt_gr;
    key.shift = mods.shift;
    if (vk >= VK_F1 && vk <= VK_F12) {
        key.function = static_cast<int>(vk - VK_F1);
        return key_code_of(key);
    }
    for (const auto& k : MOTION_KEYS) {
        if (k.vk == vk) {
            key.scan = k.scan;
            return key_code_of(key);
        }
    }
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
        key.ch = static_cast<char>(vk);
        return key_code_of(key);
    default:
        break;
    }
    // AltGr's characters, and the keypad's digits with Num Lock on, come
    // as text.
    if (mods.alt_gr || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)) {
        return 0;
    }
    if (vk >= 'A' && vk <= 'Z') {
        key.ch = static_cast<char>(vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9') {
        key.ch = static_cast<char>(vk);
    } else {
        // Dead keys carry the top bit; they type nothing of their own.
        const unsigned c = layout_char & 0x7FFFu;
        if ((layout_char & 0x80000000u) == 0 && c > 0x20 && c < 0x7F) {
            key.ch = static_cast<char>(c);
        }
    }
    return key_code_of(key);
}

} // namespace display
