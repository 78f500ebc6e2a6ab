// The readouts in seconds and volts, updated from traces that differ every
// time, on our panel with the real toolkit: once they have been set, an
// update allocates nothing. The counting operator new counts the updates
// only.

#include <string>

#include <gtest/gtest.h>

#include "app/main_state.h"
#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/ui/toolkit.h"
#include "tests/doubles/counting_new.h"

namespace {

// A triangle whose period, height and floor change with `k`, so that every
// readout of the trace changes from one `k` to the next.
void draw_triangle(MainState& state, int k) {
    const int half = 50 + k % 29;
    const int height = 40 + k % 23;
    const int floor = 30 + k % 7;
    for (std::size_t i = 0; i < state.samples.size(); ++i) {
        const int phase = static_cast<int>(i) % (2 * half);
        const int rise = phase < half ? phase : 2 * half - phase;
        state.samples[i] = static_cast<int16_t>(floor + rise * height / half);
    }
    constexpr int16_t SHOWN = 500;
    note_trace(state.trace, SHOWN);
}

std::string text_of(const MainState& state, int16_t control) {
    char text[READOUT_TEXT_SIZE] = {};
    EXPECT_EQ(ui_get_text(state.panel, control, text, sizeof text), 0);
    return text;
}

TEST(ReadoutsAllocation, UpdatesFromChangingTracesAllocateNothing) {
    ui::Toolkit& tk = ui::toolkit();
    tk.close();
    ASSERT_EQ(tk.open_with(display::make_headless_backend(), *common::find_display_mode(72)), 0);
    tk.load_context.font_dir = DRAVIK_FONT_DIR;
    MainState state;
    state.panel = ui_load_panel(DRAVIK_UIR_PATH, 0);
    ASSERT_GT(state.panel, 0);
    state.offers.unit_readouts = true;
    state.offers.micro_sign = true;
    draw_triangle(state, 0);
    update_unit_readouts(state); // the first texts are stored here

    constexpr int UPDATES = 50;
    std::size_t unchanged = 0;
    counting_new::reset();
    for (int k = 1; k <= UPDATES; ++k) {
        const std::string measurements = text_of(state, CTRL_MEASUREMENTS);
        const std::string extremes = text_of(state, CTRL_EXTREMES);
        draw_triangle(state, k);
        counting_new::count(true);
        update_unit_readouts(state);
        counting_new::count(false);
        unchanged += measurements == text_of(state, CTRL_MEASUREMENTS) ? 1 : 0;
        unchanged += extremes == text_of(state, CTRL_EXTREMES) ? 1 : 0;
    }
    EXPECT_EQ(unchanged, 0u) << "the traces must change the readouts";
    EXPECT_EQ(counting_new::counts().allocations, 0u) << "allocations in " << UPDATES << " updates";
    EXPECT_NE(text_of(state, CTRL_MEASUREMENTS).find("Freq "), std::string::npos);
    tk.close();
}

} // namespace
