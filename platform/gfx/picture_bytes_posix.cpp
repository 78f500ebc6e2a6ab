#include "platform/gfx/picture_bytes.h"

#include "platform/gfx/pcx.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gfx {

namespace {

// Closes a file descriptor when it goes out of scope.
struct FdCloser {
    int fd = -1;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

int read_picture_bytes(const char* path, uint32_t offset, uint32_t length,
                       std::vector<uint8_t>& bytes) {
    if (path == nullptr) {
        return PCX_ERR_OPEN;
    }
    FdCloser f{::open(path, O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        return PCX_ERR_OPEN;
    }
    // The length comes from a resource file: check it against the file
    // before allocating for it.
    struct stat st = {};
    if (::fstat(f.fd, &st) != 0 ||
        static_cast<uint64_t>(offset) + length > static_cast<uint64_t>(st.st_size)) {
        return PCX_ERR_READ;
    }
    bytes.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pread(f.fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return PCX_ERR_READ;
        }
        done += static_cast<size_t>(n);
    }
    return PCX_OK;
}

} // namespace gfx
