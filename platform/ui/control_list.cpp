// Type 10: the list box with its scroll bar.
#include <algorithm>
#include <cmath>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// Draws a scrolling list and turns mouse, wheel and key input into scrolling and selection. The
// record's ListBody holds the lines, top_line and selected_line, while the control's state holds
// the body rectangle and the thumb drag. Layout sizes the body first; painting and mouse handling
// then both split it through geometry, so a press lands on the part that was drawn there. on_input
// passes events to the helpers, where scroll_by and scroll_to move the view and select_line
// reports operated only when the selection really changed. Programs read and write the selection
// through get_value and set_value.
constexpr int SCROLL_BAR_WIDTH = 12;

uir::ListBody* list(Panel& p, int i) {
    return std::get_if<uir::ListBody>(&p.control(i).body);
}
const uir::ListBody* list(const Panel& p, int i) {
    return std::get_if<uir::ListBody>(&p.control(i).body);
}

// The recorded count and the stored lines can differ, so the smaller one wins: a record that says
// 10 with 7 lines stored counts as 7. Code that indexes b.lines relies on this bound.
int line_count(const uir::ListBody& b) {
    return std::min<int>(b.line_count, static_cast<int>(b.lines.size()));
}

// Rectangles in the coordinates of the body handed to geometry. They are worked out anew for each
// paint and mouse event and not kept, because the thumb follows top_line.
struct ListGeometry {
    Rect text; // the lines
    Rect bar;  // the scroll bar
    Rect up;   // its arrows
    Rect down;
    Rect thumb;
    int row_height = 1;
};

// The parts of a list box whose body is `r`.
ListGeometry geometry(const Toolkit& tk, const uir::ListBody& b, const Rect& r) {
    ListGeometry g;
    // At least 1, because on_mouse_down divides by the row height.
    g.row_height = std::max(1, font_height(tk, b.font));
    g.text = {r.left + 2, r.top + 2, r.right - SCROLL_BAR_WIDTH - 1, r.bottom - 2};
    g.bar = {r.right - SCROLL_BAR_WIDTH - 1, r.top + 1, r.right - 1, r.bottom - 1};
    g.up = {g.bar.left, g.bar.top, g.bar.right, g.bar.top + SCROLL_BAR_WIDTH};
    g.down = {g.bar.left, g.bar.bottom - SCROLL_BAR_WIDTH, g.bar.right, g.bar.bottom};
    int track_top = g.up.bottom;
    int track = std::max(0, g.down.top - track_top);
    int n = line_count(b);
    int rows = std::max(1, static_cast<int>(b.visible_rows));
    // When every line fits, the thumb fills the whole track and has no room to travel.
    if (n <= rows) {
        g.thumb = {g.bar.left, track_top, g.bar.right, track_top + track};
    } else {
        // The thumb's share of the track is the visible share of the lines. With a track of 100,
        // 50 lines and 10 rows it is 20 high; at top_line 20 it starts 80 * 20 / 40 = 40 below the
        // up arrow. The minimum of 6 can exceed a very short track, which is why paint cuts the
        // thumb to the track.
        int h = std::max(6, track * rows / n);
        int y = track_top + (track - h) * b.top_line / std::max(1, n - rows);
        g.thumb = {g.bar.left, y, g.bar.right, y + h};
    }
    return g;
}

// Only the right and bottom edges are set, so left and top must already be in place. The margins
// match geometry: 20 columns of 8 pixels give a body 177 wide, of which 162 are left for text, and
// the 4 extra in height are the 2 pixels above and below the rows.
void layout(Toolkit& tk, Panel& panel, int index) {
    const uir::ListBody* b = list(panel, index);
    if (b == nullptr) {
        return;
    }
    Rect& r = panel.state(index).body_rect;
    r.right = r.left + b->visible_columns * char_width(tk, b->font) + SCROLL_BAR_WIDTH + 5;
    r.bottom =
        r.top + std::max(1, static_cast<int>(b->visible_rows)) * font_height(tk, b->font) + 4;
}

// The first line shown, so that `line` is visible.
void scroll_to(uir::ListBody& b, int line) {
    int rows = std::max(1, static_cast<int>(b.visible_rows));
    if (line < b.top_line) {
        b.top_line = static_cast<int16_t>(line);
    } else if (line >= b.top_line + rows) {
        b.top_line = static_cast<int16_t>(line - rows + 1);
    }
}

// Keeps the last page full: 12 lines in 5 rows stop at top_line 7. A list shorter than its window
// goes back to 0, so callers may pass a delta of any sign that overshoots.
void scroll_by(uir::ListBody& b, int delta) {
    int rows = std::max(1, static_cast<int>(b.visible_rows));
    int top_max = std::max(0, line_count(b) - rows);
    b.top_line = static_cast<int16_t>(std::clamp(b.top_line + delta, 0, top_max));
}

void paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::ListBody* b = list(panel, index);
    if (b == nullptr) {
        return;
    }
    const Rect r = local_body(panel.state(index));
    ListGeometry g = geometry(tk, *b, r);
    int frame = colour_index(tk, b->frame_colour);
    int text = colour_index(tk, b->text_colour);
    int background = colour_index(tk, panel.record.background_colour);
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    fill_rect(ctx, r, background);
    frame_rect(ctx, r, frame);
    {
        // The inner braces end this clip before the scroll bar is drawn, since the bar lies to the
        // right of the text area.
        ClipScope inside(ctx, g.text);
        int rows = std::max(1, static_cast<int>(b->visible_rows));
        int n = line_count(*b);
        for (int row = 0; row < rows; ++row) {
            int line = b->top_line + row;
            // Rows past the last line stay plain background; the test also covers a negative
            // top_line in the record.
            if (line < 0 || line >= n) {
                continue;
            }
            int y = g.text.top + row * g.row_height;
            bool selected = line == b->selected_line;
            int colour = text;
            if (selected) {
                // The selected row swaps the two colours: the bar takes the text colour and the
                // text takes the background.
                fill_rect(ctx, {g.text.left, y, g.text.right, y + g.row_height}, text);
                colour = background;
            }
            draw_text(ctx, tk, b->font, g.text.left, y,
                      uir::text_of(b->lines[static_cast<size_t>(line)]), colour);
        }
    }
    fill_rect(ctx, g.bar, frame);
    for (const Rect& a : {g.up, g.down}) {
        fill_rect(ctx, a, background);
        edge_3d(ctx, a, light, dark, true);
    }
    arrow(ctx, grow(g.up, -3), true, text);
    arrow(ctx, grow(g.down, -3), false, text);
    Rect thumb = intersect(g.thumb, {g.bar.left, g.up.bottom, g.bar.right, g.down.top});
    fill_rect(ctx, thumb, background);
    edge_3d(ctx, thumb, light, dark, true);
}

InputResult select_line(uir::ListBody& b, int line) {
    int n = line_count(b);
    if (n == 0) {
        return InputResult::handled;
    }
    line = std::clamp(line, 0, n - 1);
    scroll_to(b, line);
    if (line == b.selected_line) {
        return InputResult::handled;
    }
    b.selected_line = static_cast<int16_t>(line);
    return InputResult::operated;
}

// An indicator list box scrolls but does not select.
bool selects(const Panel& panel, int index) {
    return uir::input_mode(panel.control(index)) != uir::MODE_INDICATOR;
}

int visible_rows(const uir::ListBody& b) {
    return std::max(1, static_cast<int>(b.visible_rows));
}

// Lines one notch of the mouse wheel scrolls.
constexpr int WHEEL_LINES = 3;

// A press on the arrows or the bar scrolls, on the thumb starts dragging
// it, on a line selects it.
InputResult on_mouse_down(Toolkit& tk, Panel& panel, int index, uir::ListBody& b,
                          const input::InputEvent& ev) {
    ControlState& st = panel.state(index);
    const ListGeometry g = geometry(tk, b, local_body(st));
    // The arrows and the thumb lie inside the bar, so they are tested before it; otherwise each
    // press on them would page.
    if (g.up.contains(ev.x, ev.y)) {
        scroll_by(b, -1);
    } else if (g.down.contains(ev.x, ev.y)) {
        scroll_by(b, 1);
    } else if (g.thumb.contains(ev.x, ev.y)) {
        // Keeps the distance from the thumb's top to the pointer, so the thumb does not jump when
        // the drag starts. Zero or more means a drag is under way.
        st.scroll_drag = ev.y - g.thumb.top;
    } else if (g.bar.contains(ev.x, ev.y)) {
        // Beside the thumb, a press moves the view one page towards the pointer.
        scroll_by(b, ev.y < g.thumb.top ? -visible_rows(b) : visible_rows(b));
    } else if (g.text.contains(ev.x, ev.y)) {
        int line = b.top_line + (ev.y - g.text.top) / g.row_height;
        // A press on the empty space below the last line changes nothing, where select_line alone
        // would clamp it to the last line.
        if (selects(panel, index) && line < line_count(b)) {
            return select_line(b, line);
        }
    }
    return InputResult::handled;
}

// Dragging the thumb scrolls in proportion to its track.
InputResult on_mouse_move(Toolkit& tk, Panel& panel, int index, uir::ListBody& b,
                          const input::InputEvent& ev) {
    const ControlState& st = panel.state(index);
    if (st.scroll_drag < 0) {
        return InputResult::handled;
    }
    const ListGeometry g = geometry(tk, b, local_body(st));
    const int rows = visible_rows(b);
    // The distance the thumb can travel, not the whole track; it is the same track - h that
    // geometry uses to place it.
    int track = g.down.top - g.up.bottom - g.thumb.height();
    int n = line_count(b);
    if (track > 0 && n > rows) {
        int y = ev.y - st.scroll_drag - g.up.bottom;
        // The reverse of the thumb position in geometry. Adding half the track rounds to the
        // nearest line: with a travel of 80 and 40 hidden lines, y = 41 stands for 20.5 and gives
        // 21. Pulling past either end is clamped.
        b.top_line =
            static_cast<int16_t>(std::clamp((y * (n - rows) + track / 2) / track, 0, n - rows));
    }
    return InputResult::handled;
}

// The arrow and paging keys move the selection (or only scroll an
// indicator).
InputResult on_key(const Panel& panel, int index, uir::ListBody& b, uint16_t key) {
    const int rows = visible_rows(b);
    int delta = 0;
    switch (key) {
    case common::KEY_UP:
        delta = -1;
        break;
    case common::KEY_DOWN:
        delta = 1;
        break;
    case common::KEY_PGUP:
        delta = -rows;
        break;
    case common::KEY_PGDN:
        delta = rows;
        break;
    case common::KEY_HOME:
        // Home and End step by the whole line count and leave it to the clamp in scroll_by or
        // select_line to stop at the first or last line.
        delta = -line_count(b);
        break;
    case common::KEY_END:
        delta = line_count(b);
        break;
    default:
        return InputResult::ignored;
    }
    if (!selects(panel, index)) {
        scroll_by(b, delta);
        return InputResult::handled;
    }
    return select_line(b, b.selected_line + delta);
}

InputResult on_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& ev) {
    uir::ListBody* b = list(panel, index);
    if (b == nullptr) {
        return InputResult::ignored;
    }
    switch (ev.kind) {
    case input::InputKind::mouse_down:
        return on_mouse_down(tk, panel, index, *b, ev);
    case input::InputKind::mouse_move:
        return on_mouse_move(tk, panel, index, *b, ev);
    case input::InputKind::mouse_up:
        // -1 is the value on_mouse_move takes as no drag, so later moves leave the view alone.
        panel.state(index).scroll_drag = -1;
        return InputResult::handled;
    case input::InputKind::key:
        return on_key(panel, index, *b, ev.key);
    case input::InputKind::wheel:
        // The wheel scrolls the view, as on any desktop; the selection stays.
        scroll_by(*b, -ev.wheel * WHEEL_LINES);
        return InputResult::handled;
    default:
        return InputResult::ignored;
    }
}

// Gives the text of the selected line, whereas set_value takes its index. A selected_line outside
// the list is clamped for reading but not corrected in the record.
int16_t get_value(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const uir::ListBody* b = list(panel, index);
    if (b == nullptr || line_count(*b) == 0) {
        return UI_ERR_INVALID_OP;
    }
    int sel = std::clamp<int>(b->selected_line, 0, line_count(*b) - 1);
    out = text_value(uir::text_of(b->lines[static_cast<size_t>(sel)]));
    return UI_OK;
}

int16_t set_value(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    uir::ListBody* b = list(panel, index);
    if (b == nullptr || line_count(*b) == 0) {
        return UI_ERR_INVALID_OP;
    }
    if (v.is_text) {
        return UI_ERR_WRONG_TYPE;
    }
    double n = v.number;
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // With 5 lines, 0 to 4 pass and 2.5 fails the floor test. The check must come before the cast
    // to an integer.
    if (!(n >= 0 && n < line_count(*b)) || n != std::floor(n)) {
        return UI_ERR_VALUE;
    }
    b->selected_line = static_cast<int16_t>(n);
    scroll_to(*b, b->selected_line);
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

} // namespace

ControlOps list_ops() {
    ControlOps ops = settable_ops(layout, reset_to_default, paint, on_input, get_value, set_value);
    // An indicator list still scrolls by key in on_key, so it asks for the focus that settable_ops
    // does not set up for indicators.
    ops.focus_as_indicator = true;
    return ops;
}

} // namespace ui
