#pragma once
// The installed menu bar: its state over the toolkit's menu bar slot, the
// hooks through which it draws and sees input before the panels, and the
// script's `menu ID`.

#include <cstdint>

#include "platform/ui/menu_bar_layout.h"
#include "platform/ui/toolkit.h"
#include "uir/model.h"

namespace ui {

struct MenuBarState : ControlExtension {
    uir::MenuBar bar;
    MenuBarLayout layout;
    int open = -1;          // the open menu (-1 none)
    int highlight = -1;     // the highlighted item of the open menu
    int pressed_title = -1; // an item-less menu whose title is held down
};

// The installed bar, or nullptr.
MenuBarState* installed_menu_bar(Toolkit& tk);

// Installs a read menu bar: releases the old one, lays the new one out,
// sets the hooks and draws it. Returns MENU_BAR_HANDLE.
int16_t install_menu_bar(Toolkit& tk, uir::MenuBar bar);

// The user's pick of an entry (by keyboard, mouse or script): closes the
// open menu; true when `id` names an enabled entry (the event is then for
// the caller to queue).
bool pick_menu_entry(Toolkit& tk, int16_t id);

} // namespace ui
