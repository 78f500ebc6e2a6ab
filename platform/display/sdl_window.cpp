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
// What a window manager's title bar and frame take, roughly.
constexpr int DECORATION_HEIGHT = 48;
// Events taken in one round before the time-out is checked again, so a
// flood of events that give no input cannot hold the caller.
constexpr int EVENTS_PER_ROUND = 256;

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

uint16_t modifier_bits(uint16_t mod, bool with_shift) {
    uint16_t bits = 0;
    if (mod & KMOD_ALT) {
        bits |= common::KEY_ALT;
    }
    if (mod & KMOD_CTRL) {
        bits |= common::KEY_CTRL;
    }
    if (with_shift && (mod & KMOD_SHIFT)) {
        bits |= common::KEY_SHIFT;
    }
    return bits;
}

// SDL falls back to drivers that show nothing when no screen can be
// reached; a window nobody sees would wait for ever on its first popup. They
// are used only when asked for by name (tests use "offscreen").
bool shows_on_a_screen(const char* driver) {
    if (driver == nullptr) {
        return false;
    }
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) {
        return true;
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return requested != nullptr && std::strstr(requested, driver) != nullptr;
}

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
    const char* x11 = setting("DISPLAY");
    const char* wayland = setting("WAYLAND_DISPLAY");
    std::string where = x11 != nullptr ? std::string("DISPLAY=") + x11 : "";
    if (wayland != nullptr) {
        where +=
            (where.empty() ? "WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") + std::string(wayland);
    }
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

int fitting_scale(int frame_width, int frame_height, int area_width, int area_height) {
    if (frame_width <= 0 || frame_height <= 0) {
        return 1;
    }
    return std::max(1, std::min(area_width / frame_width, area_height / frame_height));
}

int window_scale(int asked, int frame_width, int frame_height, int screen_width,
                 int screen_height) {
    if (screen_width <= 0 || screen_height <= 0) {
        return std::max(1, asked);
    }
    // Room for the window's decorations.
    const int fits =
        fitting_scale(frame_width, frame_height, screen_width, screen_height - DECORATION_HEIGHT);
    return asked <= 0 ? fits : std::min(asked, fits);
}

ViewLayout layout_view(int frame_width, int frame_height, int area_width, int area_height,
                       int scale) {
    ViewLayout v;
    v.frame_width = frame_width;
    v.frame_height = frame_height;
    v.scale = std::max(
        1, std::min(scale, fitting_scale(frame_width, frame_height, area_width, area_height)));
    // An area smaller than the frame shows its top-left part.
    v.width = frame_width * v.scale;
    v.height = frame_height * v.scale;
    v.left = std::max(0, (area_width - v.width) / 2);
    v.top = std::max(0, (area_height - v.height) / 2);
    return v;
}

ViewLayout layout_fit(int frame_width, int frame_height, int area_width, int area_height) {
    ViewLayout v = layout_view(frame_width, frame_height, area_width, area_height, 1);
    if (frame_width <= 0 || frame_height <= 0) {
        return v;
    }
    // The side that runs out first decides; the other follows the aspect.
    const int64_t fw = frame_width;
    const int64_t fh = frame_height;
    if (int64_t{area_width} * fh <= int64_t{area_height} * fw) {
        v.width = area_width;
        v.height = static_cast<int>(area_width * fh / fw);
    } else {
        v.height = area_height;
        v.width = static_cast<int>(area_height * fw / fh);
    }
    v.width = std::max(v.width, frame_width);
    v.height = std::max(v.height, frame_height);
    v.scale = std::max(1, v.width / frame_width);
    v.left = std::max(0, (area_width - v.width) / 2);
    v.top = std::max(0, (area_height - v.height) / 2);
    return v;
}

bool window_to_frame(const ViewLayout& view, int wx, int wy, int& fx, int& fy) {
    int dx = wx - view.left;
    int dy = wy - view.top;
    const int64_t width = view.width > 0 ? view.width : int64_t{view.frame_width} * view.scale;
    const int64_t height = view.height > 0 ? view.height : int64_t{view.frame_height} * view.scale;
    // Floor division, so positions left of or above the frame stay outside.
    int x = dx >= 0 && width > 0 ? static_cast<int>(dx * int64_t{view.frame_width} / width) : -1;
    int y = dy >= 0 && height > 0 ? static_cast<int>(dy * int64_t{view.frame_height} / height) : -1;
    bool inside = x >= 0 && y >= 0 && x < view.frame_width && y < view.frame_height;
    fx = std::clamp(x, 0, std::max(0, view.frame_width - 1));
    fy = std::clamp(y, 0, std::max(0, view.frame_height - 1));
    return inside;
}

uint16_t key_code_for(SDL_Keycode sym, uint16_t mod) {
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        return common::function_key_code(sym - SDLK_F1, modifier_bits(mod, true));
    }
    if (sym == SDLK_F11 || sym == SDLK_F12) {
        return common::function_key_code(sym == SDLK_F11 ? 10 : 11, modifier_bits(mod, true));
    }
    for (const auto& k : MOTION_KEYS) {
        if (k.sym == sym) {
            return static_cast<uint16_t>(common::KEY_SCAN | modifier_bits(mod, true) | k.scan);
        }
    }
    if (!(mod & KMOD_NUM)) {
        for (const auto& k : KEYPAD_KEYS) {
            if (k.sym == sym) {
                return static_cast<uint16_t>(common::KEY_SCAN | modifier_bits(mod, true) | k.scan);
            }
        }
    }
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return static_cast<uint16_t>(common::KEY_ENTER | modifier_bits(mod, false));
    case SDLK_BACKSPACE:
        return static_cast<uint16_t>(common::KEY_BACKSPACE | modifier_bits(mod, true));
    case SDLK_TAB:
        return static_cast<uint16_t>(common::KEY_TAB | modifier_bits(mod, true));
    case SDLK_ESCAPE:
        return static_cast<uint16_t>(common::KEY_ESC | modifier_bits(mod, true));
    case SDLK_SPACE:
        return static_cast<uint16_t>(common::KEY_SPACE | modifier_bits(mod, true));
    default:
        break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z) {
        int i = sym - SDLK_a;
        if (alt) {
            // Hot keys are Alt+letter whatever Shift says.
            return common::alt_key_code(static_cast<char>('a' + i));
        }
        if (ctrl) {
            return common::ctrl_key_code(static_cast<char>('a' + i));
        }
        return 0;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        int d = sym - SDLK_0;
        if (alt) {
            return common::alt_key_code(static_cast<char>('0' + d));
        }
        if (ctrl) {
            return static_cast<uint16_t>(common::KEY_CTRL | sym);
        }
        return 0;
    }
    if (sym > 0x20 && sym < 0x7F && (alt || ctrl)) {
        return static_cast<uint16_t>(modifier_bits(mod, false) | sym);
    }
    return 0;
}

uint16_t text_key_code(uint32_t cp) {
    if (cp >= 0x20 && cp <= 0xFF && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
        return static_cast<uint16_t>(cp);
    }
    return 0;
}

std::vector<uint32_t> utf8_code_points(const char* text) {
    std::vector<uint32_t> out;
    if (text == nullptr) {
        return out;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s != 0) {
        unsigned char c = *s;
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0) {
            ++s;
            continue;
        }
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        int k = 1;
        for (; k <= extra; ++k) {
            if ((s[k] & 0xC0) != 0x80) {
                break;
            }
            cp = (cp << 6) | (s[k] & 0x3Fu);
        }
        if (k <= extra) {
            s += k; // malformed: skip what was read
            continue;
        }
        out.push_back(cp);
        s += extra + 1;
    }
    return out;
}

std::string clipboard_bytes(const char* text) {
    std::string out;
    for (const uint32_t cp : utf8_code_points(text)) {
        if (cp == '\n' || cp == '\r') {
            out.push_back('\n');
        } else if (const uint16_t code = text_key_code(cp); code != 0) {
            out.push_back(static_cast<char>(code));
        }
    }
    return out;
}

std::string screenshot_file_name(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "dravik-%Y%m%d-%H%M%S.png", &local);
    return name;
}

SdlWindow::SdlWindow() = default;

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
    if (!window_ || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) {
        return;
    }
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
    uint32_t lut[256];
    for (size_t i = 0; i < 256; ++i) {
        const gfx::Rgb& c = last_frame_.palette[i];
        lut[i] = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
    rgb_.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < rgb_.size(); ++i) {
        rgb_[i] = lut[last_frame_.pixels[i]];
    }
    SDL_UpdateTexture(texture_.get(), nullptr, rgb_.data(), w * 4);
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
    const ViewLayout v = layout_in(out_w, out_h);
    set_smooth(v.width != w * v.scale || v.height != h * v.scale);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_Rect dst{v.left, v.top, v.width, v.height};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
    SDL_RenderPresent(renderer_.get());
}

ViewLayout SdlWindow::view() const {
    int ww = 0;
    int wh = 0;
    if (window_) {
        SDL_GetWindowSize(window_.get(), &ww, &wh);
    }
    return layout_in(ww, wh);
}

ViewLayout SdlWindow::layout_in(int area_width, int area_height) const {
    const int w = last_frame_.width;
    const int h = last_frame_.height;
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
    return static_cast<long>(px & 0xFFFFFF);
}

void SdlWindow::restore_title_if_due() {
    if (title_reset_ms_ != 0 && SDL_GetTicks64() >= title_reset_ms_) {
        SDL_SetWindowTitle(window_.get(), TITLE);
        title_reset_ms_ = 0;
    }
}

void SdlWindow::take_screenshot() {
    std::string name = screenshot_file_name(std::time(nullptr));
    // Two shots in one second keep both.
    struct stat st {};
    for (int n = 2; n < 100 && stat(name.c_str(), &st) == 0; ++n) {
        name = screenshot_file_name(std::time(nullptr));
        name.insert(name.size() - 4, "-" + std::to_string(n));
    }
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
    const uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(std::max(0, timeout_ms));
    for (;;) {
        SDL_Event e;
        for (int n = 0; queue_.empty() && n < EVENTS_PER_ROUND && SDL_PollEvent(&e); ++n) {
            translate(e);
        }
        restore_title_if_due();
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) {
            return false;
        }
        uint64_t wait = deadline - now;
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
    SDL_free(raw);
    return out;
}

int SdlWindow::screenshot(const gfx::Framebuffer& frame, const char* path) {
    return gfx::write_png(frame, path);
}

std::unique_ptr<Backend> make_sdl_window_backend() {
    return std::make_unique<SdlWindow>();
}

} // namespace display
