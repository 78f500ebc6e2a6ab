/*
 * Runs the installed menu bar: it paints the bar and its open drop-down, turns keys and mouse
 * events into picks, and serves the script and the C calls. All of it works on one MenuBarState in
 * the toolkit's menu bar slot, which install_menu_bar fills together with the paint, input and
 * close hooks. An input hook's return value says whether the event was consumed, and a picked
 * entry travels separately in entry_id. State changes mark screen areas as damaged rather than
 * draw, and the open menu and the held title are never set together.
 */
#include "platform/ui/menu_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ui/draw.h"
#include "platform/ui/script.h"
#include "platform/ui/text.h"
#include "uir/key_names.h"
#include "uir/reader.h"

namespace ui {
namespace {

constexpr int16_t QUIT_ENTRY = 768;

// Gives nullptr when the slot is empty or holds another kind of extension, so callers must test
// the result before they use it.
MenuBarState* state_of(const Toolkit& tk) {
    return dynamic_cast<MenuBarState*>(tk.menu_bar.get());
}

// Marks the bar and each menu's drop-down area, not just the open one's. The result therefore does
// not depend on `open`, and it can be called before or after that changes.
void damage(Toolkit& tk, const MenuBarState& s) {
    tk.screen().invalidate(s.layout.bar);
    for (const MenuLayout& m : s.layout.menus) {
        if (!m.drop_down.empty()) {
            tk.screen().invalidate(m.drop_down);
        }
    }
}

// Resets all three marks together, so no highlight outlives its menu. When nothing was open or
// held, no area is redrawn.
void close_menu(Toolkit& tk, MenuBarState& s) {
    if (s.open >= 0 || s.pressed_title >= 0) {
        damage(tk, s);
    }
    s.open = -1;
    s.highlight = -1;
    s.pressed_title = -1;
}

// Tries each item once, starting with `from` itself, and wraps at both ends. `from` may lie
// outside the range: with 4 items, -1 becomes 3 and 4 becomes 0. The result is -1 when no item is
// enabled or the menu is empty.
int first_enabled_item(const uir::Menu& menu, int from, int step) {
    const int n = static_cast<int>(menu.items.size());
    for (int k = 0, i = from; k < n; ++k, i += step) {
        i = ((i % n) + n) % n;
        if (item_enabled(menu.items[static_cast<size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

// Switches straight from another open menu without closing it first. The highlight starts on the
// first enabled item, or on none. `m` must be a valid index into the bar's menus.
void open_menu(Toolkit& tk, MenuBarState& s, int m) {
    damage(tk, s);
    s.open = m;
    s.pressed_title = -1;
    const uir::Menu& menu = s.bar.menus[static_cast<size_t>(m)];
    s.highlight = menu.items.empty() ? -1 : first_enabled_item(menu, 0, 1);
    damage(tk, s);
}

// The next enabled menu from `m` in direction `step`.
int next_menu(const MenuBarState& s, int m, int step) {
    const int n = static_cast<int>(s.bar.menus.size());
    for (int k = 1; k <= n; ++k) {
        // The second modulo is for negative values: from menu 0 of 3, a step of -1 gives -1, then
        // 2. The last round comes back to `m`, so a lone enabled menu finds itself.
        const int i = (((m + k * step) % n) + n) % n;
        if (menu_enabled(s.bar.menus[static_cast<size_t>(i)])) {
            return i;
        }
    }
    return m;
}

int title_at(const MenuBarState& s, int x, int y) {
    for (size_t m = 0; m < s.layout.menus.size(); ++m) {
        if (s.layout.menus[m].title_rect.contains(x, y)) {
            return static_cast<int>(m);
        }
    }
    return -1;
}

// Item rectangles are relative to the drop-down's corner, so that corner is subtracted before the
// test. Separator rows and the frame belong to no item and give -1.
int item_at(const MenuBarState& s, int x, int y) {
    if (s.open < 0) {
        return -1;
    }
    const MenuLayout& l = s.layout.menus[static_cast<size_t>(s.open)];
    if (!l.drop_down.contains(x, y)) {
        return -1;
    }
    for (size_t i = 0; i < l.items.size(); ++i) {
        const Rect& r = l.items[i].rect;
        if (r.contains(x - l.drop_down.left, y - l.drop_down.top)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Picks item `i` of the open menu when it is enabled.
bool pick_item(Toolkit& tk, MenuBarState& s, int i, int16_t& entry_id) {
    if (s.open < 0 || i < 0) {
        return false;
    }
    const uir::MenuItem& item =
        s.bar.menus[static_cast<size_t>(s.open)].items[static_cast<size_t>(i)];
    // A disabled item leaves the menu open and entry_id untouched; the callers still consume the
    // key or the release.
    if (!item_enabled(item)) {
        return false;
    }
    entry_id = item.id;
    close_menu(tk, s);
    return true;
}

// ---------------------------------------------------------------------------
// Drawing.

void draw_check(PaintContext& ctx, int x, int y, int h, int colour) {
    // A small tick mark: down-right then up-right.
    const int base = y + h / 2;
    // The tick is two strokes, each two pixels thick and eight columns wide together. For y = 0
    // and h = 16 the first goes down from row 8 to row 10, and the second climbs from row 9 to row
    // 5.
    for (int k = 0; k < 3; ++k) {
        put_pixel(ctx, x + k, base + k, colour);
        put_pixel(ctx, x + k, base + k - 1, colour);
    }
    for (int k = 0; k < 5; ++k) {
        put_pixel(ctx, x + 3 + k, base + 1 - k, colour);
        put_pixel(ctx, x + 3 + k, base - k, colour);
    }
}

// Underlines the hot letter of `text` drawn at (x, y), on the row below its
// character cell (the bar and the item rows leave room there), so that the
// user can see which letter picks the entry, also under a descender.
void underline_hot_letter(const Toolkit& tk, PaintContext& ctx, int x, int y, std::string_view text,
                          uint16_t hot_key, int colour) {
    // The position comes from measuring the text before the letter, so `x` and `text` must be the
    // same as in the draw_text call it follows.
    const int at = hot_letter_index(text, hot_key);
    if (at < 0) {
        return;
    }
    const auto i = static_cast<size_t>(at);
    const int left = x + text_width(tk, 0, text.substr(0, i));
    const int w = text_width(tk, 0, text.substr(i, 1));
    if (w > 0) {
        hline(ctx, left, left + w - 1, y + font_height(tk, 0), colour);
    }
}

void paint_bar(const Toolkit& tk, PaintContext& ctx) {
    const MenuBarState* s = state_of(tk);
    if (s == nullptr) {
        return;
    }
    const int bar_colour = colour_index(tk, s->bar.bar_colour);
    const int text_colour = colour_index(tk, s->bar.text_colour);
    const int frame_colour = colour_index(tk, s->bar.frame_colour);
    const int text_h = tk.mode().text_height;
    fill_rect(ctx, s->layout.bar, bar_colour);
    // Menus and their layouts share an index, because the layout adds one entry for each menu in
    // the bar's order. A menu must not be added or removed without a new layout.
    for (size_t m = 0; m < s->bar.menus.size(); ++m) {
        const uir::Menu& menu = s->bar.menus[m];
        const MenuLayout& l = s->layout.menus[m];
        // The open menu's title and a held title are drawn with text and background colours
        // swapped.
        const bool hot = static_cast<int>(m) == s->open || static_cast<int>(m) == s->pressed_title;
        if (hot) {
            fill_rect(ctx, l.title_rect, text_colour);
        }
        draw_text(ctx, tk, 0, l.title_rect.left, l.title_rect.top + 2, l.title_text,
                  hot ? bar_colour : text_colour);
        underline_hot_letter(tk, ctx, l.title_rect.left, l.title_rect.top + 2, l.title_text,
                             menu.hot_key, hot ? bar_colour : text_colour);
        // Dimming comes after the text and the underline, so that it covers them too.
        if (!menu_enabled(menu)) {
            dim_rect(ctx, l.title_rect, bar_colour);
        }
    }
    if (s->open < 0) {
        return;
    }
    const uir::Menu& menu = s->bar.menus[static_cast<size_t>(s->open)];
    const MenuLayout& l = s->layout.menus[static_cast<size_t>(s->open)];
    // A menu without items can be open by way of the arrow keys; it then has just its lit title
    // and nothing below.
    if (l.drop_down.empty()) {
        return;
    }
    fill_rect(ctx, l.drop_down, bar_colour);
    frame_rect(ctx, l.drop_down, frame_colour);
    const int ox = l.drop_down.left;
    const int oy = l.drop_down.top;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const uir::MenuItem& item = menu.items[i];
        const MenuItemLayout& il = l.items[i];
        // Moves the item's rectangle from drop-down to screen coordinates. The separator's row and
        // the shortcut's right edge are relative in the same way and get the offset where they are
        // drawn.
        const Rect r{ox + il.rect.left, oy + il.rect.top, ox + il.rect.right, oy + il.rect.bottom};
        const bool lit = static_cast<int>(i) == s->highlight;
        const int fg = lit ? bar_colour : text_colour;
        if (lit) {
            fill_rect(ctx, r, text_colour);
        }
        if (uir::item_checked(item)) {
            draw_check(ctx, r.left + 3, r.top, text_h, fg);
        }
        draw_text(ctx, tk, 0, r.left + 3 + l.check_width, r.top + 1, uir::text_of(item.text), fg);
        underline_hot_letter(tk, ctx, r.left + 3 + l.check_width, r.top + 1,
                             uir::text_of(item.text), item.hot_key, fg);
        if (item.shortcut != 0) {
            if (const uir::KeyName* k = uir::key_name(item.shortcut)) {
                // Shortcut names are aligned on the right, so each starts its own width left of
                // the common edge.
                const int w = text_width(tk, 0, k->name);
                draw_text(ctx, tk, 0, ox + l.shortcut_right - w, r.top + 1, k->name, fg);
            }
        }
        if (!item_enabled(item)) {
            // The dimming takes the colour that the row was filled with, which differs when the
            // row is lit.
            dim_rect(ctx, r, lit ? text_colour : bar_colour);
        }
        if (il.separator_y >= 0) {
            // The line stops one pixel short of each side, which leaves the frame whole.
            hline(ctx, ox + 1, l.drop_down.right - 2, oy + il.separator_y, frame_colour);
        }
    }
}

// ---------------------------------------------------------------------------
// Input.

bool on_key(Toolkit& tk, MenuBarState& s, uint16_t key, int16_t& entry_id) {
    if (s.open < 0) {
        const KeyMatch m = match_key_closed(s.bar, key);
        switch (m.kind) {
        case KeyMatch::Kind::pick:
            entry_id = m.id;
            return true;
        case KeyMatch::Kind::open:
            open_menu(tk, s, m.menu);
            return true;
        case KeyMatch::Kind::none:
            return false;
        }
        return false;
    }
    const uir::Menu& menu = s.bar.menus[static_cast<size_t>(s.open)];
    if (key == common::KEY_ESC) {
        close_menu(tk, s);
        return true;
    }
    if (key == common::KEY_LEFT || key == common::KEY_RIGHT) {
        // The neighbour may be a menu without items. It is opened rather than picked, and Enter or
        // Space then picks it.
        open_menu(tk, s, next_menu(s, s.open, key == common::KEY_LEFT ? -1 : 1));
        return true;
    }
    if ((key == common::KEY_UP || key == common::KEY_DOWN) && !menu.items.empty()) {
        const int step = key == common::KEY_UP ? -1 : 1;
        // With nothing highlighted, Down starts at the first item and Up at -1, which wraps to the
        // last one. Otherwise the search starts one past the current item, so disabled items are
        // skipped.
        const int from = s.highlight < 0 ? (step > 0 ? 0 : -1) : s.highlight + step;
        s.highlight = first_enabled_item(menu, from, step);
        damage(tk, s);
        return true;
    }
    if (key == common::KEY_ENTER || key == common::KEY_SPACE) {
        // A menu without items is an entry in its own right, so its own id is reported.
        if (menu.items.empty()) {
            if (menu_enabled(menu)) {
                entry_id = menu.id;
                close_menu(tk, s);
            }
            return true;
        }
        pick_item(tk, s, s.highlight, entry_id);
        return true;
    }
    const int i = match_item_hot_key(menu, key);
    if (i >= 0) {
        pick_item(tk, s, i, entry_id);
    }
    // While a menu is open every key belongs to it.
    return true;
}

// A press opens menus or marks a title, and a release picks. Both ways of using a menu follow from
// this: press a title, drag and release on an item, or click the title and then click the item.
bool on_mouse(Toolkit& tk, MenuBarState& s, const input::InputEvent& ev, int16_t& entry_id) {
    using input::InputKind;
    const int title = title_at(s, ev.x, ev.y);
    const bool on_bar = s.layout.bar.contains(ev.x, ev.y);
    const int item = item_at(s, ev.x, ev.y);
    switch (ev.kind) {
    case InputKind::mouse_down:
        if (title >= 0) {
            const uir::Menu& menu = s.bar.menus[static_cast<size_t>(title)];
            if (!menu_enabled(menu)) {
                close_menu(tk, s);
            } else if (menu.items.empty()) {
                close_menu(tk, s);
                s.pressed_title = title;
                damage(tk, s);
            } else if (s.open == title) {
                close_menu(tk, s);
            } else {
                open_menu(tk, s, title);
            }
            return true;
        }
        if (item >= 0) {
            // The press only lights the item. The pick waits for the release, so the user can
            // still slide to another one.
            s.highlight = item;
            damage(tk, s);
            return true;
        }
        if (s.open >= 0 &&
            s.layout.menus[static_cast<size_t>(s.open)].drop_down.contains(ev.x, ev.y)) {
            return true; // a separator row or the frame
        }
        if (on_bar || s.open >= 0) {
            close_menu(tk, s); // a press elsewhere closes the open menu
            return true;
        }
        return false;
    case InputKind::mouse_up:
        if (s.pressed_title >= 0) {
            // Saved first, because close_menu resets it. The menu is picked only if the pointer is
            // still on the same title; releasing elsewhere cancels it.
            const int pressed = s.pressed_title;
            close_menu(tk, s);
            if (title == pressed) {
                entry_id = s.bar.menus[static_cast<size_t>(pressed)].id;
            }
            return true;
        }
        if (item >= 0) {
            // Consumed even when the item is disabled; the menu then stays open.
            pick_item(tk, s, item, entry_id);
            return true;
        }
        // A release on the title that was just pressed ends here and leaves its menu open.
        return s.open >= 0 || on_bar;
    case InputKind::mouse_move:
        if (s.open >= 0) {
            // On a separator row or the frame no item is lit: the bar lights
            // only what a release would pick.
            if (s.layout.menus[static_cast<size_t>(s.open)].drop_down.contains(ev.x, ev.y) &&
                item != s.highlight) {
                s.highlight = item;
                damage(tk, s);
            }
            // While a menu is open, the pointer moving onto another title
            // opens that menu, with the button held or not.
            if (title >= 0 && title != s.open &&
                menu_enabled(s.bar.menus[static_cast<size_t>(title)]) &&
                !s.bar.menus[static_cast<size_t>(title)].items.empty()) {
                open_menu(tk, s, title);
            }
            return true;
        }
        return s.pressed_title >= 0;
    default:
        return false;
    }
}

bool hook_input(Toolkit& tk, const input::InputEvent& ev, int16_t& entry_id) {
    MenuBarState* s = state_of(tk);
    if (s == nullptr) {
        return false;
    }
    // Set before each event, so that a consumed event without a pick can be told from one that
    // chose an entry.
    entry_id = -1;
    if (ev.kind == input::InputKind::key) {
        return on_key(tk, *s, ev.key, entry_id);
    }
    return on_mouse(tk, *s, ev, entry_id);
}

int16_t hook_close_entry(const Toolkit& tk) {
    const MenuBarState* s = state_of(tk);
    return s != nullptr && find_enabled_entry(s->bar, QUIT_ENTRY) ? QUIT_ENTRY : -1;
}

} // namespace

MenuBarState* installed_menu_bar(Toolkit& tk) {
    return state_of(tk);
}

int16_t install_menu_bar(Toolkit& tk, uir::MenuBar bar) {
    // The old bar's areas must be marked while its layout still exists; afterwards its drop-down
    // rectangles are lost.
    if (MenuBarState* old = state_of(tk)) {
        damage(tk, *old);
    }
    auto s = std::make_unique<MenuBarState>();
    // The bar is moved in before it is laid out, so the layout is made from the copy that stays
    // installed.
    s->bar = std::move(bar);
    s->layout = layout_menu_bar(s->bar, tk.mode().width, tk.mode().text_height,
                                [&tk](std::string_view t) { return text_width(tk, 0, t); });
    // Pointers obtained earlier from installed_menu_bar are dangling from here on.
    tk.menu_bar = std::move(s); // the old bar is released here
    tk.menu_bar_hooks.paint = paint_bar;
    tk.menu_bar_hooks.on_input = hook_input;
    tk.menu_bar_hooks.close_entry = hook_close_entry;
    tk.screen().invalidate(Rect{0, 0, tk.mode().width, tk.menu_bar_height()});
    tk.repaint();
    return MENU_BAR_HANDLE;
}

// `menu ID`: the user picks that entry. Without a menu bar there is nothing
// to pick from.
ScriptStep script_menu(ScriptCall& call) {
    if (state_of(call.tk) == nullptr) {
        return call.refuse("'menu' is not available");
    }
    std::string word(call.argument);
    // Trailing blanks have to go because the check below demands that the number reaches the end
    // of the word.
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) {
        word.pop_back();
    }
    char* end = nullptr;
    const long id = std::strtol(word.c_str(), &end, 10);
    // An empty word needs its own test, since strtol stops at its end as if all was read. The
    // range test protects the cast to 16 bits: 40000 is refused instead of becoming a negative id.
    // A number too big for long comes back as the limit of long and is refused too.
    if (word.empty() || *end != '\0' || id < -32768 || id > 32767) {
        return call.refuse("bad menu entry \"" + word + "\"");
    }
    if (!pick_menu_entry(call.tk, static_cast<int16_t>(id))) {
        return call.refuse("no enabled menu entry " + std::to_string(id));
    }
    call.event.source = MENU_BAR_HANDLE;
    call.event.id = static_cast<int16_t>(id);
    return ScriptStep::event;
}

// Needs no open menu: the entry is looked up by id in the whole bar. A refused id leaves an open
// menu as it is.
bool pick_menu_entry(Toolkit& tk, int16_t id) {
    MenuBarState* s = state_of(tk);
    if (s == nullptr) {
        return false;
    }
    if (!find_enabled_entry(s->bar, id)) {
        return false;
    }
    close_menu(tk, *s);
    return true;
}

} // namespace ui

int16_t ui_load_menu_bar(const char* file_name, int16_t index) {
    ui::Toolkit& tk = ui::toolkit();
    // Tested before anything else, so a call during a popup neither opens the toolkit nor reads
    // the file.
    if (tk.popup_active()) {
        return ui::UI_ERR_POPUP_ACTIVE;
    }
    if (!tk.is_open()) {
        if (const int16_t rc = tk.open(); rc < 0) {
            return rc;
        }
    }
    if (file_name == nullptr) {
        return ui::UI_ERR_FILE_OPEN;
    }
    uir::LoadResult r =
        uir::load_resource(file_name, index, uir::ResourceKind::KIND_MENU_BAR, tk.load_context);
    if (r.error < 0) {
        return r.error; // the installed bar stays
    }
    if (!r.menu_bar) {
        return ui::UI_ERR_NO_MEMORY;
    }
    return ui::install_menu_bar(tk, std::move(*r.menu_bar));
}

int16_t ui_set_menu_item_checked(MenuBarHandle bar, int16_t id, int16_t checked) {
    ui::Toolkit& tk = ui::toolkit();
    ui::MenuBarState* s = ui::installed_menu_bar(tk);
    if (s == nullptr || bar != MENU_BAR_HANDLE) {
        return ui::UI_ERR_NO_MENU_BAR;
    }
    // An id that belongs to a menu itself finds no item here and gives the menu item error.
    uir::MenuItem* item = ui::find_item_by_id(s->bar, id);
    if (item == nullptr) {
        return ui::UI_ERR_MENU_ITEM;
    }
    // The mark's bit is cleared first and then set again if wanted, so the item's other flags
    // survive and any nonzero `checked` counts as set.
    const auto flags = static_cast<uint8_t>(item->item_flags & ~uir::ITEM_CHECKED);
    item->item_flags = static_cast<uint8_t>(flags | (checked != 0 ? uir::ITEM_CHECKED : 0));
    if (s->open >= 0) {
        tk.screen().invalidate_all(); // the mark shows in the open drop-down
    }
    return ui::UI_OK;
}

int16_t ui_get_menu_item_text(MenuBarHandle bar, int16_t id, char* text, int16_t size) {
    if (text == nullptr || size < 1) {
        return ui::UI_ERR_VALUE;
    }
    ui::Toolkit& tk = ui::toolkit();
    ui::MenuBarState* s = ui::installed_menu_bar(tk);
    if (s == nullptr || bar != MENU_BAR_HANDLE) {
        return ui::UI_ERR_NO_MENU_BAR;
    }
    const uir::MenuItem* item = ui::find_item_by_id(s->bar, id);
    if (item == nullptr) {
        return ui::UI_ERR_MENU_ITEM;
    }
    const std::string_view from = uir::text_of(item->text);
    // One byte is kept for the terminator, so a longer text is cut without an error: with size 5,
    // \"Open file\" becomes \"Open\". A size of 1 gives an empty string.
    const size_t n = std::min(from.size(), static_cast<size_t>(size - 1));
    std::copy_n(from.data(), n, text);
    text[n] = '\0';
    return ui::UI_OK;
}
