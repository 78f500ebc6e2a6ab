#pragma once
// Folders the program makes for itself, and where the user's own folders are.

#include <string>

// Makes the folder `path` (its parent must exist), readable by this user
// alone where the system has such permissions. True when it was made or is
// there already.
bool make_private_folder(const std::string& path);

// Makes `path` and each missing folder above it with make_private_folder;
// true when it is a folder now.
bool make_private_folders(const std::string& path);

enum class UserFolderKind {
    config, // settings that last: XDG_CONFIG_HOME, ~/.config, %APPDATA%
    state,  // what a run leaves behind: XDG_STATE_HOME, ~/.local/state, %LOCALAPPDATA%
};

// The user's folder of that kind for this system, '/' between names, with
// no program's name in it; "" when the environment names none. The XDG
// variable counts where it is an absolute path, on Windows too.
std::string user_folder(UserFolderKind kind);

// The rule of systems with a home folder, from given values (either may be
// null): `xdg` when it is absolute, else HOME with .config or .local/state.
std::string xdg_user_folder(UserFolderKind kind, const char* xdg, const char* home);

// The environment variables user_folder reads, for a message saying that
// none of them is set ("XDG_STATE_HOME nor HOME").
const char* user_folder_variables(UserFolderKind kind);

// The folder as the help texts name it ("$XDG_CONFIG_HOME", "%APPDATA%"),
// and where it is when that is unset ("~/.config"; "" where the one name
// says it all).
const char* user_folder_name(UserFolderKind kind);
const char* user_folder_fallback_name(UserFolderKind kind);

// "NAME/below (else FALLBACK/below)", or "NAME/below" without a fallback.
std::string user_place_text(UserFolderKind kind, const char* below);

// True when `path` names its place without the current folder.
bool absolute_path(const char* path);
