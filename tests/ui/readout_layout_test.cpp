// The program's panel at every display mode: its readouts in seconds and
// volts, at their longest, stay inside the panel and clear of every other
// control, and their font draws the micro sign.

#include <gtest/gtest.h>

#include <string>

#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"

namespace ui {
namespace {

// The control number is used as an index into the panel's controls. One control may have several
// entries: 27 appears three times, and its texts are set in table order.
struct LongText {
    int16_t control;
    const char* text;
};

// The widest texts each readout can take (8 is as wide as any digit).
const LongText LONGEST[] = {
    {20, "Freq 888.8 kHz     Period 888.8 \xB5s     Duty 100.0 %"},
    {21, "Vpp 88.8 V     Max -88.8 V     Min -88.8 V     CLIPPED"},
    {22, "Mean -888 mV     RMS 88.8 V"},
    {23, "Cursors     dt -888.8 ms     dV -88.8 V     1/dt 888.8 kHz"},
    {24, "-88.8 V"},
    {25, "-88.8 V"},
    {27, "Waiting for trigger   Trigger Single"},
    {27, "Single shot armed   Trigger 224"},
    {27, "No status from the instrument"},
    {28, "888.8 kHz  Vpp 88.8 V  RMS 88.8 V"},
    {30, "888.8 kHz  -88.8 dBV  THD 88.88 %"}, // the spectrum's peak
};

std::string rect_text(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The toolkit is reopened for each mode, because the rectangles compared here come from the panel
// as loaded and displayed in that mode.
TEST(ReadoutLayout, LongestReadoutsStayClearOfEveryOtherControlAtEveryDisplayMode) {
    Toolkit& tk = toolkit();
    for (const common::DisplayMode& mode : common::DISPLAY_MODES) {
        SCOPED_TRACE("display mode " + std::to_string(mode.id));
        // The toolkit is one shared object, so whatever an earlier mode or test left open has to
        // go first. A failed ASSERT leaves this function before the closing call at its end.
        tk.close();
        ASSERT_EQ(tk.open_with(display::make_headless_backend(), mode), 0);
        tk.load_context.font_dir = DRAVIK_TEST_FONT_DIR;
        const int16_t handle = ui_load_panel(DRAVIK_TEST_UIR, 0);
        ASSERT_GT(handle, 0);
        ASSERT_EQ(ui_display_panel(handle), 0);
        for (const LongText& t : LONGEST) {
            ASSERT_EQ(ui_set_text(handle, t.control, t.text), 0);
            int16_t micro = 0;
            // 0xB5 is the byte written as \xB5 in the table. It is asked of every listed readout,
            // not just control 20, whose text contains it.
            ASSERT_EQ(ui_text_has_glyph(handle, t.control, 0xB5, &micro), 0);
            EXPECT_EQ(micro, 1) << "control " << t.control;
        }
        const Panel& p = *tk.panels().find(handle);
        // A second loop, so that every readout already holds its long text when the first
        // rectangle is compared with its neighbours.
        for (const LongText& t : LONGEST) {
            const Rect r = p.state(t.control).body_rect;
            SCOPED_TRACE("control " + std::to_string(t.control) + " at " + rect_text(r));
            // Intersecting cuts off what lies outside the client area, so an edge keeps its value
            // only if it lies within. With a client right edge of 640, a readout ending at 650
            // would come back as 640 and fail.
            EXPECT_EQ(intersect(r, p.client_rect).left, r.left);
            EXPECT_EQ(intersect(r, p.client_rect).right, r.right);
            EXPECT_EQ(intersect(r, p.client_rect).bottom, r.bottom);
            for (int other = 0; other < p.control_count(); ++other) {
                // A readout would overlap itself, so its own index is passed over, and its own
                // label with it.
                if (other == t.control) {
                    continue;
                }
                const ControlState& o = p.state(other);
                EXPECT_TRUE(intersect(r, o.body_rect).empty())
                    << "body of control " << other << " " << rect_text(o.body_rect);
                EXPECT_TRUE(intersect(r, o.label_rect).empty())
                    << "label of control " << other << " " << rect_text(o.label_rect);
            }
        }
    }
    tk.close();
}

} // namespace
} // namespace ui
