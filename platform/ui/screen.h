#pragma once
// The screen: the framebuffer the toolkit paints into, the damage that
// waits to be repainted, and the pacing of presents to the display.
//
// What is painted is the toolkit's (Toolkit::repaint paints the damage this
// hands out); when a frame reaches the display is decided here: a changed
// frame is presented at most once per refresh interval of the backend.

#include <cstdint>

#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/gfx/framebuffer.h"
#include "platform/gfx/geometry.h"

namespace ui {

struct Panel;

class Screen {
  public:
    // A frame of the mode's size and colours, all damaged, presented to
    // `backend` (not owned; null: nowhere), the next present due at once.
    void open(const common::DisplayMode& mode, display::Backend* backend);
    // No more presents; the damage is forgotten.
    void close();

    gfx::Framebuffer& frame() { return frame_; }
    const gfx::Framebuffer& frame() const { return frame_; }

    // Damage: the parts of the screen to paint again.
    void invalidate(const gfx::Rect& r);
    void invalidate_all();
    // Where a control draws (an open ring list reaches anywhere).
    void invalidate_control(const Panel& panel, int index);
    // The damage, now forgotten; when it is not empty the frame counts as
    // changed from then on (its caller paints it).
    gfx::Rect take_damage();

    // Whether the frame changed since it was last presented.
    bool frame_held() const { return frame_dirty_; }
    // Presents a changed frame when the refresh rate allows.
    void present_if_due();
    // Presents a changed frame now, whatever the rate.
    void present_now();
    // Milliseconds until the refresh rate lets the next frame out (0 or
    // less: now).
    int64_t ms_until_due() const;
    // How long a wait for input may last, at most `longest` milliseconds,
    // so that a frame the refresh rate holds back is shown in time.
    int input_wait_ms(int longest) const;

  private:
    gfx::Framebuffer frame_;
    display::Backend* backend_ = nullptr;
    gfx::Rect damage_;
    int64_t last_present_ms_ = -1000000;
    bool frame_dirty_ = true;
};

} // namespace ui
