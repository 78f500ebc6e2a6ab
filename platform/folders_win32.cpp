// A user's own folders are private through their place (the profile); the
// folder takes the permissions of its parent.
#include "platform/folders.h"

#include "platform/win32/utf8_paths.h"

#include <windows.h>

bool make_private_folder(const std::string& path) {
    const std::wstring wide = win32::widen(path);
    return !wide.empty() &&
           (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}
