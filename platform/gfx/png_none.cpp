// A build without a PNG encoder: every PNG write fails with -1.
#include "platform/gfx/png.h"

namespace gfx {

int write_png(const Framebuffer&, const char*) {
    return -1;
}

int write_png_rgba(int, int, const std::vector<uint8_t>&, const char*) {
    return -1;
}

int encode_png(const Framebuffer&, std::string&) {
    return -1;
}

} // namespace gfx
