#pragma once
// The menu bar's layout and its key rules, as pure functions of the menu
// bar record, so that both are tested without a screen. menu_bar.cpp draws
// the bar and feeds it input.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/toolkit.h"
#include "uir/model.h"

namespace ui {

// Whether the item draws a separator line below it (never the last item).
bool item_has_separator(const uir::Menu& menu, size_t item);

struct MenuItemLayout {
    Rect rect;            // relative to the drop-down's origin
    int separator_y = -1; // row of the separator line below it, -1 none
};

struct MenuLayout {
    std::string title_text; // " Title", and "!" for a menu without items
    Rect title_rect;        // on the screen
    Rect drop_down;         // on the screen (empty for a menu without items)
    std::vector<MenuItemLayout> items;
    int check_width = 0;    // room for the check mark before the texts
    int shortcut_right = 0; // shortcut names end here (relative to the drop-down)
};

struct MenuBarLayout {
    Rect bar;
    int row_height = 0;
    std::vector<MenuLayout> menus;
};

// Text width in font 0.
using TextWidth = std::function<int(std::string_view)>;

MenuBarLayout layout_menu_bar(const uir::MenuBar& bar, int screen_width, int text_height,
                              const TextWidth& width);

// What a key does while no menu is open.
struct KeyMatch {
    enum class Kind : uint8_t { none, pick, open } kind = Kind::none;
    int16_t id = 0; // pick: the entry's id
    int menu = -1;  // open: the menu's index
};
KeyMatch match_key_closed(const uir::MenuBar& bar, uint16_t key);

// The Alt+letter code a key stands for while a menu is open: a typed letter
// or digit, or an Alt+letter key as it is; 0 for anything else.
uint16_t open_menu_hot_code(uint16_t key);
// The first enabled item of the open menu whose hot key is that code; -1.
int match_item_hot_key(const uir::Menu& menu, uint16_t key);

// Where a text shows its hot letter: the first character (either case)
// whose Alt+letter code is `hot_key`; -1 for none (or no hot key).
int hot_letter_index(std::string_view text, uint16_t hot_key);

// The entry the script's `menu ID` picks: an enabled menu without items or
// an enabled item of an enabled menu with that id. False when none.
bool find_enabled_entry(const uir::MenuBar& bar, int16_t id);

// The item that a lookup by identifier finds (menus first, then the items of
// all menus in order), or nullptr when none does or a menu has that id.
uir::MenuItem* find_item_by_id(uir::MenuBar& bar, int16_t id);

} // namespace ui
