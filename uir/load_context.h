#pragma once
// What a load needs from the toolkit and what it leaves there: the 16 font
// slots, the current colour scheme and its loaded mark, the display mode in
// use, and where the program and its font files live. The toolkit owns one
// LoadContext for as long as its user interface is open and passes it to
// every load.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/display_modes.h"
#include "uir/model.h"

namespace uir {

// One of the 16 font slots.
struct FontSlot {
    std::vector<uint8_t> data; // font data once loaded; empty: not loaded
    std::string file_name;     // font file on disk ("SYSTEM%2.2d.FNT" for slot 0)
    std::string display_name;  // "system font", "8x8", ...
    bool may_load_from_disk = true;
    bool loaded() const { return !data.empty(); }
};

// The file and display names of the slots (slot 0's file name depends on the
// display mode: system_font_file_name).
struct FontSlotName {
    const char* file_name;
    const char* display_name;
};
extern const std::array<FontSlotName, FONT_SLOT_COUNT> FONT_SLOT_NAMES;

// "SYSTEM%2.2d.FNT" with the display mode id.
std::string system_font_file_name(int display_mode_id);

// 64 MiB: the most one load may allocate for the object it builds.
inline constexpr uint64_t DEFAULT_LOAD_BUDGET = 64ull * 1024 * 1024;

struct LoadContext {
    std::array<FontSlot, FONT_SLOT_COUNT> fonts;
    ColourScheme scheme = DEFAULT_COLOUR_SCHEME;
    bool scheme_loaded = false; // a key-0 display entry has been taken
    common::DisplayMode display_mode = *common::find_display_mode(common::DEFAULT_DISPLAY_MODE);
    // Where a bare file name gets its second try and fonts/ is looked for
    // (no trailing "/"). Empty: the program's data folder
    // (platform/data_dir.h).
    std::string program_dir;
    // Where font files are looked up. Empty: $DRAVIK_FONT_DIR, else
    // fonts/ in the folder above.
    std::string font_dir;
    // Called for every font of slots 1 to 15 taken from a resource file or
    // loaded from its font file (the font layer may widen the data).
    std::function<void(int slot, FontSlot& font)> on_font_loaded;
    // The most one load may allocate for its object (strings, arrays,
    // bodies, histories); past it the load fails with -12 before allocating.
    uint64_t allocation_budget = DEFAULT_LOAD_BUDGET;
    // The version of the resource file the last successful load read; -1
    // before one.
    int file_version = -1;

    LoadContext();
    // Closing the user interface: releases every slot and clears the mark.
    void reset();
};

} // namespace uir
