// Types 3 and 4: the selector (every choice shown, a marker at the current
// one) and the ring (the current choice between an up and a down arrow, with
// a list of all choices that a click on the text opens).
#include <algorithm>
#include <cmath>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"
#include "uir/install_rules.h"

namespace ui {

namespace {

// Draws and runs two controls that pick one entry out of a list, keeping the pick as an index,
// `current`, in the control's body. Layout sizes the body from the font and texts, paint draws
// from the same measures, and input turns clicks and keys back into an index, so the three must
// agree on row height and margins. The ring has two modes told apart by `list_open` in the control
// state: closed, it steps or opens its list; open, `hover_choice` holds the lit row until one is
// picked. Event coordinates are relative to the body, and the open list lies outside it.
constexpr int MARKER_COLUMN = 14;
constexpr int LABEL_GAP = 4; // between a selector's circle column and its texts
constexpr int ARROW_WIDTH = 12;

// The stored value is read according to the control's data type, so `data_type` must be the one
// the choices were stored with. The last argument is true for the two integer types only.
UiValue choice_value(const uir::Choice& c, uint16_t data_type) {
    if (data_type == uir::VALUE_STRING) {
        return text_value(uir::text_of(c.value.text));
    }
    return number_value(uir::value_as_double(c.value, data_type),
                        data_type == uir::VALUE_INT16 || data_type == uir::VALUE_INT32);
}

// The item index a number names, or -1; a number between two items names none.
int index_of(const UiValue& v, size_t count) {
    // Infinities and NaN go first, so the tests below see only finite numbers.
    if (v.is_text || !std::isfinite(v.number)) {
        return -1;
    }
    double n = v.number;
    // The range is tested as a double, before the cast, so a huge number cannot overflow the int.
    // With three choices 2.0 gives 2, while 2.5, -1 and 3 all give -1; with no choices every
    // number gives -1.
    if (n != std::floor(n) || n < 0 || n >= static_cast<double>(count)) {
        return -1;
    }
    return static_cast<int>(n);
}

// The current choice's value, of a selector or a ring.
template <typename Body>
int16_t choice_get(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const Body* b = std::get_if<Body>(&panel.control(index).body);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    // This also covers an empty list, where no index is valid.
    if (b->current >= b->choices.size()) {
        return UI_ERR_VALUE;
    }
    out = choice_value(b->choices[b->current], b->data_type);
    return UI_OK;
}

// Makes the item a number names the current choice.
template <typename Body>
int16_t choice_set(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    Body* b = std::get_if<Body>(&panel.control(index).body);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    int i = index_of(v, b->choices.size());
    if (i < 0) {
        return UI_ERR_VALUE;
    }
    b->current = static_cast<uint8_t>(i);
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

// ----- selector ------------------------------------------------------------

uir::SelectorBody* sel(Panel& p, int i) {
    return std::get_if<uir::SelectorBody>(&p.control(i).body);
}
const uir::SelectorBody* sel(const Panel& p, int i) {
    return std::get_if<uir::SelectorBody>(&p.control(i).body);
}

// One pixel above and one below the text. Layout, painting and hit tests of the selector and of
// the ring's list all take their rows from here; a different height in one of them would make
// clicks land on the wrong choice.
int row_height(const Toolkit& tk, uir::FontNumber f) {
    return font_height(tk, f) + 2;
}

// Only the right and bottom edges are set; the top-left corner is taken as given. With a widest
// text of 40 pixels the body is 14 + 4 + 40 + 2 = 60 wide, and three rows of 16 make it 48 high.
// An empty list gives a height of 0.
void sel_layout(Toolkit& tk, Panel& panel, int index) {
    const uir::SelectorBody* b = sel(panel, index);
    if (b == nullptr) {
        return;
    }
    int w = 0;
    for (const auto& c : b->choices) {
        w = std::max(w, text_width(tk, b->font, uir::text_of(c.text)));
    }
    Rect& r = panel.state(index).body_rect;
    r.right = r.left + MARKER_COLUMN + LABEL_GAP + w + 2;
    r.bottom = r.top + static_cast<int>(b->choices.size()) * row_height(tk, b->font);
}

void sel_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::SelectorBody* b = sel(panel, index);
    if (b == nullptr) {
        return;
    }
    const Rect r = local_body(panel.state(index));
    int rh = row_height(tk, b->font);
    int marker = colour_index(tk, b->marker_colour);
    int text = colour_index(tk, b->text_colour);
    // With a row of 16 the circle's radius is 5 and the filled dot's is 3; the lower bound of 2
    // keeps the circle visible with very small fonts.
    int radius = std::max(2, (rh - 6) / 2);
    for (size_t i = 0; i < b->choices.size(); ++i) {
        int y = r.top + static_cast<int>(i) * rh;
        int cx = r.left + MARKER_COLUMN / 2 - 1;
        int cy = y + rh / 2;
        circle(ctx, cx, cy, radius, marker);
        if (i == b->current) {
            fill_circle(ctx, cx, cy, radius - 2, marker);
        }
        draw_text(ctx, tk, b->font, r.left + MARKER_COLUMN + LABEL_GAP, y + 1,
                  uir::text_of(b->choices[i].text), text);
    }
}

// An index outside the list is swallowed without a change, which is what stops the keys at both
// ends and makes a click below the last row harmless. Choosing the choice that is already current
// still counts as an operation.
InputResult select_index(uir::SelectorBody& b, int i) {
    if (i < 0 || i >= static_cast<int>(b.choices.size())) {
        return InputResult::handled;
    }
    b.current = static_cast<uint8_t>(i);
    return InputResult::operated;
}

InputResult sel_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& ev) {
    uir::SelectorBody* b = sel(panel, index);
    if (b == nullptr) {
        return InputResult::ignored;
    }
    if (ev.kind == input::InputKind::mouse_down) {
        // Rows start at the body's top edge, so a plain division finds the row: with 16-pixel
        // rows, y = 35 gives row 2. Only y matters; a click on the circle and one on the text do
        // the same.
        int row = ev.y / row_height(tk, b->font);
        return select_index(*b, row);
    }
    if (ev.kind == input::InputKind::mouse_up || ev.kind == input::InputKind::mouse_move) {
        return InputResult::handled;
    }
    if (ev.kind == input::InputKind::key) {
        // Up moves towards the first choice here and stops there, unlike the ring, where Up moves
        // to the next index and wraps around.
        if (ev.key == common::KEY_UP) {
            return b->current > 0 ? select_index(*b, b->current - 1) : InputResult::handled;
        }
        if (ev.key == common::KEY_DOWN) {
            return select_index(*b, b->current + 1);
        }
    }
    return InputResult::ignored;
}

// ----- ring ----------------------------------------------------------------

uir::RingBody* ring(Panel& p, int i) {
    return std::get_if<uir::RingBody>(&p.control(i).body);
}
const uir::RingBody* ring(const Panel& p, int i) {
    return std::get_if<uir::RingBody>(&p.control(i).body);
}

struct RingGeometry {
    Rect up;
    Rect text;
    Rect down;
};

// The parts of a ring whose body is `r`.
RingGeometry ring_geometry(const Rect& r) {
    // The down arrow starts where the text ends, so the three parts meet without gaps. A body 100
    // wide is split into 0 to 12, 12 to 88 and 88 to 100.
    RingGeometry g;
    g.up = {r.left, r.top, r.left + ARROW_WIDTH, r.bottom};
    g.text = {g.up.right, r.top, r.right - ARROW_WIDTH, r.bottom};
    g.down = {g.text.right, r.top, r.right, r.bottom};
    return g;
}

// The open list of choices, in the ring's body coordinates: below the text,
// or above it (negative rows) when it would leave the screen downwards. It
// lies outside the body; the ring's input and painting take it as it is.
Rect ring_list_rect(const Toolkit& tk, const Panel& panel, int index) {
    const uir::RingBody* b = ring(panel, index);
    const ControlState& st = panel.state(index);
    RingGeometry g = ring_geometry(local_body(st));
    int rh = row_height(tk, b->font);
    // The extra two pixels are the frame's top and bottom lines; painting and list_row skip the
    // top one.
    int h = static_cast<int>(b->choices.size()) * rh + 2;
    Rect list{g.text.left, g.text.bottom, g.text.right, g.text.bottom + h};
    // List rows are relative to the body, so the body's top is added before comparing with the
    // screen height. Four rows of 16 make h = 66; under a body 18 high whose top is at 420 the
    // list would end at 420 + 84 = 504, so on a screen 480 high it goes to rows -66 to 0 instead.
    if (st.body_rect.top + list.bottom > tk.mode().height) {
        list = {g.text.left, g.text.top - h, g.text.right, g.text.top};
    }
    return list;
}

void ring_layout(Toolkit& tk, Panel& panel, int index) {
    const uir::RingBody* b = ring(panel, index);
    if (b == nullptr) {
        return;
    }
    int w = 0;
    // A nonzero `ring_width` is a width in characters and overrides the measured texts, so longer
    // texts are cut off by the clip in ring_paint. Zero means as wide as the widest text.
    if (b->ring_width != 0) {
        w = b->ring_width * char_width(tk, b->font);
    } else {
        for (const auto& c : b->choices) {
            w = std::max(w, text_width(tk, b->font, uir::text_of(c.text)));
        }
    }
    int th = font_height(tk, b->font);
    // Style 1 shows a colour patch instead of a text, so the box needs a minimum width of its own.
    if (b->ring_style == 1) {
        w = std::max(w, 2 * th);
    }
    Rect& r = panel.state(index).body_rect;
    // The 4 added here and to the height is the two-pixel inset on each side that ring_paint
    // leaves around the text.
    r.right = r.left + 2 * ARROW_WIDTH + w + 4;
    r.bottom = r.top + th + 4;
}

// The open list is state of the panel, not of the control's body, so it has to be closed
// separately.
void ring_reset(Toolkit&, Panel& panel, int index) {
    uir::reset_control(panel.control(index));
    panel.state(index).list_open = false;
}

void ring_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::RingBody* b = ring(panel, index);
    if (b == nullptr) {
        return;
    }
    RingGeometry g = ring_geometry(local_body(panel.state(index)));
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    int box = colour_index(tk, b->box_colour);
    int text = colour_index(tk, b->text_colour);
    for (const Rect& a : {g.up, g.down}) {
        fill_rect(ctx, a, box);
        edge_3d(ctx, a, light, dark, true);
    }
    // The arrows are as tall as the text beside them, inside the raised edge.
    for (const auto& [a, up] : {std::pair{g.up, true}, std::pair{g.down, false}}) {
        arrow(ctx, Rect{a.left + 2, a.top + 2, a.right - 1, a.bottom - 2}, up, text, true);
    }
    fill_rect(ctx, g.text, box);
    edge_3d(ctx, g.text, light, dark, false);
    Rect inner = grow(g.text, -2);
    if (b->ring_style == 1) {
        if (tk.monochrome()) {
            draw_text(ctx, tk, b->font, inner.left, inner.top, "N/A", text);
        } else {
            // The index itself serves as the colour, wrapped to the colours available: with 16
            // colours, choice 17 shows colour 1. The lower bound of 2 keeps the divisor from being
            // zero.
            fill_rect(ctx, grow(inner, -1), b->current % std::max(2, tk.screen().frame().colours));
        }
        return;
    }
    if (b->current < b->choices.size()) {
        ClipScope inside(ctx, inner);
        draw_text(ctx, tk, b->font, inner.left, inner.top,
                  uir::text_of(b->choices[b->current].text), text);
    }
}

// The list of choices opens with the current one lit and holds the mouse
// until it closes.
void open_ring_list(Toolkit& tk, Panel& panel, int index, const uir::RingBody& b) {
    ControlState& st = panel.state(index);
    st.list_open = true;
    st.hover_choice = b.current;
    panel.captured = index;
    tk.screen().invalidate_all();
}

// `hover_choice` is left alone, and list_key relies on that when it reads the lit row after
// closing.
void close_ring_list(Toolkit& tk, Panel& panel, int index) {
    panel.state(index).list_open = false;
    panel.captured = -1;
    tk.screen().invalidate_all();
}

// Steps wrap around in both directions. In C++ the remainder of a negative number is negative, so
// n is added before the second remainder: with five choices, 0 - 1 gives -1, then 4, and 4 + 1
// gives 0. This also holds for steps larger than the list, as a wheel event may bring.
InputResult step_ring(uir::RingBody& b, int delta) {
    auto n = static_cast<int>(b.choices.size());
    if (n == 0) {
        return InputResult::handled;
    }
    b.current = static_cast<uint8_t>(((b.current + delta) % n + n) % n);
    return InputResult::operated;
}

// The open list of choices: the mouse lights and picks a choice, the keys
// move the light and pick it; anything outside the list closes it.

// The open list is damaged where it lies on the screen.
void invalidate_list(Toolkit& tk, const Panel& panel, int index) {
    tk.screen().invalidate(on_screen(panel.state(index), ring_list_rect(tk, panel, index)));
}

// The choice row at height `y` of the open list.
int list_row(const Toolkit& tk, const Rect& list, const uir::RingBody& b, int y) {
    return (y - list.top - 1) / row_height(tk, b.font);
}

InputResult list_mouse_move(Toolkit& tk, Panel& panel, int index, const uir::RingBody& b,
                            const input::InputEvent& ev) {
    const Rect list = ring_list_rect(tk, panel, index);
    // Outside the list nothing is lit, and -1 stands for that.
    panel.state(index).hover_choice = list.contains(ev.x, ev.y) ? list_row(tk, list, b, ev.y) : -1;
    invalidate_list(tk, panel, index);
    return InputResult::handled;
}

InputResult list_mouse_up(Toolkit& tk, Panel& panel, int index, uir::RingBody& b,
                          const input::InputEvent& ev) {
    const Rect list = ring_list_rect(tk, panel, index);
    // The button that opened the list comes up inside the text: the list
    // stays open for a click on a choice.
    if (!list.contains(ev.x, ev.y)) {
        return InputResult::handled;
    }
    // A release on a choice picks it.
    const int row = list_row(tk, list, b, ev.y);
    // A release on the bottom frame line closes the list too, but picks nothing.
    close_ring_list(tk, panel, index);
    if (row >= 0 && row < static_cast<int>(b.choices.size())) {
        b.current = static_cast<uint8_t>(row);
        return InputResult::operated;
    }
    return InputResult::handled;
}

// A press inside the list does nothing yet; the choice is made on release. A press outside only
// closes the list, so pressing an arrow while the list is open does not step the ring as well.
InputResult list_mouse_down(Toolkit& tk, Panel& panel, int index, const input::InputEvent& ev) {
    if (!ring_list_rect(tk, panel, index).contains(ev.x, ev.y)) {
        close_ring_list(tk, panel, index);
    }
    return InputResult::handled;
}

// The light stops at both ends instead of wrapping. From -1, when the mouse has left the list,
// either arrow key lights the first choice. Keys with no meaning here are still reported as
// handled, so they go no further while the list is open.
InputResult list_key(Toolkit& tk, Panel& panel, int index, uir::RingBody& b, uint16_t key) {
    ControlState& st = panel.state(index);
    const auto n = static_cast<int>(b.choices.size());
    if (key == common::KEY_UP) {
        st.hover_choice = std::max(0, st.hover_choice - 1);
    } else if (key == common::KEY_DOWN) {
        st.hover_choice = std::min(n - 1, st.hover_choice + 1);
    } else if (key == common::KEY_ESC) {
        close_ring_list(tk, panel, index);
    } else if (key == common::KEY_ENTER || key == common::KEY_SPACE) {
        close_ring_list(tk, panel, index);
        // With no row lit, Enter and Space close the list and keep the current choice.
        if (st.hover_choice >= 0 && st.hover_choice < n) {
            b.current = static_cast<uint8_t>(st.hover_choice);
            return InputResult::operated;
        }
    }
    invalidate_list(tk, panel, index);
    return InputResult::handled;
}

// The closed ring: its arrows step it, its text opens the list.

InputResult ring_mouse_down(Toolkit& tk, Panel& panel, int index, uir::RingBody& b,
                            const input::InputEvent& ev) {
    const RingGeometry g = ring_geometry(local_body(panel.state(index)));
    if (g.up.contains(ev.x, ev.y)) {
        return step_ring(b, 1);
    }
    if (g.down.contains(ev.x, ev.y)) {
        return step_ring(b, -1);
    }
    // Anything that is not on an arrow counts as the text. An empty ring never opens, so the
    // list's code can count on at least one choice.
    if (!b.choices.empty()) {
        open_ring_list(tk, panel, index, b);
    }
    return InputResult::handled;
}

InputResult ring_key(Toolkit& tk, Panel& panel, int index, uir::RingBody& b, uint16_t key) {
    if (key == common::KEY_UP) {
        return step_ring(b, 1);
    }
    if (key == common::KEY_DOWN) {
        return step_ring(b, -1);
    }
    if ((key == common::KEY_ENTER || key == common::KEY_SPACE) && !b.choices.empty()) {
        open_ring_list(tk, panel, index, b);
        return InputResult::handled;
    }
    return InputResult::ignored;
}

InputResult ring_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& ev) {
    uir::RingBody* b = ring(panel, index);
    if (b == nullptr) {
        return InputResult::ignored;
    }
    // The mode is read once, before any handler can open or close the list, and decides who gets
    // the event.
    const bool open = panel.state(index).list_open;
    switch (ev.kind) {
    case input::InputKind::mouse_down:
        return open ? list_mouse_down(tk, panel, index, ev)
                    : ring_mouse_down(tk, panel, index, *b, ev);
    case input::InputKind::mouse_up:
        return open ? list_mouse_up(tk, panel, index, *b, ev) : InputResult::handled;
    case input::InputKind::mouse_move:
        return open ? list_mouse_move(tk, panel, index, *b, ev) : InputResult::handled;
    case input::InputKind::key:
        return open ? list_key(tk, panel, index, *b, ev.key)
                    : ring_key(tk, panel, index, *b, ev.key);
    case input::InputKind::wheel:
        // A notch away from the user steps as Up does, towards the user as Down.
        return open || ev.wheel == 0 ? InputResult::handled : step_ring(*b, ev.wheel);
    default:
        return InputResult::ignored;
    }
}

} // namespace

// Coordinates are relative to the ring's body, so y may be negative when the list opens upwards. A
// closed list contains no point.
bool ring_list_contains(const Toolkit& tk, const Panel& panel, int index, int x, int y) {
    if (ring(panel, index) == nullptr || !panel.state(index).list_open) {
        return false;
    }
    return ring_list_rect(tk, panel, index).contains(x, y);
}

// `list_open` is not tested here, so the caller decides when the list is to be drawn.
void paint_ring_list(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::RingBody* b = ring(panel, index);
    if (b == nullptr) {
        return;
    }
    const Rect list = ring_list_rect(tk, panel, index);
    int box = colour_index(tk, b->box_colour);
    int text = colour_index(tk, b->text_colour);
    fill_rect(ctx, list, box);
    frame_rect(ctx, list, text);
    int rh = row_height(tk, b->font);
    int hover = panel.state(index).hover_choice;
    for (size_t i = 0; i < b->choices.size(); ++i) {
        // Row i starts one pixel below the frame's top plus i row heights, the inverse of the
        // calculation in list_row.
        Rect row{list.left + 1, list.top + 1 + static_cast<int>(i) * rh, list.right - 1,
                 list.top + 1 + static_cast<int>(i + 1) * rh};
        bool lit = static_cast<int>(i) == hover;
        // The lit row swaps the two colours: the text colour becomes the background and the box
        // colour is used for the letters.
        if (lit) {
            fill_rect(ctx, row, text);
        }
        ClipScope inside(ctx, row);
        if (b->ring_style == 1 && !tk.monochrome()) {
            // The patch is inset by two pixels so that the lit background stays visible around it.
            fill_rect(ctx, grow(row, -2),
                      static_cast<int>(i) % std::max(2, tk.screen().frame().colours));
        } else {
            draw_text(ctx, tk, b->font, row.left + 2, row.top + 1, uir::text_of(b->choices[i].text),
                      lit ? box : text);
        }
    }
}

ControlOps selector_ops() {
    return settable_ops(sel_layout, reset_to_default, sel_paint, sel_input,
                        choice_get<uir::SelectorBody>, choice_set<uir::SelectorBody>);
}

// The ring needs its own reset, which also closes the list; the selector manages with the shared
// one.
ControlOps ring_ops() {
    return settable_ops(ring_layout, ring_reset, ring_paint, ring_input, choice_get<uir::RingBody>,
                        choice_set<uir::RingBody>);
}

} // namespace ui
