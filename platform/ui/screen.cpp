/*
 * Keeps one framebuffer, one rectangle of pending damage and the time of the last present.
 * Invalidations add to the damage, take_damage hands it to the painter and marks the frame
 * changed, and a present sends the changed frame to the backend and restarts the refresh interval.
 * Without a backend nothing is presented and the frame keeps its changed mark.
 */
#include "platform/ui/screen.h"

#include <algorithm>

#include "platform/gfx/palette.h"
#include "platform/ui/toolkit.h"

namespace ui {

void Screen::open(const common::DisplayMode& mode, display::Backend* backend) {
    backend_ = backend;
    frame_.width = mode.width;
    frame_.height = mode.height;
    frame_.colours = mode.colours;
    frame_.pixels.assign(static_cast<size_t>(mode.width) * mode.height, 0);
    frame_.palette = gfx::palette_for(mode.colours);
    damage_ = {0, 0, mode.width, mode.height};
    frame_dirty_ = true;
    // The new backend's clock may start anywhere.
    last_present_ms_ = (backend_ != nullptr ? backend_->now_ms() : 0) - 1000000;
}

void Screen::close() {
    backend_ = nullptr;
    damage_ = {};
}

void Screen::invalidate(const gfx::Rect& r) {
    const gfx::Rect screen{0, 0, frame_.width, frame_.height};
    damage_ = unite(damage_, intersect(r, screen));
}

void Screen::invalidate_all() {
    invalidate({0, 0, frame_.width, frame_.height});
}

void Screen::invalidate_control(const Panel& panel, int index) {
    if (index < 0 || index >= panel.control_count()) {
        return;
    }
    const ControlState& st = panel.state(index);
    invalidate(control_extent(st));
    if (st.list_open) {
        invalidate_all();
    }
}

gfx::Rect Screen::take_damage() {
    const gfx::Rect d = damage_;
    // Cleared before the caller paints, so that damage reported during the painting waits for the
    // next call.
    damage_ = {};
    if (!d.empty()) {
        frame_dirty_ = true;
    }
    return d;
}

void Screen::present_if_due() {
    if (!frame_dirty_ || backend_ == nullptr) {
        return;
    }
    if (ms_until_due() > 0) {
        return; // shown with a later frame
    }
    present_now();
}

void Screen::present_now() {
    if (!frame_dirty_ || backend_ == nullptr) {
        return;
    }
    backend_->present(frame_);
    // Read after present returns, so the time spent presenting does not count towards the
    // interval.
    last_present_ms_ = backend_->now_ms();
    frame_dirty_ = false;
}

int64_t Screen::ms_until_due() const {
    if (backend_ == nullptr) {
        return 0;
    }
    return last_present_ms_ + backend_->refresh_interval_ms() - backend_->now_ms();
}

// With a changed frame, `longest` must be at least 1, as std::clamp needs ordered bounds. With 50,
// a frame due in 7 ms gives 7, and one 3 ms overdue gives 1.
int Screen::input_wait_ms(int longest) const {
    if (!frame_dirty_ || backend_ == nullptr) {
        return longest;
    }
    // Wake up when the held-back frame may be shown.
    return static_cast<int>(std::clamp<int64_t>(ms_until_due(), 1, longest));
}

} // namespace ui
