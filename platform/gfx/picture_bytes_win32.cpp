/*
 * Fetches a range of a file into the caller's buffer through a Win32 file handle. The range is
 * tested against the file size before the buffer is resized, then read in a loop, and the result
 * stays PCX_ERR_READ unless the full length arrived.
 */
#include "platform/gfx/picture_bytes.h"

#include "platform/gfx/pcx.h"
#include "platform/win32/utf8_paths.h"

#include <windows.h>

namespace gfx {

int read_picture_bytes(const char* path, uint32_t offset, uint32_t length,
                       std::vector<uint8_t>& bytes) {
    if (path == nullptr) {
        return PCX_ERR_OPEN;
    }
    HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return PCX_ERR_OPEN;
    }
    // The length comes from a resource file: check it against the file
    // before allocating for it.
    LARGE_INTEGER size{};
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    int rc = PCX_ERR_READ;
    if (GetFileSizeEx(h, &size) &&
        static_cast<uint64_t>(offset) + length <= static_cast<uint64_t>(size.QuadPart) &&
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) {
        bytes.resize(length);
        uint32_t done = 0;
        DWORD n = 1;
        // A ReadFile that succeeds with 0 bytes means end of file, so n > 0 ends the loop if the
        // file got shorter after the size check.
        while (done < length && ReadFile(h, bytes.data() + done, length - done, &n, nullptr) &&
               n > 0) {
            done += n;
        }
        rc = done == length ? PCX_OK : PCX_ERR_READ;
    }
    CloseHandle(h);
    return rc;
}

} // namespace gfx
