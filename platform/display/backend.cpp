/*
 * Reads the display settings from the environment and creates the backend they select.
 * settings_problem goes through the same mode and scale readers that supply the settings, so its
 * verdict on those two cannot drift from theirs. The display names are compared separately there
 * and in make_backend, so a new name has to be added to both.
 */
#include "platform/display/backend.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace display {

// The epoch of a steady clock is arbitrary; only differences between two readings mean something.
int64_t Backend::now_ms() const {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    return std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const uir::DisplayMode* video_mode_setting() {
    const char* env = std::getenv("DRAVIK_VIDEO_MODE");
    if (env == nullptr || *env == '\0') {
        return uir::find_display_mode(uir::DEFAULT_DISPLAY_MODE);
    }
    char* end = nullptr;
    const long id = std::strtol(env, &end, 10);
    // Trailing text such as "12x" is refused, and the range test comes before the narrowing to
    // int.
    return *end == '\0' && id > 0 && id < 1000 ? uir::find_display_mode(static_cast<int>(id))
                                               : nullptr;
}

int window_scale_setting(const char* text) {
    if (text == nullptr || *text == '\0' || std::strcmp(text, "fit") == 0) {
        return 0;
    }
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // "0", "17" and "2x" all give -1, which keeps 0 free to mean fit.
    return (*end == '\0' && v >= 1 && v <= 16) ? static_cast<int>(v) : -1;
}

std::string settings_problem() {
    const char* choice = std::getenv("DRAVIK_DISPLAY");
    if (choice != nullptr && *choice != '\0' && std::strcmp(choice, "window") != 0 &&
        std::strcmp(choice, "headless") != 0) {
        return std::string("DRAVIK_DISPLAY=") + choice +
               " is not a display; use window or headless";
    }
    if (video_mode_setting() == nullptr) {
        std::string ids;
        for (const uir::DisplayMode& m : uir::DISPLAY_MODES) {
            ids += (ids.empty() ? "" : ", ") + std::to_string(m.id);
        }
        return std::string("DRAVIK_VIDEO_MODE=") + std::getenv("DRAVIK_VIDEO_MODE") +
               " is not a display mode; use one of " + ids;
    }
    const char* scale = std::getenv("DRAVIK_SCALE");
    // A negative result comes only from non-empty text, so scale is not null when the message is
    // built.
    if (window_scale_setting(scale) < 0) {
        return std::string("DRAVIK_SCALE=") + scale + " is not a window scale; use 1 to 16 or fit";
    }
    return {};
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
