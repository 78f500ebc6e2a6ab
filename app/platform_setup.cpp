#include "app/platform_setup.h"

#include <algorithm>
#include <chrono>

#include "app/settings.h"
#include "platform/display/backend.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "platform/ui/toolkit.h"

namespace {

bool service_display(ClockTime until) {
    // Whole milliseconds, rounded down, so that the toolkit is back by the
    // wait's deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - serial_clock().now()).count();
    return ui::toolkit().service_while_waiting(
        static_cast<int>(std::clamp<int64_t>(left, 0, 1000)));
}

// The file popup's folder and the window's full screen as they are now go
// to the settings file when they changed.
void watch_platform_settings() {
    ui::Toolkit& tk = ui::toolkit();
    remember_setting(SETTING_FOLDER, tk.last_file_choice.folder);
    static bool full_screen = display::saved_window_settings().full_screen;
    if (const display::Backend* b = tk.backend(); b != nullptr && b->full_screen() != full_screen) {
        full_screen = b->full_screen();
        remember_setting(SETTING_FULLSCREEN, full_screen ? "yes" : "no");
    }
}

} // namespace

void connect_platform() {
    com_set_wait_hook(service_display);
    // The file popup starts where the user last chose a file, also in an
    // earlier run.
    ui::toolkit().last_file_choice.folder = lasting_settings().value(SETTING_FOLDER);
    set_settings_watcher(watch_platform_settings);
}
