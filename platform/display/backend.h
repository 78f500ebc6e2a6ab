#pragma once
// The display backend: where the toolkit's framebuffer is shown and where
// user input comes from. The toolkit draws only into its framebuffer and
// talks to the screen only through this interface, so a window and a
// headless run look identical to it.
//
// Call order: make_backend(), then open() once; present() and
// next_input() any number of times; the destructor closes the display.
// Every call is made from the program's single thread.

#include <cstdint>
#include <memory>
#include <string>

#include "common/display_modes.h"
#include "platform/display/input.h"
#include "platform/gfx/framebuffer.h"

namespace display {

class Backend {
  public:
    virtual ~Backend() = default;

    // Starts the display for a framebuffer of `mode`'s size. Returns 0, or
    // -1 when the display cannot be started (no video device, no window).
    virtual int open(const common::DisplayMode& mode) = 0;

    // Shows the framebuffer, at once. The toolkit calls it at most at the
    // display's refresh rate (refresh_interval_ms); the backend copies what
    // it needs and does not keep a reference. Never blocks longer than one
    // frame.
    virtual void present(const gfx::Framebuffer& frame) = 0;

    // The next input event. Waits at most `timeout_ms` milliseconds (0: does
    // not wait) and returns false when none came in that time. Positions are
    // framebuffer pixels.
    virtual bool next_input(input::InputEvent& event, int timeout_ms) = 0;

    // Writes the framebuffer as a PNG file. 0 on success, negative when the
    // file cannot be written.
    virtual int screenshot(const gfx::Framebuffer& frame, const char* path) = 0;

    // The text on the desktop's clipboard (for a paste into a text field);
    // empty when there is none or the display has no clipboard.
    virtual std::string clipboard_text() const { return {}; }

    // Shortest time between two present() calls that the display can show.
    virtual int refresh_interval_ms() const { return 16; }
    // Milliseconds of the clock that next_input()'s waits run on (a
    // monotonic clock); the toolkit times its presents by it.
    virtual int64_t now_ms() const;
    // Whether the display fills the screen; a display that cannot switch
    // keeps what the saved window settings asked for.
    virtual bool full_screen() const;
};

// Chooses the backend by display_setting(): the window or the headless
// backend; nullptr for an unknown display (the toolkit then cannot open: -1).
std::unique_ptr<Backend> make_backend();

// The display settings in the environment, each read in one place here. Each
// reader gives what the toolkit and the window use; settings_problem() tells
// the user about the first one they cannot use.
//
// DRAVIK_DISPLAY: "window" (also unset or empty) or "headless"; any other
// value is unknown.
enum class DisplayKind : uint8_t { window, headless, unknown };
DisplayKind display_setting();
// DRAVIK_VIDEO_MODE: the display mode of that id; unset or empty: the
// default mode; nullptr for a value that names no mode.
const common::DisplayMode* video_mode_setting();
// DRAVIK_SCALE: a whole number from 1 to 16 or "fit"; unset or empty asks
// for neither.
struct ScaleSetting {
    int scale = 0;              // the number asked for, else 0
    bool fit = false;           // "fit"
    bool valid = true;          // false for any other text
    const char* text = nullptr; // the value as set, for the message about it
};
// Unset or empty, the saved window settings' scale counts.
ScaleSetting scale_setting();
// The window settings the program keeps between runs, for what the
// environment leaves open; set before the backend opens. The scale is
// checked as DRAVIK_SCALE is.
struct SavedWindowSettings {
    std::string scale;
    bool full_screen = false;
};
void set_saved_window_settings(SavedWindowSettings settings);
const SavedWindowSettings& saved_window_settings();
// The first of DRAVIK_DISPLAY, DRAVIK_VIDEO_MODE and DRAVIK_SCALE whose
// value cannot be used, as a message naming the variable and the values it
// takes; empty when all can be used.
std::string settings_problem();

// The headless backend: shows nothing, delivers no input of its own (a
// scripted run feeds the toolkit's input path directly), writes screenshots.
std::unique_ptr<Backend> make_headless_backend();

// Writes `frame` as a PNG file (shared by the backends). 0 or -1.
int write_png_screenshot(const gfx::Framebuffer& frame, const char* path);

// The desktop window: SDL2's (platform/display/sdl_window.cpp), or on
// Windows GDI's (platform/display/gdi_window.cpp); the build links one.
std::unique_ptr<Backend> make_window_backend();

} // namespace display
