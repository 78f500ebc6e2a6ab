#include "platform/display/backend.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace display {

int64_t Backend::now_ms() const {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    return std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Backend> make_backend() {
    const char* choice = std::getenv("DRAVIK_DISPLAY");
    if (choice == nullptr || *choice == '\0' || std::strcmp(choice, "window") == 0) {
        return make_sdl_window_backend();
    }
    if (std::strcmp(choice, "headless") == 0) {
        return make_headless_backend();
    }
    return nullptr;
}

} // namespace display
