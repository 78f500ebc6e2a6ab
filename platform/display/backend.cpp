/*
 * Reads the display kind, video mode and window scale from the environment, lets the saved window
 * settings fill in a missing scale, and makes the backend that was chosen. The readers keep no
 * results: each call looks at the environment again, and settings_problem and make_backend judge
 * by these same readers. The saved settings are one shared object, so they must be set before
 * anything reads them.
 */
#include "platform/display/backend.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace display {

int64_t Backend::now_ms() const {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    return std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
SavedWindowSettings saved_settings;
}

void set_saved_window_settings(SavedWindowSettings settings) {
    saved_settings = std::move(settings);
}

const SavedWindowSettings& saved_window_settings() {
    return saved_settings;
}

bool Backend::full_screen() const {
    return saved_settings.full_screen;
}

const common::DisplayMode* video_mode_setting() {
    const char* env = std::getenv("DRAVIK_VIDEO_MODE");
    if (env == nullptr || *env == '\0') {
        return common::find_display_mode(common::DEFAULT_DISPLAY_MODE);
    }
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "12x" leaves `end` on the "x" and
    // names no mode. The upper bound also refuses an overflowed value and keeps the cast to int
    // exact.
    const long id = std::strtol(env, &end, 10);
    return *end == '\0' && id > 0 && id < 1000 ? common::find_display_mode(static_cast<int>(id))
                                               : nullptr;
}

DisplayKind display_setting() {
    const char* choice = std::getenv("DRAVIK_DISPLAY");
    if (choice == nullptr || *choice == '\0' || std::strcmp(choice, "window") == 0) {
        return DisplayKind::window;
    }
    return std::strcmp(choice, "headless") == 0 ? DisplayKind::headless : DisplayKind::unknown;
}

ScaleSetting scale_setting() {
    ScaleSetting s;
    s.text = std::getenv("DRAVIK_SCALE");
    // The environment wins over the saved scale. In the saved case `text` points into
    // saved_settings, so it holds only until those settings are replaced.
    if ((s.text == nullptr || *s.text == '\0') && !saved_settings.scale.empty()) {
        s.text = saved_settings.scale.c_str();
    }
    if (s.text == nullptr || *s.text == '\0') {
        return s;
    }
    if (std::strcmp(s.text, "fit") == 0) {
        s.fit = true;
        return s;
    }
    char* end = nullptr;
    const long v = std::strtol(s.text, &end, 10);
    // A text without digits, such as "big", leaves `end` at its start and fails the first test;
    // "0" and "17" fail the range.
    if (*end == '\0' && v >= 1 && v <= 16) {
        s.scale = static_cast<int>(v);
    } else {
        s.valid = false;
    }
    return s;
}

std::string settings_problem() {
    // The kind is unknown only when the variable is set and not empty, so getenv gives no null
    // pointer in the message.
    if (display_setting() == DisplayKind::unknown) {
        return std::string("DRAVIK_DISPLAY=") + std::getenv("DRAVIK_DISPLAY") +
               " is not a display; use window or headless";
    }
    if (video_mode_setting() == nullptr) {
        std::string ids;
        for (const common::DisplayMode& m : common::DISPLAY_MODES) {
            ids += (ids.empty() ? "" : ", ") + std::to_string(m.id);
        }
        return std::string("DRAVIK_VIDEO_MODE=") + std::getenv("DRAVIK_VIDEO_MODE") +
               " is not a display mode; use one of " + ids;
    }
    // Only a text that is present and not empty can be marked invalid, so scale.text is not null
    // here.
    if (const ScaleSetting scale = scale_setting(); !scale.valid) {
        return std::string("DRAVIK_SCALE=") + scale.text +
               " is not a window scale; use 1 to 16 or fit";
    }
    return {};
}

std::unique_ptr<Backend> make_backend() {
    switch (display_setting()) {
    case DisplayKind::window:
        return make_window_backend();
    case DisplayKind::headless:
        return make_headless_backend();
    case DisplayKind::unknown:
        // Leaves the switch for the null result, which tells the caller that no backend fits the
        // setting.
        break;
    }
    return nullptr;
}

} // namespace display
