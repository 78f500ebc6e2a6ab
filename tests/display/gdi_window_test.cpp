// The Win32 window as the toolkit uses it: the clipboard's text comes in
// the panel's characters, and the window has its icon and its smallest
// size. It needs a display (under wine: an X server).

#include "common/display_modes.h"
#include "platform/display/backend.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <memory>

namespace {

// This process's window of the program's class: the test runner starts
// other cases beside this one, each with a window of its own.
HWND own_window() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            wchar_t name[16] = {};
            GetClassNameW(w, name, 16);
            if (process == GetCurrentProcessId() && std::wcscmp(name, L"dravik") == 0) {
                reinterpret_cast<Search*>(p)->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class GdiWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = display::make_window_backend();
        ASSERT_EQ(backend_->open(*common::find_display_mode(72)), 0); // 640x480
        window_ = own_window();
        ASSERT_NE(window_, nullptr);
    }

    // Puts UTF-16 text on the clipboard, as another program does.
    void copy(const wchar_t* text) {
        ASSERT_TRUE(OpenClipboard(window_));
        EmptyClipboard();
        const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        ASSERT_NE(memory, nullptr);
        std::memcpy(GlobalLock(memory), text, bytes);
        GlobalUnlock(memory);
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
        CloseClipboard();
    }

    std::unique_ptr<display::Backend> backend_;
    HWND window_ = nullptr;
};

TEST_F(GdiWindowTest, ClipboardTextArrivesInThePanelsCharacters) {
    // Latin-1 letters stay, a line break becomes '\n' (a paste takes the
    // first line), a character the fonts do not have is left out.
    copy(L"Gr\u00fc\u00dfe 1,5 V\r\n\u20ac2");
    EXPECT_EQ(backend_->clipboard_text(), "Gr\xfc\xdf"
                                          "e 1,5 V\n\n2");
    copy(L"");
    EXPECT_EQ(backend_->clipboard_text(), "");
}

TEST_F(GdiWindowTest, HasItsIconAndCannotBeMadeSmallerThanThePanel) {
    EXPECT_NE(GetClassLongPtrW(window_, GCLP_HICON), 0);
    MINMAXINFO limits{};
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT outer{0, 0, 640, 480};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
    EXPECT_GE(limits.ptMinTrackSize.x, outer.right - outer.left);
    EXPECT_GE(limits.ptMinTrackSize.y, outer.bottom - outer.top);
}

} // namespace
