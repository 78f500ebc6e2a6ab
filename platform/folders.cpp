/*
 * Works out where a user's folders lie, words that place for display, and makes a folder together
 * with its parents.
 */
#include "platform/folders.h"

#include <filesystem>

namespace {

// The path's names are UTF-8 on every system.
std::filesystem::path utf8_path(const std::string& path) {
    // A path built from char8_t is read as UTF-8, whereas plain char would follow the system's own
    // encoding.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

} // namespace

// Makes the folders from the outermost inwards, as each needs its parent, and stops at the first
// failure.
bool make_private_folders(const std::string& path) {
    // Past the root ("/", "C:/"): a drive is no folder to make.
    const std::size_t root = utf8_path(path).root_path().u8string().size();
    // Runs one step past the last character so that the final name is made without a trailing
    // separator: "/a/b" gives "/a", then "/a/b".
    for (std::size_t at = root; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/' && path[at] != '\\') {
            continue;
        }
        if (at == 0 || path[at - 1] == '/' || path[at - 1] == '\\') {
            continue; // the root itself, or a doubled separator
        }
        if (!make_private_folder(path.substr(0, at))) {
            return false;
        }
    }
    std::error_code ec;
    // The error_code form reports failure as false instead of throwing; an empty path also ends
    // here as false.
    return std::filesystem::is_directory(utf8_path(path), ec);
}

std::string user_place_text(UserFolderKind kind, const char* below) {
    std::string text = std::string(user_folder_name(kind)) + below;
    if (const char* fallback = user_folder_fallback_name(kind); *fallback != '\0') {
        text += std::string(" (else ") + fallback + below + ")";
    }
    return text;
}

std::string xdg_user_folder(UserFolderKind kind, const char* xdg, const char* home) {
    if (absolute_path(xdg)) {
        return xdg;
    }
    // A relative or unset value counts as none; with neither usable the result is empty.
    if (absolute_path(home)) {
        return std::string(home) + (kind == UserFolderKind::config ? "/.config" : "/.local/state");
    }
    return {};
}
