/*
 * Finds the data folder by trying a share folder under the program folder's parent, then falls
 * back to the program folder.
 */
#include "platform/data_dir.h"

#include <sys/stat.h>

std::string platform_data_dir_for(const std::string& program_dir) {
    auto slash = program_dir.rfind('/');
    if (slash != std::string::npos) {
        // "/usr/bin" is cut to "/usr", giving "/usr/share/dravik". stat follows symbolic links, so
        // a link to a folder counts as one.
        std::string installed = program_dir.substr(0, slash) + "/share/dravik";
        struct stat st {};
        if (::stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return installed;
        }
    }
    return program_dir;
}

std::string platform_data_dir() {
    std::string dir = platform_program_dir();
    return dir.empty() ? dir : platform_data_dir_for(dir);
}
