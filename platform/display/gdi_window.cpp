// The Win32 window backend: the framebuffer in a DIB section, blitted to the
// window at the largest integer scale that fits (centred, black around), or
// with DRAVIK_SCALE=fit filling the window keeping its aspect ratio. As the
// SDL window: the framebuffer's size is the smallest window size, F11
// switches full screen, PrintScreen and F12 write a screenshot named in the
// title for a few seconds, the close button gives InputKind::close.
//

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dravik_icon.h"
#include "platform/display/backend.h"
#include "platform/display/gdi_keys.h"
#include "platform/display/window_view.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/png.h"

namespace display {

namespace {

constexpr const wchar_t* CLASS_NAME = L"dravik";
constexpr const char* TITLE = "dravik";
constexpr int64_t TITLE_NOTICE_MS = 4000;
constexpr DWORD WINDOWED_STYLE = WS_OVERLAPPEDWINDOW;
constexpr int WHEEL_NOTCH = WHEEL_DELTA;

// The length -1 makes both calls count the terminating null: "abc" gives n = 4, and the final
// resize cuts it back to 3. If the conversion fails, n is 0; max() still leaves one null in the
// buffer, so the result is an empty string.
std::wstring wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(n, 1)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

// Takes null-terminated text. n includes that null, so two ASCII letters give 3 and the string is
// cut to 2 at the end; a failed conversion gives an empty string.
std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Milliseconds since the system started, so a change of the clock does not move a deadline.
// Signed, so deadlines mix freely with int time-outs.
int64_t now_ticks() {
    return static_cast<int64_t>(GetTickCount64());
}

// The program's icon, from the logo's pixels (a 32-bit bitmap with alpha).
// Without one the window works as well.
HICON make_icon() {
    // The V5 header has a mask for alpha, which the icon's transparency needs.
    BITMAPV5HEADER h{};
    h.bV5Size = sizeof h;
    h.bV5Width = DRAVIK_ICON_SIZE;
    h.bV5Height = -DRAVIK_ICON_SIZE; // rows from the top
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    h.bV5Compression = BI_BITFIELDS;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so the bitmap can be filled as one array in the
    // logo's own order.
    for (int i = 0; i < DRAVIK_ICON_SIZE * DRAVIK_ICON_SIZE; ++i) {
        const uint8_t* p = DRAVIK_ICON_RGBA + 4 * i;
        // Premultiplied, as 32-bit icons are drawn.
        const uint32_t a = p[3];
        // Each colour is scaled by alpha and rounded down: 200 at alpha 128 becomes 200 * 128 /
        // 255 = 100. The shifts match the masks set in the header.
        out[i] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
    HBITMAP mask = CreateBitmap(DRAVIK_ICON_SIZE, DRAVIK_ICON_SIZE, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // The icon has copies of both bitmaps, so these are deleted whether or not it was made.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

// Window messages become input events: next_input() pumps them, window_proc() hands them to
// handle(), and handle() fills queue_, from which next_input() takes one event per call. Frames go
// the other way, from present() into the DIB section and from there to the window in draw().
// Windows delivers messages to the thread that created the window, so open() and next_input()
// belong on the same thread.
class GdiWindow final : public Backend {
  public:
    GdiWindow() = default;
    ~GdiWindow() override;
    GdiWindow(const GdiWindow&) = delete;
    GdiWindow& operator=(const GdiWindow&) = delete;

    int open(const common::DisplayMode& mode) override;
    void present(const gfx::Framebuffer& frame) override;
    bool next_input(input::InputEvent& event, int timeout_ms) override;
    int screenshot(const gfx::Framebuffer& frame, const char* path) override {
        return gfx::write_png(frame, path);
    }
    int refresh_interval_ms() const override { return refresh_ms_; }
    std::string clipboard_text() const override;
    bool full_screen() const override { return full_screen_; }

  private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    bool make_dib(int width, int height);
    void draw(HDC dc);
    void draw_now();
    ViewLayout layout() const;
    void key_down(WPARAM vk, LPARAM lp);
    void mouse(input::InputKind kind, LPARAM lp, uint8_t buttons, bool drop_outside,
               uint8_t clicks = 1);
    void toggle_full_screen();
    void take_screenshot();
    void set_title(const std::string& text);
    void restore_title_if_due();

    HWND hwnd_ = nullptr;
    HICON icon_ = nullptr;
    HDC memory_dc_ = nullptr;
    HBITMAP dib_ = nullptr;
    // The bitmap memory_dc_ came with, kept so that the destructor can select it back.
    HGDIOBJ old_bitmap_ = nullptr;
    // Points into dib_'s own memory, so it changes with every new bitmap and is never freed by
    // itself.
    uint32_t* dib_pixels_ = nullptr;
    // A copy of the frame shown, still as palette indices: screenshots are written from it, and
    // layout() takes the frame's size from it.
    gfx::Framebuffer last_frame_;
    int min_width_ = 0; // the framebuffer's size, the smallest client area
    int min_height_ = 0;
    bool fit_ = false;
    int refresh_ms_ = 16;
    bool full_screen_ = false;
    // Filled when full screen is entered and read when it is left.
    WINDOWPLACEMENT windowed_{};
    std::deque<input::InputEvent> queue_;
    bool drop_char_ = false; // the key just pressed gave its key code
    int wheel_rest_ = 0;     // wheel turns short of a notch
    // When the plain title is due back; 0 while no notice is shown.
    int64_t title_reset_ms_ = 0;
};

// Also cleans up after an open() that failed half way, so each handle is tested by itself. The
// window goes first, as its messages still reach handle() while it is being destroyed.
GdiWindow::~GdiWindow() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
    if (memory_dc_ != nullptr) {
        // A bitmap cannot be deleted while it is selected into a device context, so the first one
        // is put back before dib_ is deleted below.
        SelectObject(memory_dc_, old_bitmap_);
        DeleteDC(memory_dc_);
    }
    if (dib_ != nullptr) {
        DeleteObject(dib_);
    }
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
}

// Replaces the bitmap behind the window. On failure the old bitmap and its pixel pointer stay as
// they were, so the last frame can still be painted.
bool GdiWindow::make_dib(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top, as the frame's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory_dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr) {
        return false;
    }
    // The new bitmap takes the old one's place in the device context before the old one is
    // deleted. Only the first call finds the context's original bitmap here and keeps it.
    HGDIOBJ previous = SelectObject(memory_dc_, dib);
    if (dib_ != nullptr) {
        DeleteObject(dib_);
    } else {
        old_bitmap_ = previous;
    }
    dib_ = dib;
    dib_pixels_ = static_cast<uint32_t*>(bits);
    return true;
}

// Started from Explorer, the program has a console of its own beside the
// window: it is hidden once the window is there (what is written to it
// stays written). A console shared with a command prompt stays as it is.
void hide_own_console() {
    // Two entries are enough: with more processes attached the call returns the number needed,
    // which is not 1 either.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) {
        if (HWND console = GetConsoleWindow(); console != nullptr) {
            ShowWindow(console, SW_HIDE);
        }
    }
}

// A second call on an open window changes nothing and returns 0. The window is created hidden and
// shown only when the bitmap and last_frame_ exist, since painting reads both.
int GdiWindow::open(const common::DisplayMode& mode) {
    if (hwnd_ != nullptr) {
        return 0;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    icon_ = make_icon();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK. The two redraw styles repaint the
    // whole window on a resize, because the frame's place and scale change with it.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = icon_;
    wc.hIconSm = icon_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = CLASS_NAME;
    // The class stays registered for the life of the process, so a later window finds it already
    // there.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return -1;
    }
    const ScaleSetting asked = scale_setting();
    fit_ = asked.fit;
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0) {
        work = {};
    }
    const int scale = window_scale(asked.scale, mode.width, mode.height, work.right - work.left,
                                   work.bottom - work.top);
    min_width_ = mode.width;
    min_height_ = mode.height;
    // The sizes so far are of the client area; AdjustWindowRectEx adds the border and title bar
    // around it.
    RECT outer{0, 0, mode.width * scale, mode.height * scale};
    AdjustWindowRectEx(&outer, WINDOWED_STYLE, FALSE, 0);
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    // Centred in the work area: a 1296 wide window in 1920 starts at (1920 - 1296) / 2 = 312. If
    // the window is larger, or the work area unknown, max() keeps it at the area's left and top
    // edge.
    const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
    // `this` travels as the creation parameter, which window_proc() picks up in WM_NCCREATE.
    hwnd_ = CreateWindowExW(0, CLASS_NAME, wide(TITLE).c_str(), WINDOWED_STYLE, x, y, w, h, nullptr,
                            nullptr, instance, this);
    if (hwnd_ == nullptr) {
        return -1;
    }
    HDC dc = GetDC(hwnd_);
    memory_dc_ = CreateCompatibleDC(dc);
    const int hz = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(hwnd_, dc);
    // A rate of 0 or 1 stands for the hardware's default and leaves the 16 ms preset. Otherwise 60
    // Hz gives 16 ms and 144 Hz gives 6, never less than 1.
    if (hz > 1) {
        refresh_ms_ = std::max(1, 1000 / hz);
    }
    if (memory_dc_ == nullptr || !make_dib(mode.width, mode.height)) {
        return -1; // the destructor takes the window down
    }
    last_frame_ = gfx::make_framebuffer(mode);
    hide_own_console();
    ShowWindow(hwnd_, SW_SHOW);
    // Done after the window has its normal place, so that this is what toggle_full_screen() stores
    // for the way back.
    if (saved_window_settings().full_screen) {
        toggle_full_screen();
    }
    draw_now();
    return 0;
}

LRESULT CALLBACK GdiWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<GdiWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // hwnd_ is set only when CreateWindowExW returns, so messages sent during creation get the
    // default handling, as do those that come before WM_NCCREATE.
    if (self == nullptr || self->hwnd_ != hwnd) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->handle(msg, wp, lp);
}

LRESULT GdiWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        // The window is not destroyed here; the program gets the event and decides.
        queue_.push_back({input::InputKind::close, 0, 0, 0, 0, 1});
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint marks the window as painted; without it Windows would send WM_PAINT again and
        // again.
        HDC dc = BeginPaint(hwnd_, &ps);
        draw(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // draw() paints every pixel
    case WM_GETMINMAXINFO: {
        // The limit is given for the outer window, so the border and title bar are added to the
        // framebuffer's size.
        RECT outer{0, 0, min_width_, min_height_};
        AdjustWindowRectEx(&outer, WINDOWED_STYLE, FALSE, 0);
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize.x = outer.right - outer.left;
        info->ptMinTrackSize.y = outer.bottom - outer.top;
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt combinations do not go on to DefWindowProcW, so Alt+F4 arrives as a key and does not
        // close the window by itself.
        key_down(wp, lp);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Windows tells PrintScreen only by its release.
        if (wp == VK_SNAPSHOT) {
            take_screenshot();
        }
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        // The flag is used up by one character. Keys that type nothing leave it set, and the next
        // key_down() clears it.
        if (drop_char_) {
            drop_char_ = false;
        } else if (const uint16_t code = text_key_code(static_cast<uint32_t>(wp)); code != 0) {
            queue_.push_back({input::InputKind::key, code, 0, 0, 0, 1});
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With the mouse captured, moves and the release still arrive when the pointer leaves the
        // window during a drag.
        SetCapture(hwnd_);
        // Windows sends the double-click message in place of the second press, so it is queued as
        // a press with 2 clicks.
        mouse(input::InputKind::mouse_down, lp, 1, true, msg == WM_LBUTTONDBLCLK ? 2 : 1);
        return 0;
    case WM_LBUTTONUP:
        // A release outside the frame still ends what the press began.
        ReleaseCapture();
        mouse(input::InputKind::mouse_up, lp, 0, false);
        return 0;
    case WM_MOUSEMOVE:
        mouse(input::InputKind::mouse_move, lp, (wp & MK_LBUTTON) != 0 ? 1 : 0, false);
        return 0;
    case WM_MOUSEWHEEL: {
        // Fine wheels send parts of a notch, 120 units being a whole one. Two turns of 80 give 0
        // notches with 80 left, then 160 / 120 = 1 notch with 40 left. Division rounds towards
        // zero, so turning the other way works alike.
        wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wp);
        const int notches = wheel_rest_ / WHEEL_NOTCH;
        wheel_rest_ -= notches * WHEEL_NOTCH;
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; // screen position
        ScreenToClient(hwnd_, &p);
        input::InputEvent ev;
        ev.kind = input::InputKind::wheel;
        ev.wheel = notches;
        // Notches turned with the pointer outside the frame are used up without an event.
        if (notches != 0 && window_to_frame(layout(), p.x, p.y, ev.x, ev.y)) {
            queue_.push_back(ev);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void GdiWindow::key_down(WPARAM vk, LPARAM lp) {
    drop_char_ = false;
    // Bit 30 tells that the key was already down, so holding it does not toggle the screen or
    // write shots over and over.
    const bool repeat = (lp & (1 << 30)) != 0;
    // GetKeyState gives the state that belongs to the message being handled, even if the key has
    // been released since.
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    GdiModifiers mods;
    mods.shift = down(VK_SHIFT);
    mods.ctrl = down(VK_CONTROL);
    mods.alt = down(VK_MENU);
    mods.alt_gr = down(VK_RMENU) && !down(VK_LMENU);
    // F12 takes a shot with any modifiers, while F11 with Shift, Ctrl or Alt goes on as an
    // ordinary key.
    if (vk == VK_F12 || (vk == VK_F11 && !mods.shift && !mods.ctrl && !mods.alt)) {
        if (!repeat) {
            vk == VK_F12 ? take_screenshot() : toggle_full_screen();
        }
        return;
    }
    const auto vk_code = static_cast<unsigned>(vk);
    // A result of 0 queues nothing here: the WM_CHAR that TranslateMessage posted brings the key
    // instead.
    const uint16_t code = gdi_key_code(vk_code, MapVirtualKeyW(vk_code, MAPVK_VK_TO_CHAR), mods);
    if (code != 0) {
        // The key's own code stands for it; its WM_CHAR is dropped.
        drop_char_ = true;
        queue_.push_back({input::InputKind::key, code, 0, 0, 0, 1});
    }
}

// Turns client coordinates into framebuffer ones. Presses outside the frame are dropped; moves and
// releases are queued wherever they happen.
void GdiWindow::mouse(input::InputKind kind, LPARAM lp, uint8_t buttons, bool drop_outside,
                      uint8_t clicks) {
    input::InputEvent ev;
    ev.kind = kind;
    ev.buttons = buttons;
    ev.clicks = clicks;
    // The macros give signed values, needed because a captured pointer can lie left of or above
    // the window.
    const bool inside = window_to_frame(layout(), GET_X_LPARAM(lp), GET_Y_LPARAM(lp), ev.x, ev.y);
    if (inside || !drop_outside) {
        queue_.push_back(ev);
    }
}

ViewLayout GdiWindow::layout() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int w = last_frame_.width;
    const int h = last_frame_.height;
    // The fit setting counts only for the normal window; full screen uses whole-number scales.
    if (fit_ && !full_screen_) {
        return layout_fit(w, h, client.right, client.bottom);
    }
    // The largest scale that fits, so a resized window still fills.
    return layout_view(w, h, client.right, client.bottom, 1 << 16);
}

void GdiWindow::draw(HDC dc) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const ViewLayout v = layout();
    // Black around the frame, without touching it (no flicker).
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // Top and bottom bands span the full width, the side bands only the frame's rows, so none
    // overlap. A 640x400 view at left 180, top 150 in a 1000x700 client area leaves 150 rows above
    // and below and 180 columns at each side.
    const RECT bands[] = {
        {0, 0, client.right, v.top},
        {0, v.top + v.height, client.right, client.bottom},
        {0, v.top, v.left, v.top + v.height},
        {v.left + v.width, v.top, client.right, v.top + v.height},
    };
    for (const RECT& r : bands) {
        if (r.right > r.left && r.bottom > r.top) {
            FillRect(dc, &r, black);
        }
    }
    // At a whole scale, such as 640x400 shown as 1280x800, pixels are simply repeated and stay
    // sharp. At 960x600 HALFTONE averages them, so no rows or columns look uneven.
    const bool whole = v.width == v.frame_width * v.scale && v.height == v.frame_height * v.scale;
    SetStretchBltMode(dc, whole ? COLORONCOLOR : HALFTONE);
    // Windows asks for the brush origin to be set again after HALFTONE is chosen.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, v.left, v.top, v.width, v.height, memory_dc_, 0, 0, v.frame_width,
               v.frame_height, SRCCOPY);
}

void GdiWindow::draw_now() {
    HDC dc = GetDC(hwnd_);
    draw(dc);
    ReleaseDC(hwnd_, dc);
}

// Copies the frame, converts its indices to colours in the DIB section and paints at once. An
// unopened window, an empty size or too few pixels for the size is ignored, which keeps the loops
// below within the buffer.
void GdiWindow::present(const gfx::Framebuffer& frame) {
    if (hwnd_ == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) {
        return;
    }
    // A new size needs a new bitmap first. If that fails, last_frame_ is left alone too, so its
    // size still agrees with the bitmap draw() reads.
    if ((frame.width != last_frame_.width || frame.height != last_frame_.height) &&
        !make_dib(frame.width, frame.height)) {
        return;
    }
    last_frame_.width = frame.width;
    last_frame_.height = frame.height;
    last_frame_.colours = frame.colours;
    last_frame_.palette = frame.palette;
    last_frame_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    uint32_t lut[256];
    for (size_t i = 0; i < 256; ++i) {
        const gfx::Rgb& c = frame.palette[i];
        // The section's pixels are 0x00RRGGBB: red 255, green 128, blue 0 becomes 0x00FF8000.
        lut[i] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
    GdiFlush(); // GDI is done with the section before it is written
    const size_t n = static_cast<size_t>(frame.width) * frame.height;
    for (size_t i = 0; i < n; ++i) {
        dib_pixels_[i] = lut[frame.pixels[i]];
    }
    // Painted directly rather than by invalidating, so the frame is seen even if the caller does
    // not ask for input for a while.
    draw_now();
}

// Returns true with the oldest event, or false after the time-out. A time-out of 0 or less looks
// once at the waiting messages and does not block. Painting, resizing and the title's reset also
// depend on this being called regularly.
bool GdiWindow::next_input(input::InputEvent& event, int timeout_ms) {
    if (hwnd_ == nullptr) {
        return false;
    }
    const int64_t deadline = now_ticks() + std::max(0, timeout_ms);
    for (;;) {
        MSG msg;
        // A bounded round, so a flood of messages that give no input cannot
        // hold the caller past the time-out.
        for (int n = 0; queue_.empty() && n < 256 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
             ++n) {
            // Posts the WM_CHAR for a key press, which is fetched in a later round, after
            // key_down() has set or cleared drop_char_.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        restore_title_if_due();
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        const int64_t now = now_ticks();
        if (now >= deadline) {
            return false;
        }
        // MWMO_INPUTAVAILABLE also wakes for messages already in the queue. Without it, those left
        // over from a full round of 256 could lie there until something new came.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

std::string GdiWindow::clipboard_text() const {
    // OpenClipboard fails while another program has the clipboard open; the result is then empty,
    // as when there is no text.
    if (hwnd_ == nullptr || !IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(hwnd_)) {
        return {};
    }
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data)); chars != nullptr) {
            // The memory belongs to the clipboard, so the text is copied before it is closed and
            // the handle is not freed.
            text = utf8(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return clipboard_bytes(text.c_str());
}

// If the window's placement or the monitor cannot be read on the way in, nothing changes and the
// window stays as it is.
void GdiWindow::toggle_full_screen() {
    if (full_screen_) {
        SetWindowLongPtrW(hwnd_, GWL_STYLE, WINDOWED_STYLE | WS_VISIBLE);
        SetWindowPlacement(hwnd_, &windowed_);
        // Windows keeps the old frame after a style change until SWP_FRAMECHANGED makes it work
        // out the border anew.
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        full_screen_ = false;
    } else {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        // GetWindowPlacement fails unless the length is filled in.
        windowed_.length = sizeof windowed_;
        if (!GetWindowPlacement(hwnd_, &windowed_) ||
            !GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
            return;
        }
        // The whole monitor, not its work area, so the task bar is covered too.
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrW(hwnd_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED);
        full_screen_ = true;
    }
    // Asked for after full_screen_ has changed, since layout() chooses the scale by it.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void GdiWindow::set_title(const std::string& text) {
    SetWindowTextW(hwnd_, wide(text).c_str());
}

// Runs only from next_input(), so the notice stays until the first round after its time is up.
void GdiWindow::restore_title_if_due() {
    if (title_reset_ms_ != 0 && now_ticks() >= title_reset_ms_) {
        set_title(TITLE);
        title_reset_ms_ = 0;
    }
}

// Saves last_frame_, the framebuffer at its own size, not the scaled picture in the window. A
// further shot replaces the notice and starts its time again.
void GdiWindow::take_screenshot() {
    // Two shots in one second keep both.
    const std::string name = free_screenshot_name(std::time(nullptr), [](const std::string& n) {
        // With an error code exists() does not throw; a path that cannot be checked counts as
        // free.
        std::error_code ec;
        return std::filesystem::exists(wide(n), ec);
    });
    const bool ok = gfx::write_png(last_frame_, name.c_str()) == 0;
    set_title(std::string(TITLE) + (ok ? " - saved " : " - could not write ") + name);
    title_reset_ms_ = now_ticks() + TITLE_NOTICE_MS;
}

} // namespace

// The SDL window defines this same function, so a program can link only one of the two. The window
// itself appears with open().
std::unique_ptr<Backend> make_window_backend() {
    return std::make_unique<GdiWindow>();
}

} // namespace display
