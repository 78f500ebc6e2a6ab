// Types 5, 6 and 9: the command button, the round lamp and the toggle
// button.
#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// ----- command button ------------------------------------------------------

const uir::ButtonBody* button(const Panel& p, int i) {
    // Null when the control holds another kind of body; button_layout and button_paint then leave
    // everything as it is.
    return std::get_if<uir::ButtonBody>(&p.control(i).body);
}

// A button_width other than 0 counts characters of the label font, not pixels; 0 takes the
// measured width of the label. A text area 40 wide and 16 high at (100, 50) gives a body from (96,
// 46) to (144, 70).
void button_layout(Toolkit& tk, Panel& panel, int index) {
    const uir::ButtonBody* b = button(panel, index);
    if (b == nullptr) {
        return;
    }
    const uir::Control& c = panel.control(index);
    ControlState& st = panel.state(index);
    int x = origin_x(panel) + c.label_left;
    int y = origin_y(panel) + c.label_top;
    int th = font_height(tk, c.label_font);
    int w = b->button_width != 0 ? b->button_width * char_width(tk, c.label_font)
                                 : text_width(tk, c.label_font, uir::text_of(c.label));
    // The text area; the button is that area grown by 4 pixels each way.
    st.label_rect = {x, y, x + w, y + th};
    st.body_rect = grow(st.label_rect, 4);
}

void button_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::ButtonBody* b = button(panel, index);
    if (b == nullptr) {
        return;
    }
    const uir::Control& c = panel.control(index);
    const ControlState& st = panel.state(index);
    const Rect body = local_body(st);
    const Rect text_area = in_body(st, st.label_rect);
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    fill_rect(ctx, body, colour_index(tk, b->button_colour));
    // The edge depends on `pressed` alone, which button_input keeps up to date, so a repaint after
    // each handled event shows the right look.
    edge_3d(ctx, body, light, dark, !st.pressed, 2);
    std::string_view label = uir::text_of(c.label);
    int w = text_width(tk, c.label_font, label);
    int shift = st.pressed ? 1 : 0;
    // The inset equals the edge width of 2, so a long label cannot paint over the edge. A label 60
    // wide in an area of 40 starts 10 pixels left of the area and is cut at both ends.
    ClipScope inside(ctx, grow(body, -2));
    draw_text(ctx, tk, c.label_font, text_area.left + (text_area.width() - w) / 2 + shift,
              text_area.top + shift, label, colour_index(tk, c.label_colour));
}

InputResult button_input(Toolkit&, Panel& panel, int index, const input::InputEvent& ev) {
    ControlState& st = panel.state(index);
    switch (ev.kind) {
    case input::InputKind::mouse_down:
        st.pressed = true;
        return InputResult::handled;
    case input::InputKind::mouse_move:
        // Follows the pointer: dragging off the button raises it and coming back lowers it again,
        // without operating it.
        st.pressed = local_body(st).contains(ev.x, ev.y);
        return InputResult::handled;
    case input::InputKind::mouse_up: {
        // A click counts only when the button is released inside it.
        bool inside = local_body(st).contains(ev.x, ev.y);
        // Cleared wherever the release happens, or the button would stay drawn as held down.
        st.pressed = false;
        return inside ? InputResult::operated : InputResult::handled;
    }
    case input::InputKind::key:
        // Keys operate the button at once and leave `pressed` alone, as no key release is handled
        // here that could clear it.
        if (ev.key == common::KEY_ENTER || ev.key == common::KEY_SPACE) {
            return InputResult::operated;
        }
        return InputResult::ignored;
    default:
        return InputResult::ignored;
    }
}

// A command button holds no value, so reading it succeeds with 0.
int16_t button_get(const Toolkit&, const Panel&, int, UiValue& out) {
    out = number_value(0, true);
    return UI_OK;
}

// ----- LED -----------------------------------------------------------------

const uir::LedBody* led(const Panel& p, int i) {
    return std::get_if<uir::LedBody>(&p.control(i).body);
}

// Sets only the right and bottom edges; left and top must already be in body_rect. The lamp's
// square is as high as the label font.
void led_layout(Toolkit& tk, Panel& panel, int index) {
    int d = font_height(tk, panel.control(index).label_font);
    Rect& r = panel.state(index).body_rect;
    r.right = r.left + d;
    r.bottom = r.top + d;
}

void led_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::LedBody* b = led(panel, index);
    if (b == nullptr) {
        return;
    }
    const Rect r = local_body(panel.state(index));
    // The centre takes one pixel of its own, so the circle stays inside the square: a width of 16
    // gives radius 7 and covers columns 0 to 14, a width of 17 gives radius 8 and covers 0 to 16.
    int radius = (r.width() - 1) / 2;
    int cx = r.left + radius;
    int cy = r.top + radius;
    fill_circle(ctx, cx, cy, radius,
                colour_index(tk, b->state != 0 ? b->on_colour : b->off_colour));
    // Drawn after the filling, which would otherwise cover the outline.
    circle(ctx, cx, cy, radius, colour_index(tk, tk.scheme()[2]));
}

// Mouse and keyboard handling shared by the lamp and the toggle. The on/off state lives in the
// control's body, while `pressed` in ControlState lasts only as long as the mouse press.
// `operated` is returned exactly when the state has flipped.
template <typename Body>
InputResult flip_input(Panel& panel, int index, const input::InputEvent& ev) {
    Body* b = std::get_if<Body>(&panel.control(index).body);
    if (b == nullptr) {
        return InputResult::ignored;
    }
    ControlState& st = panel.state(index);
    switch (ev.kind) {
    case input::InputKind::mouse_down:
        st.pressed = true;
        return InputResult::handled;
    case input::InputKind::mouse_move:
        st.pressed = local_body(st).contains(ev.x, ev.y);
        return InputResult::handled;
    case input::InputKind::mouse_up:
        // Cleared before the position test, so that both ways out leave the control released.
        st.pressed = false;
        if (!local_body(st).contains(ev.x, ev.y)) {
            return InputResult::handled;
        }
        // Any value other than 0 counts as on and becomes 0; only 0 becomes 1.
        b->state = b->state != 0 ? 0 : 1;
        return InputResult::operated;
    case input::InputKind::key:
        // Enter is ignored here, unlike on the command button.
        if (ev.key == common::KEY_SPACE) {
            b->state = b->state != 0 ? 0 : 1;
            return InputResult::operated;
        }
        return InputResult::ignored;
    default:
        return InputResult::ignored;
    }
}

// Reports any non-zero state as 1. For a control with another kind of body, `out` is left
// untouched.
template <typename Body>
int16_t state_get(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const Body* b = std::get_if<Body>(&panel.control(index).body);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    out = number_value(b->state != 0 ? 1 : 0, true);
    return UI_OK;
}

InputResult led_input(Toolkit&, Panel& panel, int index, const input::InputEvent& ev) {
    return flip_input<uir::LedBody>(panel, index, ev);
}

// ----- toggle --------------------------------------------------------------

const uir::ToggleBody* toggle(const Panel& p, int i) {
    return std::get_if<uir::ToggleBody>(&p.control(i).body);
}

// As with the lamp, left and top must be set beforehand. A font height of 16 gives a side of 20,
// which leaves a mark of 12 by 12 inside the 4 pixel margin used by toggle_paint.
void toggle_layout(Toolkit& tk, Panel& panel, int index) {
    int side = font_height(tk, panel.control(index).label_font) + 4;
    Rect& r = panel.state(index).body_rect;
    r.right = r.left + side;
    r.bottom = r.top + side;
}

void toggle_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::ToggleBody* b = toggle(panel, index);
    if (b == nullptr) {
        return;
    }
    const ControlState& st = panel.state(index);
    const Rect r = local_body(st);
    // A toggle that is on already looks sunken, so holding it changes nothing until the release
    // flips it.
    bool down = b->state != 0 || st.pressed;
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    fill_rect(ctx, r, colour_index(tk, b->face_colour));
    edge_3d(ctx, r, light, dark, !down, 2);
    // The mark shows the state alone: a toggle held while off sinks without a mark and gains it
    // only once flipped.
    if (b->state != 0) {
        fill_rect(ctx, grow(r, -4), colour_index(tk, b->mark_colour));
    }
}

InputResult toggle_input(Toolkit&, Panel& panel, int index, const input::InputEvent& ev) {
    return flip_input<uir::ToggleBody>(panel, index, ev);
}

} // namespace

// Sets no setter and no reset, unlike the two below, since the button has no state to store.
ControlOps button_ops() {
    ControlOps ops;
    ops.layout = button_layout;
    ops.paint = button_paint;
    ops.on_input = button_input;
    ops.get_value = button_get;
    ops.can_focus = always_focusable;
    return ops;
}

ControlOps led_ops() {
    // The getter and setter must name the body type the control really holds; with another one
    // state_get returns UI_ERR_INVALID_OP.
    return settable_ops(led_layout, reset_to_default, led_paint, led_input, state_get<uir::LedBody>,
                        set_on_off_state<uir::LedBody>);
}

ControlOps toggle_ops() {
    return settable_ops(toggle_layout, reset_to_default, toggle_paint, toggle_input,
                        state_get<uir::ToggleBody>, set_on_off_state<uir::ToggleBody>);
}

} // namespace ui
