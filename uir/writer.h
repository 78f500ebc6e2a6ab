#pragma once
// Writing a panel resource file of any version 0 to 7.
//
// Layout: the header, the four directories (panels, menu bars, fonts,
// display entries), then the font data, the display entries, the panels and
// last the menu bars. Skipped blocks are written
// empty; pointer and run-time bytes as zeros; fields the loader sets as the
// loader would leave them. For old versions the version rules are undone
// (divisions by 100, halvings; the control count goes into byte 1).
//
// For any file this writer made, reading and writing again gives the same
// bytes; for any model as the reader leaves it, writing and reading gives
// the same model.

#include <cstdint>
#include <string>
#include <vector>

#include "uir/model.h"

namespace uir {

// Result codes of the writer (0 = success).
inline constexpr int16_t UIR_WRITE_OK = 0;
inline constexpr int16_t UIR_WRITE_BAD_VERSION = -1;     // version above 7
inline constexpr int16_t UIR_WRITE_UNREPRESENTABLE = -2; // a value that the version cannot hold
inline constexpr int16_t UIR_WRITE_TOO_LARGE = -3;       // counts, lengths or offsets overflow
inline constexpr int16_t UIR_WRITE_PICTURE = -4;         // picture data not available
inline constexpr int16_t UIR_WRITE_FILE = -5;            // the output file cannot be written

struct WriteResult {
    int16_t code = UIR_WRITE_OK;
    std::string message; // what was wrong, with the object path ("panel 0 control 3 ...")
};

struct WriteOptions {
    // Bytes of filler in every skipped block (readers step over them); 0
    // writes empty blocks, the form that reads back and writes unchanged.
    uint16_t skipped_block_size = 0;
};

WriteResult write_resource(const ResourceFile& file, std::vector<uint8_t>& out,
                           const WriteOptions& options = {});
WriteResult write_resource_file(const ResourceFile& file, const std::string& path,
                                const WriteOptions& options = {});

} // namespace uir
