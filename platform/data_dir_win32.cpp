// The program's folder on Windows: the module's own file name, with '/' for
// the separators, which Windows takes as well as '\'.
#include "platform/data_dir.h"

#include "platform/win32/utf8_paths.h"

#include <windows.h>

#include <algorithm>

std::string platform_program_dir() {
    std::wstring path(32'768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) {
        return {};
    }
    path.resize(n);
    std::string p = win32::narrow(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

std::string manual_reference(const char* page) {
    return std::string("docs/") + page + ".txt";
}
