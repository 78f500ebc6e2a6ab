/*
 * Turns plain literals into menu item and menu records, so a test can nest calls to describe a
 * whole menu bar.
 */
#pragma once
// Builders of menu records for the menu bar tests.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ui/menu_bar_layout.h"
#include "uir/key_names.h"
#include "uir/model.h"

namespace ui_test {

inline uir::MenuItem item(const char* text, int16_t id, uint8_t flags = uir::ITEM_ENABLED,
                          char hot = 0, uint16_t shortcut = 0) {
    uir::MenuItem i;
    i.text = uir::make_text(text);
    i.id = id;
    i.item_flags = flags;
    // A letter becomes its Alt key code; 0 stays 0, which leaves the item without a hot key
    // instead of encoding character 0.
    i.hot_key = hot ? common::alt_key_code(hot) : 0;
    i.shortcut = shortcut;
    return i;
}

inline uir::Menu menu(const char* title, int16_t id, char hot, std::vector<uir::MenuItem> items,
                      uint8_t flags = uir::MENU_ENABLED) {
    uir::Menu m;
    m.title = uir::make_text(title);
    m.id = id;
    m.hot_key = hot ? common::alt_key_code(hot) : 0;
    m.menu_flags = flags;
    m.items = std::move(items);
    return m;
}

} // namespace ui_test
