#pragma once
// Compiling a JSON description of panels, menu bars, fonts and display
// entries (schema in tools/dravik-uirc.md) into the in-memory resource file
// that uir::write_resource turns into bytes.
//
// Never throws: a bad description gives ok = false and one message that
// starts with the JSON path of the offending value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uir/model.h"

namespace uirc {

struct CompileOptions {
    // Directory of the description; relative file names are looked up here
    // last.
    std::string base_dir;
    // Looked up first, in order, for every file the description names
    // (pictures and fonts).
    std::vector<std::string> search_dirs;
    // Looked up before the search directories for font files.
    std::string font_dir;
    // Font entries whose file cannot be found are left out (with a note)
    // instead of failing; for builds in which the fonts are not made yet.
    bool skip_missing_fonts = false;
};

// Why a compile failed, for callers that must not read it from the text
// (which can start with any key the user wrote).
enum class CompileFailure : uint8_t {
    none,
    not_json,        // the text is not JSON
    bad_description, // JSON, but not a description the schema allows
    out_of_memory,
    internal, // a fault of the compiler or its libraries, never of the input
};

struct CompileResult {
    bool ok = false;
    CompileFailure failure = CompileFailure::none;
    std::string error;              // "path: message" when !ok
    std::vector<std::string> notes; // things left out on request
};

// Sets what a file of `file.version` stores by its version: the control
// count in byte 1 of panels of version 6 and older. Call it again after
// changing the version.
void prepare_for_version(uir::ResourceFile& file);

// Reads the whole file `name` into `out`: 0, or the system's error number
// (errno) when it cannot be read.
int read_whole_file(const std::string& name, std::vector<uint8_t>& out);

CompileResult compile_description(std::string_view json_text, const CompileOptions& options,
                                  uir::ResourceFile& out);

} // namespace uirc
