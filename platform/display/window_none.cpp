// A build without a window system: asking for the window gives no backend,
// and the program says so and runs headless only (DRAVIK_DISPLAY=headless).
#include "platform/display/backend.h"

namespace display {

std::unique_ptr<Backend> make_sdl_window_backend() {
    return nullptr;
}

} // namespace display
