// Type 2: the binary switch with its on text above and off text below.
#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// Lays out, draws and flips a two-state switch whose position is the state field of its
// SwitchBody. layout makes the body as wide as the widest part and as high as the parts that are
// present, and geometry then stacks those parts inside it for paint. The two reserve the same
// heights and gaps, so a change to one needs the same change in the other. A press or the space
// key goes through flip, and get_value afterwards answers with the value belonging to the new
// side.
constexpr int SWITCH_WIDTH = 14;
constexpr int SWITCH_HEIGHT = 24;

uir::SwitchBody* body_of(Panel& p, int i) {
    return std::get_if<uir::SwitchBody>(&p.control(i).body);
}
const uir::SwitchBody* body_of(const Panel& p, int i) {
    return std::get_if<uir::SwitchBody>(&p.control(i).body);
}

struct SwitchGeometry {
    Rect on_text;
    Rect lever_box;
    Rect off_text;
};

// The parts of a switch whose body is `r`.
SwitchGeometry geometry(const Toolkit& tk, const uir::SwitchBody& b, const Rect& r) {
    int th = font_height(tk, b.text_font);
    int won = text_width(tk, b.text_font, uir::text_of(b.on_text));
    int woff = text_width(tk, b.text_font, uir::text_of(b.off_text));
    int w = r.width();
    SwitchGeometry g;
    int y = r.top;
    // A text of zero width takes no room: its rectangle keeps the default value and the lever box
    // moves up to the top of the body.
    if (won > 0) {
        g.on_text = {r.left + (w - won) / 2, y, r.left + (w - won) / 2 + won, y + th};
        y += th + 2;
    }
    int lx = r.left + (w - SWITCH_WIDTH) / 2;
    g.lever_box = {lx, y, lx + SWITCH_WIDTH, y + SWITCH_HEIGHT};
    y += SWITCH_HEIGHT + 2;
    if (woff > 0) {
        g.off_text = {r.left + (w - woff) / 2, y, r.left + (w - woff) / 2 + woff, y + th};
    }
    return g;
}

void layout(Toolkit& tk, Panel& panel, int index) {
    const uir::SwitchBody* b = body_of(panel, index);
    if (b == nullptr) {
        return;
    }
    int th = font_height(tk, b->text_font);
    int won = text_width(tk, b->text_font, uir::text_of(b->on_text));
    int woff = text_width(tk, b->text_font, uir::text_of(b->off_text));
    int w = std::max({SWITCH_WIDTH, won, woff});
    // Each text present adds its height and a gap of 2. With a font 16 high and both texts this is
    // 24 + 18 + 18 = 60, and geometry puts the lever at 18 and the off text from 44 to 60.
    int h = SWITCH_HEIGHT + (won > 0 ? th + 2 : 0) + (woff > 0 ? th + 2 : 0);
    Rect& r = panel.state(index).body_rect;
    r.right = r.left + w;
    r.bottom = r.top + h;
}

void paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::SwitchBody* b = body_of(panel, index);
    if (b == nullptr) {
        return;
    }
    SwitchGeometry g = geometry(tk, *b, local_body(panel.state(index)));
    int text = colour_index(tk, b->text_colour);
    draw_text(ctx, tk, b->text_font, g.on_text.left, g.on_text.top, uir::text_of(b->on_text), text);
    draw_text(ctx, tk, b->text_font, g.off_text.left, g.off_text.top, uir::text_of(b->off_text),
              text);
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    fill_rect(ctx, g.lever_box, colour_index(tk, b->body_colour));
    edge_3d(ctx, g.lever_box, light, dark, false);
    // The lever sits in the upper half while on, in the lower half while off.
    Rect inner = grow(g.lever_box, -2);
    // The box is 24 high and loses 2 at each side, so the lever is 20 / 2 = 10 high and fills
    // exactly one half.
    int half = inner.height() / 2;
    Rect lever = b->state != 0 ? Rect{inner.left, inner.top, inner.right, inner.top + half}
                               : Rect{inner.left, inner.bottom - half, inner.right, inner.bottom};
    fill_rect(ctx, lever, colour_index(tk, b->lever_colour));
    edge_3d(ctx, lever, light, dark, true);
}

// Does not test for a null body, so callers must first make sure the control is a switch, as
// on_input does. Any nonzero state counts as on and turns to 0.
void flip(Panel& panel, int index) {
    uir::SwitchBody* b = body_of(panel, index);
    b->state = b->state != 0 ? 0 : 1;
}

InputResult on_input(Toolkit&, Panel& panel, int index, const input::InputEvent& ev) {
    if (body_of(panel, index) == nullptr) {
        return InputResult::ignored;
    }
    switch (ev.kind) {
    // The switch acts on the press, anywhere in the control, without asking which part was hit.
    // The release and the moves that follow are taken but do nothing, so one click flips it once.
    case input::InputKind::mouse_down:
        flip(panel, index);
        return InputResult::operated;
    case input::InputKind::mouse_up:
    case input::InputKind::mouse_move:
        return InputResult::handled;
    case input::InputKind::key:
        if (ev.key == common::KEY_SPACE) {
            flip(panel, index);
            return InputResult::operated;
        }
        return InputResult::ignored;
    default:
        return InputResult::ignored;
    }
}

int16_t get_value(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const uir::SwitchBody* b = body_of(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    const uir::Value& v = b->state != 0 ? b->on_value : b->off_value;
    // The data type belongs to the switch as a whole and tells how to read either value. For
    // numbers, the last argument of number_value is true just for the two integer types.
    if (b->data_type == uir::VALUE_STRING) {
        out = text_value(uir::text_of(v.text));
    } else {
        out = number_value(uir::value_as_double(v, b->data_type),
                           b->data_type == uir::VALUE_INT16 || b->data_type == uir::VALUE_INT32);
    }
    return UI_OK;
}

} // namespace

ControlOps switch_ops() {
    return settable_ops(layout, reset_to_default, paint, on_input, get_value,
                        set_on_off_state<uir::SwitchBody>);
}

} // namespace ui
