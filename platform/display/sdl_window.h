#pragma once
// The SDL2 window backend: the framebuffer shown crisp at an integer scale,
// and the keyboard and mouse turned into the toolkit's input events.
//
// Contract (see backend.h for the call order):
//  - open() starts SDL's video subsystem and a window titled "dravik" of
//    the framebuffer's size times the scale ($DRAVIK_SCALE, but never
//    larger than the screen; else the largest that fits it), and tells the
//    window manager the framebuffer's size as the smallest window size.
//    -1 when no video device or window. The frame is shown at the largest
//    integer scale that fits the window, centred, black around; with
//    DRAVIK_SCALE=fit it fills the window keeping its aspect ratio,
//    smoothly scaled.
//  - F11 switches full screen on and off (integer scale, centred), with a
//    window manager through it, without one by covering the screen with
//    the window; it is not passed on.
//  - present() copies the frame and shows it at once; the toolkit keeps
//    its presents to the display refresh (refresh_interval_ms()).
//  - next_input() waits at most timeout_ms. PrintScreen and F12 write
//    "dravik-YYYYMMDD-HHMMSS.png" of the last frame into the current
//    directory and show its name in the title for a few seconds; they are
//    not passed on. The close button gives InputKind::close.
//
// SDL appears only in this file pair; the pure parts (key mapping, view
// layout, names) are declared here so they can be tested alone.

#include <SDL.h>

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/window_view.h"

namespace display {

// The key code for a key press, or 0 when the key produces its character
// through text input instead (plain characters, with or without Shift) or
// has no key code. `mod` is SDL's modifier state.
uint16_t key_code_for(SDL_Keycode sym, uint16_t mod);

class SdlWindow final : public Backend {
  public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    int open(const common::DisplayMode& mode) override;
    void present(const gfx::Framebuffer& frame) override;
    bool next_input(input::InputEvent& event, int timeout_ms) override;
    int screenshot(const gfx::Framebuffer& frame, const char* path) override;
    int refresh_interval_ms() const override { return refresh_ms_; }
    std::string clipboard_text() const override;

    // For tests and diagnostics.
    std::string title() const;
    ViewLayout view() const; // in window coordinates
    uint32_t window_id() const;
    // The colour the window shows at window pixel (x, y), as 0xRRGGBB;
    // -1 when it cannot be read.
    long pixel_at(int x, int y);
    bool full_screen() const override;
    // The file the last screenshot key wrote ("" for none).
    const std::string& last_screenshot() const { return last_screenshot_; }

  private:
    struct WindowFree {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct RendererFree {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct TextureFree {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    // One SDL event into zero or more input events (queued).
    void translate(const SDL_Event& e);
    void take_screenshot();
    void draw(); // texture to the window, now
    void restore_title_if_due();
    void set_mouse(input::InputKind kind, int wx, int wy, uint8_t buttons, bool drop_outside,
                   uint8_t clicks = 1);
    ViewLayout layout_in(int area_width, int area_height) const;
    void toggle_full_screen();
    bool managed() const; // a window manager acts on full-screen requests
    void set_smooth(bool smooth);

    std::unique_ptr<SDL_Window, WindowFree> window_;
    std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
    std::unique_ptr<SDL_Texture, TextureFree> texture_;
    bool video_started_ = false;
    int scale_ = 1;
    bool fit_ = false;    // DRAVIK_SCALE=fit
    bool smooth_ = false; // the texture is scaled smoothly
    int refresh_ms_ = 16;
    gfx::Framebuffer last_frame_;
    std::vector<uint32_t> rgb_;
    uint64_t title_reset_ms_ = 0;
    std::string last_screenshot_;
    std::deque<input::InputEvent> queue_;
    bool left_down_ = false;
    // Full screen by covering the screen with the window (no manager), and
    // where the window was before.
    bool covering_ = false;
    SDL_Rect windowed_{};
};

} // namespace display
