// A user's own folders are private through their place (the profile); the
// folder takes the permissions of its parent.
#include "platform/folders.h"

#include "platform/win32/utf8_paths.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

bool make_private_folder(const std::string& path) {
    const std::wstring wide = win32::widen(path);
    return !wide.empty() &&
           (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

// "C:\x", "C:/x", "\\server\share"; also "/x", the current drive's root,
// which is how a path from a Unix side reaches a program under wine.
bool absolute_path(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path[0] == '\\' || path[0] == '/';
}

const char* user_folder_variables(UserFolderKind kind) {
    return kind == UserFolderKind::config ? "XDG_CONFIG_HOME nor APPDATA"
                                          : "XDG_STATE_HOME nor LOCALAPPDATA";
}

const char* user_folder_name(UserFolderKind kind) {
    return kind == UserFolderKind::config ? "%APPDATA%" : "%LOCALAPPDATA%";
}

const char* user_folder_fallback_name(UserFolderKind) {
    return "";
}

namespace {

// An environment variable as UTF-8 (the narrow getenv gives the ANSI code
// page, which cannot hold every user's name); "" when unset.
std::string environment_value(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value == nullptr ? std::string() : win32::narrow(value);
}

} // namespace

std::string user_folder(UserFolderKind kind) {
    const bool config = kind == UserFolderKind::config;
    std::string folder = environment_value(config ? L"XDG_CONFIG_HOME" : L"XDG_STATE_HOME");
    if (!absolute_path(folder.c_str())) {
        folder = environment_value(config ? L"APPDATA" : L"LOCALAPPDATA");
        if (!absolute_path(folder.c_str())) {
            return {};
        }
    }
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}
