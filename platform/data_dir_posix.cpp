// The program's folder on Linux: where /proc/self/exe points.
#include "platform/data_dir.h"

#include <unistd.h>

std::string platform_program_dir() {
    char path[4096];
    // readlink writes no NUL, so its count n sets the length of the string below. A result of 0 or
    // -1 gives the empty folder name.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return {};
    }
    std::string p(path, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return p.substr(0, slash);
}

std::string manual_reference(const char* page) {
    return std::string("man ") + page;
}
