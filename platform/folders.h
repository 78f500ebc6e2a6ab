#pragma once
// Folders the program makes for itself.

#include <string>

// Makes the folder `path` (its parent must exist), readable by this user
// alone where the system has such permissions. True when it was made or is
// there already.
bool make_private_folder(const std::string& path);
