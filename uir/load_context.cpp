/*
 * Names the font slots and brings a load context to its starting state, both when it is built and
 * when the user interface closes.
 */
#include "uir/load_context.h"

#include <cstddef>
#include <cstdio>

namespace uir {

const std::array<FontSlotName, FONT_SLOT_COUNT> FONT_SLOT_NAMES = {{
    {"", "system font"},
    {"8x8.fnt", "8x8"},
    {"6x10.fnt", "6x10"},
    {"armonk30.fnt", "Armonk 30"},
    {"boston12.fnt", "Boston 12"},
    {"boston15.fnt", "Boston 15"},
    {"boston24.fnt", "Boston 24"},
    {"boston30.fnt", "Boston 30"},
    {"chicag12.fnt", "Chicago 12"},
    {"chicag15.fnt", "Chicago 15"},
    {"chicag24.fnt", "Chicago 24"},
    {"chicag30.fnt", "Chicago 30"},
    {"led20.fnt", "LED 20"},
    {"modern22.fnt", "Modern 22"},
    {"7seg30.fnt", "7 segment"},
    {"shado48.fnt", "Shadow 48"},
}};

std::string system_font_file_name(int display_mode_id) {
    char name[32];
    // Pads the id to two digits: mode 3 gives SYSTEM03.FNT.
    std::snprintf(name, sizeof name, "SYSTEM%2.2d.FNT", display_mode_id);
    return name;
}

LoadContext::LoadContext() {
    reset();
}

// Leaves the display mode, folders, font callback and budget as the owner set them.
void LoadContext::reset() {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // A fresh slot drops the font data and allows loading from disk again.
        fonts[i] = FontSlot{};
        fonts[i].file_name = i == 0 ? system_font_file_name(display_mode.id)
                                    : std::string(FONT_SLOT_NAMES[i].file_name);
        fonts[i].display_name = FONT_SLOT_NAMES[i].display_name;
    }
    scheme = DEFAULT_COLOUR_SCHEME;
    scheme_loaded = false;
    file_version = -1;
}

} // namespace uir
