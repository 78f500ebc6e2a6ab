// Type 7: the vertical bar gauge with its optional labels and digital
// display; only the program changes it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/draw.h"
#include "platform/ui/entry_format.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"
#include "uir/install_rules.h"

namespace ui {

namespace {

// Shows a stored number as a filled bar, and optionally as digits below it. geometry places the
// parts from a given corner, and both layout and paint use it, so the measured and the drawn
// positions agree. The value's place relative to the range is kept as marks in `gauge_flags`, and
// paint goes by those marks before it looks at the number. Each change of the value must therefore
// be followed by update_flags, as reset and set_value do.
uir::GaugeBody* gauge(Panel& p, int i) {
    return std::get_if<uir::GaugeBody>(&p.control(i).body);
}
const uir::GaugeBody* gauge(const Panel& p, int i) {
    return std::get_if<uir::GaugeBody>(&p.control(i).body);
}

struct GaugeGeometry {
    Rect bar;
    Rect display;
    int label_x = 0;
};

// The parts of a gauge whose body's top-left corner is `at`.
GaugeGeometry geometry(const Toolkit& tk, const uir::GaugeBody& b, gfx::Point at) {
    GaugeGeometry g;
    // At least 4 pixels each way, so that something is left inside the one-pixel edge.
    g.bar = {at.x, at.y, at.x + std::max<int>(4, b.bar_width),
             at.y + std::max<int>(4, b.bar_height)};
    g.label_x = g.bar.right + 3;
    // Without this flag `display` keeps its default rectangle, and paint leaves the digits out
    // when it is empty.
    if (uir::gauge_flag(b, uir::GAUGE_DIGITAL_DISPLAY)) {
        int w = b.display_width * char_width(tk, b.font) + 4;
        int h = font_height(tk, b.font) + 4;
        g.display = {at.x, g.bar.bottom + 2, at.x + w, g.bar.bottom + 2 + h};
    }
    return g;
}

void layout(Toolkit& tk, Panel& panel, int index) {
    const uir::GaugeBody* b = gauge(panel, index);
    if (b == nullptr) {
        return;
    }
    Rect& r = panel.state(index).body_rect;
    GaugeGeometry g = geometry(tk, *b, {r.left, r.top});
    Rect all = g.bar;
    // Labels can only widen the body: they are drawn level with the bar's top and bottom ends. A
    // bar ending at x = 20 puts them at 23, so a widest label of 30 moves the right edge to 53.
    if (uir::gauge_flag(*b, uir::GAUGE_LABELS)) {
        int w = std::max(text_width(tk, b->font, uir::text_of(b->top_label)),
                         text_width(tk, b->font, uir::text_of(b->bottom_label)));
        all.right = std::max(all.right, g.label_x + w);
    }
    all = unite(all, g.display);
    r = all;
}

// Keeps the out-of-range marks in step with the value.
void update_flags(uir::GaugeBody& b) {
    double v = uir::value_as_double(b.current_value, b.data_type);
    double lo = uir::value_as_double(b.minimum, b.data_type);
    double hi = uir::value_as_double(b.maximum, b.data_type);
    // Both limits belong to the range. From 0 to 100, the value 100 gets no mark and 101 is marked
    // as above.
    uint8_t marks = v < lo ? uir::GAUGE_BELOW_RANGE : v > hi ? uir::GAUGE_ABOVE_RANGE : 0;
    b.gauge_flags =
        static_cast<uint8_t>((b.gauge_flags & ~(uir::GAUGE_BELOW_RANGE | uir::GAUGE_ABOVE_RANGE)) |
                             marks | uir::GAUGE_SHOWN);
}

void reset(Toolkit&, Panel& panel, int index) {
    uir::reset_control(panel.control(index));
    if (uir::GaugeBody* b = gauge(panel, index)) {
        // The reset may have changed the value, so the marks are worked out again afterwards.
        update_flags(*b);
    }
}

void paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::GaugeBody* b = gauge(panel, index);
    if (b == nullptr) {
        return;
    }
    // Painting is relative to the body, hence the corner at zero, where layout uses the body's
    // real position.
    GaugeGeometry g = geometry(tk, *b, {0, 0});
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    int fill = colour_index(tk, b->fill_colour);
    int text = colour_index(tk, b->text_colour);
    edge_3d(ctx, g.bar, light, dark, false);
    Rect inner = grow(g.bar, -1);
    fill_rect(ctx, inner, colour_index(tk, b->empty_colour));
    double v = uir::value_as_double(b->current_value, b->data_type);
    double lo = uir::value_as_double(b->minimum, b->data_type);
    double span = uir::value_as_double(b->span, b->data_type);
    // This is the height inside the edge, the most the filling can reach.
    int h = g.bar.height() - 2;
    int level = 0;
    if (uir::gauge_flag(*b, uir::GAUGE_BELOW_RANGE)) {
        level = 0;
    } else if (uir::gauge_flag(*b, uir::GAUGE_ABOVE_RANGE)) {
        // Marked values take a full or an empty bar without any arithmetic. A span of zero or one
        // that is not finite also leaves the bar empty, which avoids dividing by it.
        level = h;
    } else if (span != 0 && std::isfinite(span)) {
        // The filling's share of the height, rounded to whole pixels: with a minimum of 0, a span
        // of 200 and h = 100, the value 50 gives 25.
        level = static_cast<int>(std::lround((v - lo) / span * h));
    }
    // The span is stored apart from the maximum, so the result is still held within the bar.
    level = std::clamp(level, 0, h);
    fill_rect(ctx, {inner.left, inner.bottom - level, inner.right, inner.bottom}, fill);
    if (uir::gauge_flag(*b, uir::GAUGE_LABELS)) {
        int th = font_height(tk, b->font);
        draw_text(ctx, tk, b->font, g.label_x, g.bar.top, uir::text_of(b->top_label), text);
        draw_text(ctx, tk, b->font, g.label_x, g.bar.bottom - th, uir::text_of(b->bottom_label),
                  text);
    }
    if (!g.display.empty()) {
        fill_rect(ctx, g.display, fill);
        edge_3d(ctx, g.display, light, dark, false);
        std::string shown;
        if (uir::gauge_flag(*b, uir::GAUGE_BELOW_RANGE)) {
            // Out of range the number gives way to a full row of signs: a `display_width` of 5
            // shows five of them.
            shown.assign(b->display_width, '-');
        } else if (uir::gauge_flag(*b, uir::GAUGE_ABOVE_RANGE)) {
            shown.assign(b->display_width, '+');
        } else {
            char buf[64];
            // snprintf never writes past the buffer, so a very long number is cut to 63
            // characters. With two digits, 3.14159 shows as 3.14.
            std::snprintf(buf, sizeof buf, "%.*f", std::min<int>(b->digits, 20), v);
            shown = buf;
        }
        ClipScope inside(ctx, grow(g.display, -2));
        // Numbers end at the right edge of the display.
        int w = text_width(tk, b->font, shown);
        // A text wider than the display starts left of it, and the clip then hides its first
        // characters, not its last.
        draw_text(ctx, tk, b->font, g.display.right - 2 - w, g.display.top + 2, shown, text);
    }
}

int16_t get_value(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const uir::GaugeBody* b = gauge(panel, index);
    if (b == nullptr || b->data_type == uir::VALUE_STRING) {
        return UI_ERR_INVALID_OP;
    }
    out = number_value(uir::value_as_double(b->current_value, b->data_type),
                       is_integer_type(b->data_type));
    return UI_OK;
}

int16_t set_value(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    uir::GaugeBody* b = gauge(panel, index);
    if (b == nullptr || b->data_type == uir::VALUE_STRING) {
        return UI_ERR_INVALID_OP;
    }
    if (v.is_text) {
        return UI_ERR_WRONG_TYPE;
    }
    double n = entry_store_number(b->data_type, v.number);
    // Any number of the data type is taken; outside the range the bar stops
    // at the nearer end and the display shows the marks.
    uir::EntryBody range;
    range.data_type = b->data_type;
    range.entry_flags = uir::ENTRY_NO_MINIMUM | uir::ENTRY_NO_MAXIMUM;
    if (!entry_number_allowed(range, n)) {
        return UI_ERR_VALUE;
    }
    b->current_value = uir::make_value(n, b->data_type);
    // This has to follow the assignment, because it reads the value just stored; otherwise paint
    // would go by the old marks.
    update_flags(*b);
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

} // namespace

// No input or operate function is filled in, so those members keep the defaults of ControlOps.
ControlOps gauge_ops() {
    ControlOps ops;
    ops.layout = layout;
    ops.reset = reset;
    ops.paint = paint;
    ops.get_value = get_value;
    ops.set_value = set_value;
    return ops;
}

} // namespace ui
