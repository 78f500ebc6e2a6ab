/*
 * Builds the table that turns a shortcut index into a key's label and code, and looks entries up
 * in it. The entries are filled by position in blocks, with the function and letter keys computed
 * in loops. Resource files store these indexes, so moving an entry would give existing menus and
 * buttons another key.
 */
#include "uir/key_names.h"

#include <cstddef>

namespace uir {

namespace {

constexpr std::array<KeyName, KEY_NAME_COUNT> make_key_names() {
    std::array<KeyName, KEY_NAME_COUNT> t{};
    constexpr const char* f_names[10] = {"F1", "F2", "F3", "F4", "F5",
                                         "F6", "F7", "F8", "F9", "F10"};
    constexpr const char* sh_names[10] = {"Sh-F1", "Sh-F2", "Sh-F3", "Sh-F4", "Sh-F5",
                                          "Sh-F6", "Sh-F7", "Sh-F8", "Sh-F9", "Sh-F10"};
    constexpr const char* alt_names[10] = {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4", "Alt-F5",
                                           "Alt-F6", "Alt-F7", "Alt-F8", "Alt-F9", "Alt-F10"};
    constexpr const char* ctl_names[10] = {"^F1", "^F2", "^F3", "^F4", "^F5",
                                           "^F6", "^F7", "^F8", "^F9", "^F10"};
    constexpr const char* letter_names[26] = {"^A", "^B", "^C", "^D", "^E", "^F", "^G", "^H", "^I",
                                              "^J", "^K", "^L", "^M", "^N", "^O", "^P", "^Q", "^R",
                                              "^S", "^T", "^U", "^V", "^W", "^X", "^Y", "^Z"};
    t[0] = {"none", 0};
    t[1] = {"Esc", common::KEY_ESC};
    // Four blocks of ten, told apart by the modifier: plain keys at 2 to 11, shifted at 12 to 21,
    // Alt at 22 to 31 and Ctrl at 32 to 41.
    for (int i = 0; i < 10; ++i) {
        t[2 + i] = {f_names[i], common::function_key_code(i, 0)};
        t[12 + i] = {sh_names[i], common::function_key_code(i, common::KEY_SHIFT)};
        t[22 + i] = {alt_names[i], common::function_key_code(i, common::KEY_ALT)};
        t[32 + i] = {ctl_names[i], common::function_key_code(i, common::KEY_CTRL)};
    }
    // Letters fill 42 to 67, so index 44 is ^C.
    for (int i = 0; i < 26; ++i) {
        t[42 + i] = {letter_names[i], common::ctrl_key_code(static_cast<char>('A' + i))};
    }
    t[68] = {"PgUp", common::KEY_PGUP};
    t[69] = {"PgDn", common::KEY_PGDN};
    t[70] = {"Ins", common::KEY_INS};
    t[71] = {"Del", common::KEY_DEL};
    return t;
}

} // namespace

const std::array<KeyName, KEY_NAME_COUNT> KEY_NAMES = make_key_names();

const KeyName* key_name(int shortcut) {
    // The negative test must come before the cast below, which would turn -1 into a huge index.
    if (shortcut < 0 || shortcut >= KEY_NAME_COUNT) {
        return nullptr;
    }
    return &KEY_NAMES[static_cast<std::size_t>(shortcut)];
}

} // namespace uir
