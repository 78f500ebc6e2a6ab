#pragma once
// The decisions of the file selection popup, apart from its drawing: what
// the directory list holds, which files match the file pattern, and
// what becomes of a name the user confirms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The longest name the entry takes and the longest path it returns: the
// caller's buffer holds 80 bytes with the terminating zero.
inline constexpr size_t FILE_NAME_MAX = 79;

// Whether `name` matches the pattern: "*" any run of characters, "?" one
// character, anything else itself.
bool matches_pattern(std::string_view name, std::string_view pattern);

// The extension a file pattern restricts to ("sig" for "*.sig"); empty
// when its extension is not a plain one ("*", "*.*", "*.s?g").
std::string spec_extension(std::string_view file_spec);

struct DirectoryListing {
    std::string directory;            // absolute, without a trailing "/" (except "/")
    std::vector<std::string> subdirs; // ".." first unless at the root, then sorted
    std::vector<std::string> files;   // matching files, sorted
};

// Lists a directory. False when it does not exist or cannot be read.
bool list_directory(const std::string& directory, std::string_view pattern,
                    bool show_subdirectories, DirectoryListing& out);

// The absolute form of a directory argument ("" is the current directory);
// false when it is no existing directory.
bool absolute_directory(std::string_view directory, std::string& out);

// What a confirmed name leads to.
struct NameDecision {
    enum class Kind : uint8_t {
        refused,  // `text` says why; the popup stays open
        enter,    // a directory: the list shows it (`path`)
        existing, // an existing file (`path`, result 1)
        new_name, // a name not yet taken (`path`, result 2)
    } kind = Kind::refused;
    std::string path;
    std::string text;
};

// Decides a typed or picked name in `directory` (absolute). A file name
// without an extension gets `added_extension` when that is not empty.
NameDecision decide_name(const std::string& directory, std::string_view name,
                         bool restrict_directory, std::string_view restrict_to_extension,
                         std::string_view added_extension = {});

} // namespace ui
