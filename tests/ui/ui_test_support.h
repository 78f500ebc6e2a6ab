#pragma once
// Shared pieces of the toolkit tests: a display backend that records what
// it is given, a synthetic font with box glyphs (so text pixels are easy to
// predict), builders of control records, and a fixture with an open toolkit.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/ui/toolkit.h"
#include "uir/model.h"

namespace ui_test {

// Every glyph of the test font: GLYPH_WIDTH advance (or what `width_of`
// gives for the character), a box of (width - 1) x (FONT_HEIGHT - 1) pixels
// at its top left; a blank has no pixels.
inline constexpr int FONT_HEIGHT = 8;
inline constexpr int GLYPH_WIDTH = 6;

std::vector<uint8_t> make_box_font(uint16_t display_mode, int (*width_of)(char c) = nullptr);

// A display on a virtual clock: a wait for input that gets none lets its
// time pass at once.
class FakeBackend final : public display::Backend {
  public:
    int open(const common::DisplayMode&) override { return fail_open ? -1 : 0; }
    void present(const gfx::Framebuffer& frame) override {
        ++presents;
        shown = frame.pixels;
        present_times.push_back(clock_ms);
    }
    bool next_input(input::InputEvent& event, int timeout_ms) override;
    int screenshot(const gfx::Framebuffer& frame, const char* path) override;
    int refresh_interval_ms() const override { return refresh_ms; }
    int64_t now_ms() const override { return clock_ms; }
    std::string clipboard_text() const override { return clipboard; }

    std::deque<input::InputEvent> pending;
    int presents = 0;
    std::vector<uint8_t> shown;         // the pixels of the last present
    std::vector<int64_t> present_times; // on the clock, one per present
    bool fail_open = false;
    int refresh_ms = 0;
    int64_t clock_ms = 0;
    int quiet_waits = 0;   // waits that get no input although some is pending
    std::string clipboard; // what the desktop's clipboard holds
};

// Colours used by the builders (plain indices on a colour display).
inline constexpr uir::Colour BACKGROUND = 0x0F07; // light grey
inline constexpr uir::Colour FRAME = 0x0F01;      // blue
inline constexpr uir::Colour TEXT = 0x0F00;       // black
inline constexpr uir::Colour FACE = 0x0F0F;       // white

// A control record of `type` with `flags` (enabled = 1, mode << 1, ...),
// the body and label given, at panel-relative pixels (as the fixture's
// pixel panels take them).
uir::Control make_control(int16_t type, uint8_t flags, uir::ControlBody body, int left, int top,
                          std::string label = "", int label_left = 0, int label_top = 0);

inline constexpr uint8_t ENABLED = 0x01;
inline constexpr uint8_t MODE_EVENT_FLAGS = ENABLED | (uir::MODE_EVENT << 1);
inline constexpr uint8_t INDICATOR_FLAGS = ENABLED | (uir::MODE_INDICATOR << 1);

uir::Choice int_choice(int value, const std::string& text);
uir::EntryBody int_entry(int minimum, int maximum, uint8_t max_length = 6);
uir::SwitchBody int_switch(int on_value, int off_value, std::string on = "ON",
                           std::string off = "OFF");
uir::RingBody int_ring(std::vector<uir::Choice> choices);
uir::SelectorBody int_selector(std::vector<uir::Choice> choices);
uir::ListBody list_of(std::vector<std::string> lines, uint8_t rows = 3);
// The ring of 10 "ten", 20 "twenty", 30 "thirty" and the selector of 1 "a",
// 2 "b", 3 "c" that many tests operate.
uir::RingBody ten_twenty_thirty_ring();
uir::SelectorBody abc_selector();
// A graph control of 203 x 103 pixels, all plot area inside a one-pixel
// frame (columns 1..201 are x 0..200, rows 101..1 are y 0..100), with two
// cursors at their starting places (67, 67) and (133, 33).
uir::Control cursor_graph(int left, int top);

// A panel in pixel coordinates (left, top are screen pixels below the menu
// bar line) with frame style `style`.
uir::Panel make_panel(int left, int top, int width, int height, std::vector<uir::Control> controls,
                      int style = 2);

// Writes a resource file holding `panel` (and the box font as the system
// font of mode 72) and returns its path.
std::string write_panel_file(const uir::Panel& panel, const std::string& name);

// The toolkit opened on a FakeBackend in display mode 72, with the box font
// as its system font.
class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Installs a panel given in pixels (bypassing the file) and displays it.
    PanelHandle show(uir::Panel panel);
    ui::Panel& panel(PanelHandle h) { return *ui::toolkit().panels().find(h); }
    // The centre of control `index`'s body.
    std::pair<int, int> centre(PanelHandle h, int index);
    // Polls once without waiting.
    int16_t poll(int16_t& source, int16_t& id);

    FakeBackend* backend = nullptr;
};

// The toolkit's own messages (the one before a field's correction) go to
// the transcript only, so that the input a test gives all reaches the
// controls.
class QuietChecks : public ToolkitTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace ui_test
