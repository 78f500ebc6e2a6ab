#include "platform/display/sdl_window.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dravik_icon.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/png.h"

namespace display {

namespace {

constexpr const char* TITLE = "dravik";
constexpr uint64_t TITLE_NOTICE_MS = 4000;
// Events taken in one round before the time-out is checked again, so a
// flood of events that give no input cannot hold the caller.
constexpr int EVENTS_PER_ROUND = 256;

// One table row: an SDL key and the scan code that goes in the low byte. key_code_for() adds
// KEY_SCAN and the modifier bits.
struct ScanKey {
    SDL_Keycode sym;
    uint8_t scan;
};

// Keys without a character: their scan codes.
constexpr ScanKey MOTION_KEYS[] = {
    {SDLK_HOME, common::SCAN_HOME},   {SDLK_UP, common::SCAN_UP},
    {SDLK_PAGEUP, common::SCAN_PGUP}, {SDLK_LEFT, common::SCAN_LEFT},
    {SDLK_RIGHT, common::SCAN_RIGHT}, {SDLK_END, common::SCAN_END},
    {SDLK_DOWN, common::SCAN_DOWN},   {SDLK_PAGEDOWN, common::SCAN_PGDN},
    {SDLK_INSERT, common::SCAN_INS},  {SDLK_DELETE, common::SCAN_DEL},
};

// The keypad's keys while Num Lock is off.
constexpr ScanKey KEYPAD_KEYS[] = {
    {SDLK_KP_7, common::SCAN_HOME},  {SDLK_KP_8, common::SCAN_UP},
    {SDLK_KP_9, common::SCAN_PGUP},  {SDLK_KP_4, common::SCAN_LEFT},
    {SDLK_KP_6, common::SCAN_RIGHT}, {SDLK_KP_1, common::SCAN_END},
    {SDLK_KP_2, common::SCAN_DOWN},  {SDLK_KP_3, common::SCAN_PGDN},
    {SDLK_KP_0, common::SCAN_INS},   {SDLK_KP_PERIOD, common::SCAN_DEL},
};

// SDL falls back to drivers that show nothing when no screen can be
// reached; a window nobody sees would wait for ever on its first popup. They
// are used only when asked for by name (tests use "offscreen").
bool shows_on_a_screen(const char* driver) {
    // SDL gives a null name when no video driver is running.
    if (driver == nullptr) {
        return false;
    }
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) {
        return true;
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // The name may stand anywhere in the variable, so a comma-separated list of drivers that
    // includes it counts as asking for it.
    return requested != nullptr && std::strstr(requested, driver) != nullptr;
}

// A variable set to the empty string counts as not set. The pointer refers to the environment
// itself, so it must not be freed.
const char* setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// What SDL is to open: nothing when no display is named, since SDL's
// attempts would only print their own complaints; with DISPLAY alone, only
// X11, so that a display that cannot be reached is said to be so instead of
// SDL going on to the drivers that show nothing. A video driver asked for by
// name (a console's kmsdrm, offscreen for tests) is SDL's to choose.
bool choose_video_driver() {
    // Tested before DISPLAY, so a session that has both Wayland and X11 is left to SDL's own
    // choice rather than forced to x11.
    if (setting("SDL_VIDEODRIVER") != nullptr || setting("WAYLAND_DISPLAY") != nullptr) {
        return true;
    }
    if (setting("DISPLAY") == nullptr) {
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
}

void say_no_display(const std::string& why) {
    std::fprintf(stderr, "dravik: no display: %s; for scripted runs set DRAVIK_DISPLAY=headless\n",
                 why.c_str());
}

// The reason when the named display cannot be opened.
std::string unreachable(const char* detail) {
    // With both displays named the message lists both, as SDL may have tried either: "cannot open
    // DISPLAY=... or WAYLAND_DISPLAY=... (detail)".
    const char* x11 = setting("DISPLAY");
    const char* wayland = setting("WAYLAND_DISPLAY");
    std::string where = x11 != nullptr ? std::string("DISPLAY=") + x11 : "";
    if (wayland != nullptr) {
        where +=
            (where.empty() ? "WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") + std::string(wayland);
    }
    // Call this only after choose_video_driver() has returned true. Then, with neither display
    // named, SDL_VIDEODRIVER must be set, and setting() cannot give the null pointer that
    // std::string may not be built from.
    if (where.empty()) {
        where = std::string("SDL_VIDEODRIVER=") + setting("SDL_VIDEODRIVER");
    }
    return "cannot open " + where + " (" + detail + ")";
}

// The program's icon for task bars and window lists. Without one the window
// works as well, so a failure here is not reported.
void set_icon(SDL_Window* window) {
    // SDL only reads the pixels: it copies them into the window property.
    void* pixels = const_cast<uint8_t*>(DRAVIK_ICON_RGBA);
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, DRAVIK_ICON_SIZE, DRAVIK_ICON_SIZE, 32,
                                           DRAVIK_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace

uint16_t key_code_for(SDL_Keycode sym, uint16_t mod) {
    PressedKey key;
    key.alt = (mod & KMOD_ALT) != 0;
    key.ctrl = (mod & KMOD_CTRL) != 0;
    key.shift = (mod & KMOD_SHIFT) != 0;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        // SDL numbers F1 to F12 in one run.
        key.function = sym - SDLK_F1;
        return key_code_of(key);
    }
    for (const auto& k : MOTION_KEYS) {
        if (k.sym == sym) {
            key.scan = k.scan;
        }
    }
    if (!(mod & KMOD_NUM)) {
        for (const auto& k : KEYPAD_KEYS) {
            if (k.sym == sym) {
                key.scan = k.scan;
            }
        }
    }
    // The keys that type ASCII have that character as their SDL code.
    if (sym == SDLK_KP_ENTER) {
        key.ch = '\r';
    } else if (sym > 0 && sym < 0x7F) {
        key.ch = static_cast<char>(sym);
    }
    return key_code_of(key);
}

SdlWindow::SdlWindow() = default;

// The order is fixed: SDL frees a renderer's textures along with it, so the texture goes first,
// then the renderer, then its window. Left to the members' own destructors, all three would be
// freed after the video subsystem had stopped.
SdlWindow::~SdlWindow() {
    texture_.reset();
    renderer_.reset();
    window_.reset();
    if (video_started_) {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int SdlWindow::open(const common::DisplayMode& mode) {
    if (window_) {
        return 0;
    }
    // Signals keep their usual meaning; the window's close button is the
    // only way to ask the program to quit from here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!video_started_) {
        if (!choose_video_driver()) {
            say_no_display("DISPLAY is not set");
            return -1;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            say_no_display(unreachable(SDL_GetError()));
            return -1;
        }
        video_started_ = true;
        if (!shows_on_a_screen(SDL_GetCurrentVideoDriver())) {
            say_no_display(unreachable("no screen there"));
            return -1; // the destructor stops the video subsystem
        }
    }
    const ScaleSetting asked = scale_setting();
    fit_ = asked.fit;
    SDL_Rect usable{};
    // The offscreen driver's display is nominal: there is no screen to keep
    // the window within.
    const bool on_screen = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || !on_screen) {
        usable = {};
    }
    scale_ = window_scale(asked.scale, mode.width, mode.height, usable.w, usable.h);
    SDL_DisplayMode dm{};
    if (SDL_GetCurrentDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0) {
        refresh_ms_ = std::max(1, 1000 / dm.refresh_rate);
    }
    window_.reset(SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   mode.width * scale_, mode.height * scale_,
                                   SDL_WINDOW_RESIZABLE));
    if (!window_) {
        return -1;
    }
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer_) {
        window_.reset();
        return -1;
    }
    // After the renderer: creating it may recreate the native window, and
    // the new one would tell the window manager no smallest size.
    SDL_SetWindowMinimumSize(window_.get(), mode.width, mode.height);
    set_icon(window_.get());
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, mode.width, mode.height));
    if (!texture_) {
        renderer_.reset();
        window_.reset();
        return -1;
    }
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    last_frame_ = gfx::make_framebuffer(mode);
    if (saved_window_settings().full_screen) {
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_StartTextInput();
    draw();
    return 0;
}

void SdlWindow::present(const gfx::Framebuffer& frame) {
    // draw() reads width times height pixels without checking, so a frame with too few is refused
    // before it can replace the last good one.
    if (!window_ || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) {
        return;
    }
    // A texture's size is fixed when it is made, so a new frame size needs a new texture. It
    // starts with nearest scaling, and smooth_ is set to match.
    if (frame.width != last_frame_.width || frame.height != last_frame_.height) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
        if (!texture_) {
            return;
        }
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        smooth_ = false;
    }
    last_frame_.width = frame.width;
    last_frame_.height = frame.height;
    last_frame_.colours = frame.colours;
    last_frame_.palette = frame.palette;
    // A full copy, so the caller may change or free its frame while the window still redraws and
    // saves this one.
    last_frame_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    // The toolkit keeps to the refresh rate; holding the frame back here
    // would leave it unseen while the program is busy between two polls.
    draw();
}

void SdlWindow::draw() {
    if (!renderer_ || !texture_) {
        return;
    }
    const int w = last_frame_.width;
    const int h = last_frame_.height;
    // One ARGB value per palette entry, built afresh for each draw so palette changes show at
    // once. Red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
    uint32_t lut[256];
    for (size_t i = 0; i < 256; ++i) {
        const gfx::Rgb& c = last_frame_.palette[i];
        lut[i] = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
    rgb_.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < rgb_.size(); ++i) {
        rgb_[i] = lut[last_frame_.pixels[i]];
    }
    // The last argument is the length of a row in bytes, at four bytes per pixel.
    SDL_UpdateTexture(texture_.get(), nullptr, rgb_.data(), w * 4);
    int out_w = 0;
    int out_h = 0;
    // Measured in the renderer's output pixels, while view() uses window coordinates, in which SDL
    // reports the mouse. The two can differ.
    SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
    const ViewLayout v = layout_in(out_w, out_h);
    // Smooth scaling is used only when the shown size is no whole multiple of the frame: 640x400
    // shown at 1000x625 is smoothed, at 1280x800 it stays crisp.
    set_smooth(v.width != w * v.scale || v.height != h * v.scale);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    // Clears the whole window to black first, so nothing old stays in the borders around the
    // frame.
    SDL_RenderClear(renderer_.get());
    SDL_Rect dst{v.left, v.top, v.width, v.height};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
    SDL_RenderPresent(renderer_.get());
}

ViewLayout SdlWindow::view() const {
    int ww = 0;
    int wh = 0;
    if (window_) {
        // Without a window the area stays 0x0 and the layout comes out at scale 1 with no margins.
        SDL_GetWindowSize(window_.get(), &ww, &wh);
    }
    return layout_in(ww, wh);
}

ViewLayout SdlWindow::layout_in(int area_width, int area_height) const {
    const int w = last_frame_.width;
    const int h = last_frame_.height;
    // Fit mode applies to the ordinary window; full screen goes back to whole-number scales.
    if (fit_ && !full_screen()) {
        return layout_fit(w, h, area_width, area_height);
    }
    // The largest scale that fits, so a resized window still fills.
    return layout_view(w, h, area_width, area_height, 1 << 16);
}

bool SdlWindow::full_screen() const {
    return window_ &&
           (covering_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0);
}

bool SdlWindow::managed() const {
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        return true;
    }
    // A manager frames its windows; on a bare X server the frame is nil.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    return SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) == 0 &&
           top + left + bottom + right > 0;
}

void SdlWindow::toggle_full_screen() {
    SDL_Window* w = window_.get();
    if (covering_) {
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
        covering_ = false;
    } else if (full_screen()) {
        SDL_SetWindowFullscreen(w, 0);
    } else if (managed()) {
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Without a window manager nobody acts on the full-screen request,
        // yet SDL would take the screen's size for the window's and lay the
        // frame out for a window that is not there. The window is moved
        // over the screen itself instead; its size then stays the one the
        // server reports.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) != 0) {
            return;
        }
        SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(w, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        SDL_SetWindowSize(w, screen.w, screen.h);
        covering_ = true;
    }
    draw();
}

// smooth_ mirrors the mode set on the current texture, so SDL is called only on a change. Code
// that replaces the texture must reset it, as present() does.
void SdlWindow::set_smooth(bool smooth) {
    if (smooth != smooth_ && texture_) {
        SDL_SetTextureScaleMode(texture_.get(),
                                smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        smooth_ = smooth;
    }
}

std::string SdlWindow::title() const {
    return window_ ? SDL_GetWindowTitle(window_.get()) : "";
}

uint32_t SdlWindow::window_id() const {
    return window_ ? SDL_GetWindowID(window_.get()) : 0;
}

long SdlWindow::pixel_at(int x, int y) {
    if (!renderer_) {
        return -1;
    }
    uint32_t px = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_.get(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) {
        return -1;
    }
    // Drops the alpha byte, so a colour is at most 0xFFFFFF and cannot be mistaken for the -1 of a
    // failed read.
    return static_cast<long>(px & 0xFFFFFF);
}

void SdlWindow::restore_title_if_due() {
    // A time of 0 means no notice is showing. This runs in each round of next_input(), so the
    // title goes back only while the caller keeps asking for input.
    if (title_reset_ms_ != 0 && SDL_GetTicks64() >= title_reset_ms_) {
        SDL_SetWindowTitle(window_.get(), TITLE);
        title_reset_ms_ = 0;
    }
}

void SdlWindow::take_screenshot() {
    // Two shots in one second keep both.
    const std::string name = free_screenshot_name(std::time(nullptr), [](const std::string& n) {
        struct stat st {};
        return stat(n.c_str(), &st) == 0;
    });
    bool ok = gfx::write_png(last_frame_, name.c_str()) == 0;
    last_screenshot_ = ok ? name : "";
    std::string title = std::string(TITLE) + (ok ? " - saved " : " - could not write ") + name;
    SDL_SetWindowTitle(window_.get(), title.c_str());
    title_reset_ms_ = SDL_GetTicks64() + TITLE_NOTICE_MS;
}

void SdlWindow::set_mouse(input::InputKind kind, int wx, int wy, uint8_t buttons, bool drop_outside,
                          uint8_t clicks) {
    input::InputEvent ev;
    ev.kind = kind;
    ev.buttons = buttons;
    ev.clicks = std::max<uint8_t>(1, clicks);
    // Fills in ev.x and ev.y even when the position is outside, clamped to the nearest edge pixel.
    bool inside = window_to_frame(view(), wx, wy, ev.x, ev.y);
    if (!inside && drop_outside) {
        return;
    }
    queue_.push_back(ev);
}

void SdlWindow::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        queue_.push_back({input::InputKind::close, 0, 0, 0, 0, 1});
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            draw();
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode sym = e.key.keysym.sym;
        auto mod = static_cast<uint16_t>(e.key.keysym.mod);
        if (sym == SDLK_PRINTSCREEN || sym == SDLK_F12) {
            if (!e.key.repeat) {
                take_screenshot();
            }
            break;
        }
        if (sym == SDLK_F11 && (mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT)) == 0) {
            if (!e.key.repeat) {
                toggle_full_screen();
            }
            break;
        }
        // The text a key types comes as the very next event.
        SDL_Event text{};
        bool text_follows =
            SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            text.type == SDL_TEXTINPUT;
        // Right Alt is AltGr on many layouts: the character it types wins.
        if (text_follows && (mod & KMOD_RALT) && !(mod & (KMOD_LALT | KMOD_CTRL))) {
            break;
        }
        uint16_t code = key_code_for(sym, mod);
        if (code != 0) {
            if (text_follows) {
                // The key's own code stands for it; drop its text.
                SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            }
            queue_.push_back({input::InputKind::key, code, 0, 0, 0, 1});
        }
        break;
    }
    case SDL_TEXTINPUT:
        for (uint32_t cp : utf8_code_points(e.text.text)) {
            if (uint16_t code = text_key_code(cp); code != 0) {
                queue_.push_back({input::InputKind::key, code, 0, 0, 0, 1});
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            left_down_ = true;
            set_mouse(input::InputKind::mouse_down, e.button.x, e.button.y, 1, true,
                      e.button.clicks);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            // A release outside the frame still ends what the press began.
            left_down_ = false;
            set_mouse(input::InputKind::mouse_up, e.button.x, e.button.y, 0, false);
        }
        break;
    case SDL_MOUSEMOTION:
        set_mouse(input::InputKind::mouse_move, e.motion.x, e.motion.y,
                  (e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0, false);
        break;
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            notches = -notches;
        }
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        input::InputEvent ev;
        ev.kind = input::InputKind::wheel;
        ev.wheel = notches;
        if (notches != 0 && window_to_frame(view(), wx, wy, ev.x, ev.y)) {
            queue_.push_back(ev);
        }
        break;
    }
    default:
        break;
    }
}

bool SdlWindow::next_input(input::InputEvent& event, int timeout_ms) {
    if (!window_) {
        return false;
    }
    // A fixed end time, so events that give no input do not stretch the wait. A negative time-out
    // counts as 0, which still polls once.
    const uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(std::max(0, timeout_ms));
    for (;;) {
        SDL_Event e;
        // Stops at the first event that gives input and leaves the rest with SDL, where
        // translate() can still find the text that follows a key press.
        for (int n = 0; queue_.empty() && n < EVENTS_PER_ROUND && SDL_PollEvent(&e); ++n) {
            translate(e);
        }
        restore_title_if_due();
        if (!queue_.empty()) {
            // Further entries from the same SDL event stay queued, and the next calls return them
            // without polling.
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) {
            return false;
        }
        uint64_t wait = deadline - now;
        // The cast cannot overflow, as wait is never more than timeout_ms. A translated event is
        // picked up at the top of the loop, and after a time-out the loop polls once more before
        // giving up.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) == 1) {
            translate(e);
        }
    }
}

std::string SdlWindow::clipboard_text() const {
    if (!window_ || SDL_HasClipboardText() != SDL_TRUE) {
        return {};
    }
    char* raw = SDL_GetClipboardText();
    std::string out = clipboard_bytes(raw);
    // SDL allocates the text for the caller, so it has to go back through SDL_free() once it has
    // been copied.
    SDL_free(raw);
    return out;
}

// Writes the frame it is given rather than last_frame_, so it works without an open window and
// leaves the title and last_screenshot_ alone.
int SdlWindow::screenshot(const gfx::Framebuffer& frame, const char* path) {
    return gfx::write_png(frame, path);
}

std::unique_ptr<Backend> make_window_backend() {
    return std::make_unique<SdlWindow>();
}

} // namespace display
