/*
 * Makes folders with mkdir and finds the user's config and state folders from the environment,
 * leaving the choice between the XDG variable and HOME to xdg_user_folder.
 */
#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

// A folder that exists already counts as success but keeps the permissions it had; errno is read
// only after mkdir has failed.
bool make_private_folder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool absolute_path(const char* path) {
    return path != nullptr && path[0] == '/';
}

const char* user_folder_variables(UserFolderKind kind) {
    return kind == UserFolderKind::config ? "XDG_CONFIG_HOME nor HOME" : "XDG_STATE_HOME nor HOME";
}

const char* user_folder_name(UserFolderKind kind) {
    return kind == UserFolderKind::config ? "$XDG_CONFIG_HOME" : "$XDG_STATE_HOME";
}

const char* user_folder_fallback_name(UserFolderKind kind) {
    return kind == UserFolderKind::config ? "~/.config" : "~/.local/state";
}

std::string user_folder(UserFolderKind kind) {
    return xdg_user_folder(
        kind, std::getenv(kind == UserFolderKind::config ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME"),
        std::getenv("HOME"));
}
