/*
 * Builds fonts, controls and panels in memory and opens the toolkit on a simulated display, so
 * that tests need neither a screen nor real time. A body from one of the builders goes into
 * make_control, the controls go into make_panel, and ToolkitTest::show installs and paints the
 * result; write_panel_file instead sends a panel through a resource file. The toolkit is a single
 * shared object, so SetUp and TearDown both close it. The toolkit owns the backend, while the
 * fixture keeps a plain pointer through which tests queue input and read what was presented.
 */
#include "tests/ui/ui_test_support.h"

#include <algorithm>

#include "common/display_modes.h"
#include "platform/gfx/font.h"
#include "tests/scratch_path.h"
#include "uir/writer.h"

namespace ui_test {

std::vector<uint8_t> make_box_font(uint16_t display_mode, int (*width_of)(char c)) {
    gfx::FontSource src;
    src.name = "box";
    src.height = FONT_HEIGHT;
    src.baseline = FONT_HEIGHT - 1;
    src.first_char = 32;
    src.default_char = '?';
    src.display_mode = display_mode;
    // Glyphs are appended in character order from first_char on, 95 in all, so a glyph's place is
    // its character code minus 32.
    for (int c = 32; c < 127; ++c) {
        gfx::GlyphSource g;
        g.width = width_of != nullptr ? width_of(static_cast<char>(c)) : GLYPH_WIDTH;
        // Rows are rounded up to whole bytes: a width of 6 takes one byte, a width of 9 takes two.
        const int row_bytes = (g.width + 7) / 8;
        g.rows.assign(static_cast<size_t>(FONT_HEIGHT * row_bytes), 0);
        if (c != ' ') {
            // The box: all but the last pixel of the width, most significant bit leftmost.
            for (int y = 0; y < FONT_HEIGHT - 1; ++y) {
                for (int x = 0; x < g.width - 1; ++x) {
                    // For the standard width of 6, x runs from 0 to 4 and sets the bits 0x80 to
                    // 0x08, so each of the upper seven rows is 0xF8 and the eighth stays 0.
                    g.rows[static_cast<size_t>(y * row_bytes + x / 8)] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        src.glyphs.push_back(g);
    }
    return gfx::write_font(src);
}

// Input is held back only from calls that really wait, and only those use up quiet_waits. With one
// event pending, quiet_waits at 2 and waits of 10 ms, two calls return false and move the clock by
// 20 ms, and the third delivers the event at once. A call with timeout 0 delivers it straight away
// and leaves the count alone.
bool FakeBackend::next_input(input::InputEvent& event, int timeout_ms) {
    if (pending.empty() || (quiet_waits > 0 && timeout_ms > 0)) {
        quiet_waits = pending.empty() ? quiet_waits : quiet_waits - 1;
        // A negative timeout must not turn the clock back.
        clock_ms += std::max(0, timeout_ms);
        return false;
    }
    event = pending.front();
    pending.pop_front();
    return true;
}

int FakeBackend::screenshot(const gfx::Framebuffer& frame, const char* path) {
    return display::write_png_screenshot(frame, path);
}

uir::Control make_control(int16_t type, uint8_t flags, uir::ControlBody body, int left, int top,
                          std::string label, int label_left, int label_top) {
    uir::Control c;
    c.type = type;
    c.control_flags = flags;
    c.body = std::move(body);
    c.left = static_cast<int16_t>(left);
    c.top = static_cast<int16_t>(top);
    c.label_left = static_cast<int16_t>(label_left);
    c.label_top = static_cast<int16_t>(label_top);
    c.label_colour = TEXT;
    // With an empty text the label keeps its default state instead of becoming a stored string of
    // no characters.
    if (!label.empty()) {
        c.label = uir::make_text(label);
    }
    return c;
}

uir::Choice int_choice(int value, const std::string& text) {
    uir::Choice c;
    c.text = uir::make_text(text);
    c.value = uir::make_value(value, uir::VALUE_INT16);
    return c;
}

uir::EntryBody int_entry(int minimum, int maximum, uint8_t max_length) {
    uir::EntryBody e;
    e.data_type = uir::VALUE_INT16;
    e.visible_width = 6;
    e.max_length = max_length;
    e.field_colour = FACE;
    e.text_colour = TEXT;
    e.minimum = uir::make_value(minimum, uir::VALUE_INT16);
    e.maximum = uir::make_value(maximum, uir::VALUE_INT16);
    // One byte more than the longest entry, for the closing zero: a max_length of 6 gives 7 bytes.
    e.text_buffer.assign(max_length + 1u, '\0');
    return e;
}

uir::SwitchBody int_switch(int on_value, int off_value, std::string on, std::string off) {
    uir::SwitchBody s;
    s.data_type = uir::VALUE_INT16;
    s.body_colour = FACE;
    s.lever_colour = FRAME;
    s.text_colour = TEXT;
    s.on_text = uir::make_text(on);
    s.off_text = uir::make_text(off);
    s.on_value = uir::make_value(on_value, uir::VALUE_INT16);
    s.off_value = uir::make_value(off_value, uir::VALUE_INT16);
    return s;
}

uir::RingBody int_ring(std::vector<uir::Choice> choices) {
    uir::RingBody r;
    r.data_type = uir::VALUE_INT16;
    r.box_colour = FACE;
    r.text_colour = TEXT;
    r.choices = std::move(choices);
    return r;
}

uir::SelectorBody int_selector(std::vector<uir::Choice> choices) {
    uir::SelectorBody s;
    s.data_type = uir::VALUE_INT16;
    s.marker_colour = FRAME;
    s.text_colour = TEXT;
    s.choices = std::move(choices);
    return s;
}

uir::RingBody ten_twenty_thirty_ring() {
    return int_ring({int_choice(10, "ten"), int_choice(20, "twenty"), int_choice(30, "thirty")});
}

uir::SelectorBody abc_selector() {
    return int_selector({int_choice(1, "a"), int_choice(2, "b"), int_choice(3, "c")});
}

uir::Control cursor_graph(int left, int top) {
    uir::GraphBody g;
    // The size follows from one pixel per unit: x from 0 to 200 needs 201 columns and y from 0 to
    // 100 needs 101 rows, plus one pixel of frame on either side.
    g.plot_width = 203;
    g.plot_height = 103;
    g.graph_flags = static_cast<uint16_t>(uir::GRAPH_PLOT_AREA_ONLY | (1u << 2));
    g.plot_area_colour = common::plain_colour(1);
    g.background_colour = common::plain_colour(7);
    g.x_axis.axis_maximum = 200;
    g.x_axis.axis_divisions = 10;
    g.y_axis.axis_maximum = 100;
    g.y_axis.axis_divisions = 10;
    g.cursor_count = 2;
    for (auto& c : g.cursors) {
        c.crosshair_style = 3;
        c.cursor_colour = common::plain_colour(12);
    }
    return make_control(uir::CONTROL_GRAPH, MODE_EVENT_FLAGS, g, left, top);
}

uir::ListBody list_of(std::vector<std::string> lines, uint8_t rows) {
    uir::ListBody l;
    l.visible_rows = rows;
    l.visible_columns = 8;
    l.line_count = static_cast<uint16_t>(lines.size());
    l.line_capacity = l.line_count;
    l.frame_colour = FRAME;
    l.text_colour = TEXT;
    for (auto& s : lines) {
        l.lines.push_back(uir::make_text(s));
    }
    return l;
}

uir::Panel make_panel(int left, int top, int width, int height, std::vector<uir::Control> controls,
                      int style) {
    uir::Panel p;
    p.left = static_cast<int16_t>(left);
    p.top = static_cast<int16_t>(top);
    p.width = static_cast<int16_t>(width);
    p.height = static_cast<int16_t>(height);
    p.background_colour = BACKGROUND;
    p.frame_colour = FRAME;
    p.title_text_colour = FACE;
    p.title_bar_colour = FRAME;
    // The frame style sits from bit 7 upwards, so the default style 2 adds 0x0100 and the flags
    // come to 0x0110.
    p.panel_flags = static_cast<uint16_t>(0x0010 | (style << 7));
    for (size_t i = 0; i < controls.size(); ++i) {
        // Any id a control came with is replaced by its position, so a test that wants another id
        // must set it on the finished panel.
        controls[i].control_id = static_cast<int16_t>(i);
    }
    p.controls = std::move(controls);
    return p;
}

std::string write_panel_file(const uir::Panel& panel, const std::string& name) {
    uir::ResourceFile file;
    file.version = 7;
    uir::DisplayEntry font;
    font.key = 2;
    font.font_data = make_box_font(72);
    file.displays.push_back(font);
    file.panels.push_back(panel);
    std::string path = scratch_path(name + ".uir");
    uir::WriteResult r = uir::write_resource_file(file, path);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The path
    // is therefore returned even when writing failed.
    EXPECT_EQ(r.code, uir::UIR_WRITE_OK) << r.message;
    return path;
}

void ToolkitTest::SetUp() {
    ui::Toolkit& tk = ui::toolkit();
    tk.close();
    auto b = std::make_unique<FakeBackend>();
    // The pointer is taken before the move, which leaves the unique_ptr empty. It is valid only
    // while the toolkit keeps the backend.
    backend = b.get();
    ASSERT_EQ(tk.open_with(std::move(b), *common::find_display_mode(72)), 0);
    tk.load_context.fonts[0].data = make_box_font(72);
}

void ToolkitTest::TearDown() {
    ui::toolkit().close();
}

PanelHandle ToolkitTest::show(uir::Panel p) {
    p.panel_flags |= 0x0020; // already in pixels
    PanelHandle h = ui::toolkit().install_panel(std::move(p));
    EXPECT_EQ(ui::toolkit().display_panel(h), 0);
    // Painted at once, so that the frame with the new panel is not left to the test's first poll.
    ui::toolkit().paint_now();
    return h;
}

std::pair<int, int> ToolkitTest::centre(PanelHandle h, int index) {
    const ui::Rect& r = panel(h).state(index).body_rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void QuietChecks::SetUp() {
    ToolkitTest::SetUp();
    // The hook is set outside the fixture's own state and would outlast the test, so TearDown has
    // to put ui_message back.
    ui::set_message_hook(nullptr);
}

void QuietChecks::TearDown() {
    ui::set_message_hook(ui_message);
    ToolkitTest::TearDown();
}

int16_t ToolkitTest::poll(int16_t& source, int16_t& id) {
    return ui_next_event(0, &source, &id);
}

} // namespace ui_test
