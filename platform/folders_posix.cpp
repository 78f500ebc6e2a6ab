#include "platform/folders.h"

#include <cerrno>
#include <sys/stat.h>

bool make_private_folder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}
