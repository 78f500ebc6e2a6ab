#include "app/platform_setup.h"

#include <algorithm>
#include <chrono>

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

} // namespace

void connect_platform() {
    com_set_wait_hook(service_display);
}
