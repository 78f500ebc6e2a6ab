// The Win32 window's keys must give the very key codes the SDL window gives
// for the same key and modifiers.
#include "platform/display/gdi_keys.h"

#include <gtest/gtest.h>

#include "common/key_codes.h"
#include "platform/display/sdl_window.h"

namespace {

struct SameKey {
    unsigned vk;
    unsigned layout_char; // what MapVirtualKeyW gives for the key
    SDL_Keycode sym;
};

constexpr SameKey KEYS[] = {
    {0x70, 0, SDLK_F1},          {0x79, 0, SDLK_F10},
    {0x7A, 0, SDLK_F11},         {0x7B, 0, SDLK_F12},
    {0x24, 0, SDLK_HOME},        {0x26, 0, SDLK_UP},
    {0x21, 0, SDLK_PAGEUP},      {0x25, 0, SDLK_LEFT},
    {0x27, 0, SDLK_RIGHT},       {0x23, 0, SDLK_END},
    {0x28, 0, SDLK_DOWN},        {0x22, 0, SDLK_PAGEDOWN},
    {0x2D, 0, SDLK_INSERT},      {0x2E, 0, SDLK_DELETE},
    {0x0D, '\r', SDLK_RETURN},   {0x08, '\b', SDLK_BACKSPACE},
    {0x09, '\t', SDLK_TAB},      {0x1B, 0x1B, SDLK_ESCAPE},
    {0x20, ' ', SDLK_SPACE},     {'A', 'A', SDLK_a},
    {'M', 'M', SDLK_m},          {'Z', 'Z', SDLK_z},
    {'0', '0', SDLK_0},          {'7', '7', SDLK_7},
    {0xBD, '-', SDLK_MINUS},     {0xBC, ',', SDLK_COMMA},
    {0xBA, ';', SDLK_SEMICOLON}, {0xDB, '[', SDLK_LEFTBRACKET},
};

TEST(GdiKeys, EveryKeyAndModifierGivesTheSdlWindowsCode) {
    for (const SameKey& k : KEYS) {
        for (int m = 0; m < 8; ++m) {
            display::GdiModifiers mods;
            mods.alt = (m & 1) != 0;
            mods.ctrl = (m & 2) != 0;
            mods.shift = (m & 4) != 0;
            const auto sdl_mod =
                static_cast<uint16_t>((mods.alt ? KMOD_LALT : 0) | (mods.ctrl ? KMOD_LCTRL : 0) |
                                      (mods.shift ? KMOD_LSHIFT : 0) | KMOD_NUM);
            EXPECT_EQ(display::gdi_key_code(k.vk, k.layout_char, mods),
                      display::key_code_for(k.sym, sdl_mod))
                << "vk " << k.vk << " modifiers " << m;
        }
    }
}

TEST(GdiKeys, TextKeysAreLeftToTheirCharacters) {
    // A plain letter, AltGr's characters, the keypad's digits and a dead
    // key give no key code: their WM_CHAR types them.
    display::GdiModifiers alt_gr;
    alt_gr.alt = alt_gr.ctrl = alt_gr.alt_gr = true;
    display::GdiModifiers alt;
    alt.alt = true;
    EXPECT_EQ(display::gdi_key_code('Q', 'Q', {}), 0);
    EXPECT_EQ(display::gdi_key_code('Q', 'Q', alt_gr), 0);
    EXPECT_EQ(display::gdi_key_code(0x67, '7', alt), 0);
    EXPECT_EQ(display::gdi_key_code(0xDD, 0x80000000u | '^', alt), 0);
    // AltGr leaves the keys without a character theirs, unmodified.
    EXPECT_EQ(display::gdi_key_code(0x24, 0, alt_gr), common::KEY_HOME);
}

} // namespace
