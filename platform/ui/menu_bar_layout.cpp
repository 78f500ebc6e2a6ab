/*
 * Computes the geometry of a menu bar and answers which entry a key or an id stands for. It draws
 * nothing and changes no toolkit state: text widths come from a function passed in, and the bar is
 * an argument. The layout keeps one entry for each menu and each item in the bar's order, so
 * indexes found by the matching functions also fit the layout. Disabled menus and items take up
 * room like the others but are passed over when a key or an enabled entry is looked up.
 */
#include "platform/ui/menu_bar_layout.h"

#include <algorithm>

#include "common/display_modes.h"
#include "platform/display/input.h"
#include "uir/key_names.h"

namespace ui {
namespace {

constexpr int ITEM_PAD = 4;      // left and right of the drop-down's texts
constexpr int SHORTCUT_GAP = 16; // between an item's text and its shortcut name

} // namespace

// The last item never gets a separator, even if its flag asks for one, since nothing follows it.
bool item_has_separator(const uir::Menu& menu, size_t item) {
    return item + 1 < menu.items.size() && uir::separator_below(menu.items[item]);
}

MenuBarLayout layout_menu_bar(const uir::MenuBar& bar, int screen_width, int text_height,
                              const TextWidth& width) {
    MenuBarLayout out;
    out.bar = Rect{0, 0, screen_width, common::menu_bar_height(text_height)};
    out.row_height = text_height + 2;
    // At least 1, so that the margins do not vanish when a blank measures zero.
    const int char_width = std::max(1, width(" "));
    int x = char_width;
    for (const uir::Menu& menu : bar.menus) {
        MenuLayout m;
        m.title_text = " ";
        m.title_text += uir::text_of(menu.title);
        // The exclamation mark shows that this title acts at once instead of dropping down. It is
        // added before measuring, so the title's rectangle includes it.
        if (menu.items.empty()) {
            m.title_text += "!";
        }
        // The leading blank and this extra width pad the title on both sides. Titles touch without
        // a gap: with 8-pixel characters, \"File\" covers 8 to 56 and the next title starts at 56.
        const int title_w = width(m.title_text) + char_width;
        m.title_rect = Rect{x, out.bar.top, x + title_w, out.bar.bottom};
        x += title_w;

        if (!menu.items.empty()) {
            int text_w = 0;
            int shortcut_w = 0;
            for (const uir::MenuItem& item : menu.items) {
                text_w = std::max(text_w, width(uir::text_of(item.text)));
                if (item.shortcut != 0) {
                    if (const uir::KeyName* k = uir::key_name(item.shortcut)) {
                        shortcut_w = std::max(shortcut_w, width(k->name));
                    }
                }
            }
            // Room for the check mark is reserved whether or not an item is checked, so the texts
            // line up and do not shift when a mark is set.
            m.check_width = width("x") + ITEM_PAD;
            int drop_w = ITEM_PAD + m.check_width + text_w + ITEM_PAD;
            if (shortcut_w > 0) {
                drop_w += SHORTCUT_GAP + shortcut_w;
            }
            drop_w += 2; // the frame
            // Measured from the drop-down's left edge, inside the frame and the padding. With a
            // text width of 80, a shortcut width of 48 and a check width of 12, drop_w is 166 and
            // this is 161.
            m.shortcut_right = drop_w - 1 - ITEM_PAD;
            int y = 1;
            for (size_t i = 0; i < menu.items.size(); ++i) {
                MenuItemLayout item;
                // Relative to the drop-down, and one pixel in from its frame. With a text height
                // of 16 the first row covers 1 to 19; a separator below it lies at 27 and the next
                // row starts at 35.
                item.rect = Rect{1, y, drop_w - 1, y + out.row_height};
                y += out.row_height;
                if (item_has_separator(menu, i)) {
                    item.separator_y = y + text_height / 2;
                    y += text_height;
                }
                m.items.push_back(item);
            }
            const int drop_h = y + 1;
            int left = m.title_rect.left;
            // A drop-down that would run past the right edge moves left.
            if (left + drop_w > screen_width) {
                // On a screen 640 wide, a drop-down of 166 starts at 474 at the latest. One wider
                // than the screen starts at 0 and runs over on the right.
                left = std::max(0, screen_width - drop_w);
            }
            m.drop_down = Rect{left, out.bar.bottom, left + drop_w, out.bar.bottom + drop_h};
        }
        out.menus.push_back(std::move(m));
    }
    return out;
}

// Shortcuts win over menu hot keys when both use the same key, and among equals the first in bar
// order wins. A menu without items is picked by its hot key at once, while one with items is
// opened.
KeyMatch match_key_closed(const uir::MenuBar& bar, uint16_t key) {
    KeyMatch none;
    if (key == 0) {
        return none;
    }
    // Shortcuts first, over the enabled items of the enabled menus in order.
    for (const uir::Menu& menu : bar.menus) {
        if (!menu_enabled(menu)) {
            continue;
        }
        for (const uir::MenuItem& item : menu.items) {
            if (!item_enabled(item) || item.shortcut == 0) {
                continue;
            }
            const uir::KeyName* k = uir::key_name(item.shortcut);
            if (k != nullptr && k->key_code == key) {
                return {KeyMatch::Kind::pick, item.id, -1};
            }
        }
    }
    if (key == common::KEY_ALT_SPACE) {
        for (size_t m = 0; m < bar.menus.size(); ++m) {
            if (menu_enabled(bar.menus[m])) {
                return {KeyMatch::Kind::open, 0, static_cast<int>(m)};
            }
        }
        return none;
    }
    for (size_t m = 0; m < bar.menus.size(); ++m) {
        const uir::Menu& menu = bar.menus[m];
        if (menu_enabled(menu) && menu.hot_key != 0 && menu.hot_key == key) {
            if (menu.items.empty()) {
                return {KeyMatch::Kind::pick, menu.id, -1};
            }
            return {KeyMatch::Kind::open, 0, static_cast<int>(m)};
        }
    }
    return none;
}

// Brings both ways of typing a hot letter to one form: a plain character becomes the code of Alt
// with that character, and an Alt key passes unchanged. Zero means that the key cannot be a hot
// key.
uint16_t open_menu_hot_code(uint16_t key) {
    if ((key & 0xFF00) == 0) {
        return common::alt_key_code(static_cast<char>(key & 0xFF));
    }
    // An Alt+letter key: Alt and the scan code, nothing else held.
    if (common::is_alt_scan_key(key)) {
        return key;
    }
    return 0;
}

int match_item_hot_key(const uir::Menu& menu, uint16_t key) {
    const uint16_t code = open_menu_hot_code(key);
    // Without this test, an item that has no hot key would match a key that has no code.
    if (code == 0) {
        return -1;
    }
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const uir::MenuItem& item = menu.items[i];
        if (item_enabled(item) && item.hot_key == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int hot_letter_index(std::string_view text, uint16_t hot_key) {
    if (hot_key == 0) {
        return -1;
    }
    // Finds the letter by comparing codes, not characters, and the first match is the one
    // underlined.
    for (size_t i = 0; i < text.size(); ++i) {
        if (common::alt_key_code(text[i]) == hot_key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool find_enabled_entry(const uir::MenuBar& bar, int16_t id) {
    for (const uir::Menu& menu : bar.menus) {
        if (!menu_enabled(menu)) {
            continue;
        }
        // A menu without items is an entry under its own id. The id of a menu with items is never
        // one, as such a menu can only be opened.
        if (menu.items.empty()) {
            if (menu.id == id) {
                return true;
            }
            continue;
        }
        for (const uir::MenuItem& item : menu.items) {
            if (item_enabled(item) && item.id == id) {
                return true;
            }
        }
    }
    return false;
}

uir::MenuItem* find_item_by_id(uir::MenuBar& bar, int16_t id) {
    // Menu ids are checked over the whole bar before any item, so an id shared by a menu and an
    // item gives nullptr. Disabled items are found as well, unlike in find_enabled_entry. The
    // pointer leads into `bar` and is valid only as long as its items stay in place.
    for (const uir::Menu& menu : bar.menus) {
        if (menu.id == id) {
            return nullptr;
        }
    }
    for (uir::Menu& menu : bar.menus) {
        for (uir::MenuItem& item : menu.items) {
            if (item.id == id) {
                return &item;
            }
        }
    }
    return nullptr;
}

} // namespace ui
