// The program's panel with a known trace and its five cursors, drawn and
// compared pixel by pixel with a stored screenshot. The panel is the fixture
// tests/data/contract_panel.json (our panel without the readouts in seconds
// and volts), so that this image checks the graph's drawing, not the layout
// of whatever the program's panel carries today.
//
// The stored image is tests/ui/golden/program_graph.png. To make it anew on
// purpose (after a deliberate change of the look), run this test with
// DRAVIK_UPDATE_GOLDEN=1 and look at the image before committing it.

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/display/backend.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/gfx/golden_image.h"

namespace ui {
namespace {

// A trace of whole numbers only, so that it is the same on every machine.
std::array<int16_t, 500> known_trace() {
    std::array<int16_t, 500> s{};
    for (int i = 0; i < 500; ++i) {
        const int tri = std::abs(i % 100 - 50) * 4; // 0..200
        s[static_cast<size_t>(i)] = static_cast<int16_t>(28 + tri - (i / 100) * 5);
    }
    return s;
}

TEST(GraphGolden, ProgramPanelWithTraceAndFiveCursorsMatchesTheStoredScreenshot) {
    Toolkit& tk = toolkit();
    tk.close();
    ASSERT_EQ(tk.open_with(display::make_headless_backend(), *common::find_display_mode(72)), 0);
    tk.load_context.font_dir = DRAVIK_TEST_FONT_DIR;
    const char* file = DRAVIK_TEST_UIR;
    ASSERT_EQ(ui_load_menu_bar(file, 0), MENU_BAR_HANDLE);
    const int16_t panel = ui_load_panel(file, 0);
    ASSERT_GT(panel, 0);
    ASSERT_EQ(ui_display_panel(panel), 0);

    // As the program draws a waveform and places its cursors.
    const auto trace = known_trace();
    ASSERT_GE(ui_plot_waveform(panel, 0, trace.data(), 500, SAMPLE_INT16, 1.0, 0.0, 0.0, 1.0, 0, 11,
                               1, 10),
              1);
    ASSERT_EQ(ui_set_cursor_position(panel, 0, 1, 0.0, 128.0), 0);
    ASSERT_EQ(ui_set_cursor_position(panel, 0, 2, 60.0, 90.0), 0);
    ASSERT_EQ(ui_set_cursor_position(panel, 0, 3, 120.0, 200.0), 0);
    ASSERT_EQ(ui_set_active_cursor(panel, 0, 4), 0);
    const int16_t styles[5] = {3, 3, 3, 4, 4};
    for (int16_t c = 1; c <= 5; ++c) {
        ASSERT_EQ(ui_set_cursor_attribute(panel, 0, c, CURSOR_ATTR_CROSSHAIR_STYLE, styles[c - 1]),
                  0);
    }
    tk.screen().invalidate_all();
    tk.paint_now();
    const gfx::Framebuffer& frame = tk.screen().frame();

    golden::expect_matches_stored(frame, std::string(DRAVIK_SOURCE_DIR) +
                                             "/tests/ui/golden/program_graph.png");
    tk.close();
    if (golden::updating()) {
        GTEST_SKIP() << "wrote the stored image";
    }
}

} // namespace
} // namespace ui
