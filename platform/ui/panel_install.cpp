/*
 * Turns panel records into screen rectangles, paints them and answers their shortcut keys.
 * place_panel sets a panel's outer and client rectangles, and layout_control sets each control's
 * label and body rectangles. paint_panel draws from those stored rectangles, so both steps come
 * before painting. What differs between control types comes from the entry control_ops returns,
 * whose layout and paint functions may each be null. panel_shortcut works on the same controls,
 * either operating a button or moving the focus to it.
 */
#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"
#include "platform/ui/toolkit.h"
#include "uir/install_rules.h"
#include "uir/key_names.h"

namespace ui {

namespace {

// The width of a frame style's border in pixels.
int frame_width(int style) {
    // These widths must equal what paint_frame takes off for the same style, or the client
    // rectangle and the painted title bar no longer meet. An unknown style has no border in both.
    switch (style) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 3:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Writes the resolved position back into the record, so later readers of left and top see where
// the panel really went.
void place_panel(Toolkit& tk, Panel& panel) {
    uir::PanelPlacement p = uir::place_panel(panel.record, tk.mode());
    panel.record.left = static_cast<int16_t>(p.left);
    panel.record.top = static_cast<int16_t>(p.top);
    // The rectangle is built from screen_top, while the record keeps top; the two are separate
    // results of the placement and must not be swapped.
    panel.screen_rect = {p.left, p.screen_top, p.left + p.width, p.screen_top + p.height};
    int style = uir::frame_style(panel.record);
    Rect inner = grow(panel.screen_rect, -frame_width(style));
    if (uir::has_title_bar(panel.record)) {
        // The title bar takes the font height plus 4 pixels, as in paint_panel. With frame style
        // 1, a 16 pixel font and a screen top of 100, the inside starts at 104 and the client area
        // at 124.
        inner.top += font_height(tk, panel.record.title_font) + 4;
    }
    panel.client_rect = inner;
}

// Label and body positions in the record are relative to the panel's origin; the results are
// screen pixels. Run it again when a label, its font or the panel's position changes, since
// painting does not measure anew.
void layout_control(Toolkit& tk, Panel& panel, int index) {
    uir::Control& c = panel.control(index);
    ControlState& st = panel.state(index);
    std::string_view label = uir::text_of(c.label);
    int x = origin_x(panel) + c.label_left;
    int y = origin_y(panel) + c.label_top;
    if (label.empty() || c.type == uir::CONTROL_DECORATION) {
        // An empty rectangle makes paint_panel skip the label and lets unite ignore it when the
        // control's extent is worked out.
        st.label_rect = {};
    } else {
        st.label_rect = {x, y, x + text_width(tk, c.label_font, label),
                         y + font_height(tk, c.label_font)};
    }
    int bx = origin_x(panel) + c.left;
    int by = origin_y(panel) + c.top;
    // The body starts as an empty rectangle at its corner; a type without a layout function keeps
    // it that way.
    st.body_rect = {bx, by, bx, by};
    const ControlOps& ops = control_ops(c.type);
    if (ops.layout != nullptr) {
        ops.layout(tk, panel, index);
    }
}

// Draws the border from the outside in and returns the area left inside it, which the caller uses
// to place the title bar.
Rect paint_frame(const Toolkit& tk, PaintContext& ctx, const Rect& r, int style, int frame_colour) {
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    switch (style) {
    case 0:
        frame_rect(ctx, r, frame_colour);
        return grow(r, -1);
    case 1:
        // Style 1 is four rings of one pixel: an edge, two rings in the frame colour, and an edge
        // with the opposite relief.
        edge_3d(ctx, r, light, dark, true);
        frame_rect(ctx, grow(r, -1), frame_colour);
        frame_rect(ctx, grow(r, -2), frame_colour);
        edge_3d(ctx, grow(r, -3), light, dark, false);
        return grow(r, -4);
    case 3:
        edge_3d(ctx, r, light, dark, true, 3);
        return grow(r, -3);
    default:
        return r;
    }
}

void paint_panel(const Toolkit& tk, PaintContext& ctx, const Panel& panel) {
    const uir::Panel& rec = panel.record;
    // A panel wholly outside the area being repainted costs nothing more than this test.
    if (intersect(panel.screen_rect, ctx.painter.clip()).empty()) {
        return;
    }
    int background = colour_index(tk, rec.background_colour);
    int style = uir::frame_style(rec);
    fill_rect(ctx, panel.screen_rect, background);
    Rect inner = paint_frame(tk, ctx, panel.screen_rect, style, colour_index(tk, rec.frame_colour));
    if (uir::has_title_bar(rec)) {
        // Has to stay the height that place_panel reserved above the client rectangle.
        int h = font_height(tk, rec.title_font) + 4;
        Rect bar{inner.left, inner.top, inner.right, inner.top + h};
        fill_rect(ctx, bar, colour_index(tk, rec.title_bar_colour));
        // The right and bottom sides of a rectangle lie just outside it, so this is the bar's own
        // last row: a bar from 104 to 124 gets its line on row 123.
        hline(ctx, bar.left, bar.right - 1, bar.bottom - 1, colour_index(tk, rec.frame_colour));
        std::string_view title = uir::text_of(rec.title);
        int w = text_width(tk, rec.title_font, title);
        draw_text(ctx, tk, rec.title_font, bar.left + (bar.width() - w) / 2, bar.top + 2, title,
                  colour_index(tk, rec.title_text_colour));
        // Comes after the title is drawn, so that the text is dimmed along with the bar.
        if (!uir::accepts_input(rec)) {
            dim_rect(ctx, bar, colour_index(tk, rec.title_bar_colour));
        }
    }
    int light = colour_index(tk, tk.scheme()[1]);
    int dark = colour_index(tk, tk.scheme()[2]);
    for (int i = 0; i < panel.control_count(); ++i) {
        const uir::Control& c = panel.control(i);
        if (uir::control_hidden(c)) {
            continue;
        }
        const ControlState& st = panel.state(i);
        // These two types get no label from the common code below; layout_control gives a
        // decoration no label rectangle at all.
        bool own_label = c.type == uir::CONTROL_BUTTON || c.type == uir::CONTROL_DECORATION;
        if (!own_label && !st.label_rect.empty()) {
            if (uir::label_boxed(c)) {
                Rect box = grow(st.label_rect, 2);
                fill_rect(ctx, box, background);
                edge_3d(ctx, box, light, dark, true);
            } else {
                fill_rect(ctx, st.label_rect, background);
            }
            draw_text(ctx, tk, c.label_font, st.label_rect.left, st.label_rect.top,
                      uir::text_of(c.label), colour_index(tk, c.label_colour));
        }
        const ControlOps& ops = control_ops(c.type);
        if (ops.paint != nullptr) {
            // The saver puts clip and origin back at the end of the block. The clip is set before
            // the origin moves because the extent is in screen pixels, while the paint function
            // works in body coordinates.
            gfx::PainterSaver saver(ctx.painter);
            ctx.painter.clip_to(control_extent(st));
            ctx.painter.translate(st.body_rect.left, st.body_rect.top);
            ops.paint(tk, ctx, panel, i);
        }
        // Dimming follows painting, so it covers the finished label and body.
        if (!uir::control_enabled(c)) {
            dim_rect(ctx, unite(st.label_rect, st.body_rect), background);
        }
        if (i == rec.active_control && panel.displayed) {
            // Dots in the label colour and, one pixel further out and a step
            // later, dots in the light edge colour: the mark shows on the panel
            // and beside a dark frame alike.
            dotted_rect(ctx, grow(st.body_rect, 2), colour_index(tk, c.label_colour));
            // Three pixels is also the margin control_extent adds, so a mark drawn further out
            // would lie outside the control's damage area.
            dotted_rect(ctx, grow(st.body_rect, 3), light);
        }
    }
    // An open ring list lies over every control of the panel.
    for (int i = 0; i < panel.control_count(); ++i) {
        if (panel.state(i).list_open && panel.control(i).type == uir::CONTROL_RING) {
            // In the ring's coordinates, but over the rest of the panel.
            const Rect& body = panel.state(i).body_rect;
            // Unlike the control's own painting, this sets no clip to the control's extent, so the
            // list can reach beyond it.
            gfx::PainterSaver saver(ctx.painter);
            ctx.painter.translate(body.left, body.top);
            paint_ring_list(tk, ctx, panel, i);
        }
    }
}

// Returns true when the key was used. Assigned shortcuts are tried on all buttons before any label
// letter, so they win when both would match.
bool panel_shortcut(Toolkit& tk, Panel& panel, uint16_t key) {
    for (int i = 0; i < panel.control_count(); ++i) {
        uir::Control& c = panel.control(i);
        if (c.type != uir::CONTROL_BUTTON || !uir::control_enabled(c) || uir::control_hidden(c) ||
            uir::input_mode(c) == uir::MODE_INDICATOR) {
            continue;
        }
        const auto* body = std::get_if<uir::ButtonBody>(&c.body);
        if (body != nullptr && body->shortcut != 0) {
            // The record's shortcut value is looked up and its key code compared; a value without
            // an entry matches no key.
            const uir::KeyName* name = uir::key_name(body->shortcut);
            if (name != nullptr && name->key_code == key) {
                tk.control_operated(panel, i);
                return true;
            }
        }
    }
    if (common::is_alt_scan_key(key)) {
        // Alt+letter: the command button whose label starts with that letter.
        for (int i = 0; i < panel.control_count(); ++i) {
            uir::Control& c = panel.control(i);
            if (c.type != uir::CONTROL_BUTTON || !can_take_focus(tk, panel, i)) {
                continue;
            }
            std::string_view label = uir::text_of(c.label);
            // Leading spaces are skipped, so a label \" Quit\" answers to Alt+Q.
            size_t first = label.find_first_not_of(' ');
            if (first != std::string_view::npos && common::alt_key_code(label[first]) == key) {
                // The letter only moves the focus here, whereas an assigned shortcut operates the
                // button at once.
                set_focus(tk, panel, i);
                return true;
            }
        }
    }
    return false;
}

} // namespace ui
