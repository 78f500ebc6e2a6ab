#pragma once
// Models for the resource file tests: one panel with a control of every type
// (1 to 15, and an inert type), a menu bar, fonts and display entries, each
// shaped as the reader leaves it for the given version, so that writing and
// reading it again must give it back unchanged.

#include <cstdint>
#include <vector>

#include "uir/model.h"

namespace uir_test {

inline constexpr int SCREEN_WIDTH = 640; // display mode 72
inline constexpr int DISPLAY_MODE_ID = 72;

// Font data in the graphics layer's framing as far as the loader reads it:
// the u16 at byte 126 points at the u16 display mode id.
std::vector<uint8_t> make_font(uint16_t display_mode_id, size_t size = 160, uint8_t fill = 0x11);

// A panel holding every control type.
uir::Panel make_every_type_panel(uint16_t version);
// A menu bar of three menus (one without items).
uir::MenuBar make_menu_bar();
// A whole file: fonts 0 (for mode 72) and 5, a colour scheme (key 0) and
// a system font (key 2), the panel of every type and the menu bar.
uir::ResourceFile make_sample_file(uint16_t version);

// A small file: one panel of two controls (ring and button) and one menu bar.
uir::ResourceFile make_small_file(uint16_t version);

// What load_resource leaves differs from read_resource_file in the picture
// bytes (never read while loading) and the recorded file name: both cleared.
void forget_picture_details(uir::Panel& panel);

std::vector<uint8_t> write_or_die(const uir::ResourceFile& file);

} // namespace uir_test
