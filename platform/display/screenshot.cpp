#include "platform/display/backend.h"
#include "platform/gfx/png.h"

namespace display {

// The PNG holds exactly the colour indices the toolkit drew, with the
// palette; no video device is needed.
int write_png_screenshot(const gfx::Framebuffer& frame, const char* path) {
    return gfx::write_png(frame, path) == 0 ? 0 : -1;
}

} // namespace display
