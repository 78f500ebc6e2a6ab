#pragma once
// Loading one panel or menu bar from a panel resource file.
//
// load_resource opens the file (a bare name that cannot be opened is tried
// again in the program's directory), checks the header, takes fonts, the
// colour scheme and the system font into the context, checks the index and
// reads the object. On failure it returns the negative code in `error`,
// holds no object, has closed the file, and the fonts and scheme already
// taken stay in the context; the file's name and the reason are said on
// standard error (the popup the caller shows has room for neither). Never
// throws; hostile input gives an error.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "uir/load_context.h"
#include "uir/model.h"

namespace uir {

struct LoadResult {
    int16_t error = UI_OK;           // 0, or a negative toolkit code
    std::optional<Panel> panel;      // KIND_PANEL on success
    std::optional<MenuBar> menu_bar; // KIND_MENU_BAR on success
    std::string opened_name;         // the name the file was opened under
    // On failure: the line said on standard error, naming the file and why.
    std::string problem;
};

// The line that tells the user why `file_name` gave `code` (empty for
// UI_OK): the system's reason (`open_errno`, 0 for not a regular file) when
// it could not be opened, else what is wrong with its contents.
std::string load_problem(std::string_view file_name, int16_t code, int open_errno,
                         ResourceKind kind, int16_t index);

LoadResult load_resource(std::string_view file_name, int16_t index, ResourceKind kind,
                         LoadContext& context);

// The same load over bytes in memory (fuzzing, benchmarks); `file_name` is
// only recorded in picture controls.
LoadResult load_resource_from_memory(std::span<const uint8_t> bytes, std::string_view file_name,
                                     int16_t index, ResourceKind kind, LoadContext& context);

// Loads font slot 1 to 15 from its font file in the font directory (the
// toolkit does this the first time an empty slot is used), or slot 0 from
// "SYSTEM%2.2d.FNT". False if the slot is already filled or the file cannot
// be read; the caller then uses font 0.
bool load_font_from_disk(LoadContext& context, int slot);

// Reads a whole file into a ResourceFile: every font and display entry,
// every panel and menu bar, with the same record rules as load_resource.
// `screen_width` is the one the gauge rule of old versions needs. Returns 0
// or a negative code; `out` is only filled on success.
int16_t read_resource_file(std::span<const uint8_t> bytes, int screen_width, ResourceFile& out,
                           uint64_t allocation_budget = DEFAULT_LOAD_BUDGET);

} // namespace uir
