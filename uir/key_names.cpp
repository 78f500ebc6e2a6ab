/*
 * Builds a fixed table that turns a shortcut index into a display name and key code, and computes
 * the codes for Alt with a letter or digit. Table positions are the shortcut numbers that menu
 * items and buttons hold, so reordering entries changes what those numbers mean. Lookups read only
 * constant data and keep no state.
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
    t[1] = {"Esc", 0x001B};
    // Each run of ten function keys has consecutive codes, so one counter fills four blocks:
    // indices 2 to 11, 12 to 21, 22 to 31 and 32 to 41. With i = 9, index 11 is F10 with 0x083B +
    // 9 = 0x0844.
    for (int i = 0; i < 10; ++i) {
        t[2 + i] = {f_names[i], static_cast<uint16_t>(0x083B + i)};
        t[12 + i] = {sh_names[i], static_cast<uint16_t>(0x0C54 + i)};
        t[22 + i] = {alt_names[i], static_cast<uint16_t>(0x0968 + i)};
        t[32 + i] = {ctl_names[i], static_cast<uint16_t>(0x0A5E + i)};
    }
    for (int i = 0; i < 26; ++i) {
        t[42 + i] = {letter_names[i], static_cast<uint16_t>(0x0201 + i)};
    }
    t[68] = {"PgUp", 0x0849};
    t[69] = {"PgDn", 0x0851};
    t[70] = {"Ins", 0x0852};
    t[71] = {"Del", 0x0853};
    return t;
}

// Scan codes of the letters A to Z.
constexpr uint8_t LETTER_SCAN_CODES[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

} // namespace

const std::array<KeyName, KEY_NAME_COUNT> KEY_NAMES = make_key_names();

// Index 0 is a valid entry with code 0, so a caller gets a non-null result even for no shortcut.
const KeyName* key_name(int shortcut) {
    if (shortcut < 0 || shortcut >= KEY_NAME_COUNT) {
        return nullptr;
    }
    return &KEY_NAMES[static_cast<std::size_t>(shortcut)];
}

uint16_t alt_key_code(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    // A lower-case letter has been folded by now: 'c' becomes 'C', index 2 gives 0x2E, and the
    // result is 0x092E.
    if (c >= 'A' && c <= 'Z') {
        return static_cast<uint16_t>(KEY_SCAN | KEY_ALT | LETTER_SCAN_CODES[c - 'A']);
    }
    // Digits 1 to 9 and then 0 use the scan codes 0x78 to 0x81.
    if (c >= '1' && c <= '9') {
        return static_cast<uint16_t>(KEY_SCAN | KEY_ALT | (0x78 + (c - '1')));
    }
    if (c == '0') {
        return 0x0981;
    }
    return 0;
}

} // namespace uir
