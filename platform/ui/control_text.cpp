// Types 8 and 12: the text message and the scrolling text box.
#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// ----- text message --------------------------------------------------------

uir::TextBody* msg(Panel& p, int i) {
    return std::get_if<uir::TextBody>(&p.control(i).body);
}
const uir::TextBody* msg(const Panel& p, int i) {
    return std::get_if<uir::TextBody>(&p.control(i).body);
}

// The text's own rectangle (inside the frame of a framed message).
Rect text_rect(const Toolkit& tk, const Panel& panel, int index) {
    const uir::Control& c = panel.control(index);
    // The body is used without a null test, so callers must have checked that the control is a
    // text message, as msg_layout and msg_paint do.
    const uir::TextBody& b = *msg(panel, index);
    std::string_view text = uir::text_of(b.message);
    // A nonzero text_width fixes the width in characters whatever the message says: 10 characters
    // of 8 pixels give 80. With zero the rectangle follows the measured text.
    int w =
        b.text_width != 0 ? b.text_width * char_width(tk, b.font) : text_width(tk, b.font, text);
    int h = font_height(tk, b.font);
    int x = origin_x(panel) + c.left;
    int y = origin_y(panel) + c.top;
    // The control's left is an anchor, not always the left edge. With left at 100 and a width of
    // 80, centred text runs from 60 to 140 and right-aligned text from 20 to 100, leaving aside
    // the panel's origin.
    switch (uir::text_alignment(b)) {
    case uir::TEXT_ALIGN_CENTRE:
        x -= w / 2;
        break;
    case uir::TEXT_ALIGN_RIGHT:
        x -= w;
        break;
    default:
        break;
    }
    return {x, y, x + w, y + h};
}

void msg_layout(Toolkit& tk, Panel& panel, int index) {
    const uir::TextBody* b = msg(panel, index);
    if (b == nullptr) {
        return;
    }
    Rect r = text_rect(tk, panel, index);
    // Replaces the whole rectangle, left and top included, because alignment can move the left
    // edge when the text changes. A frame is added outside, so the text keeps its place with or
    // without it.
    panel.state(index).body_rect = uir::text_flag(*b, uir::TEXT_FRAMED) ? grow(r, 2) : r;
}

void msg_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::TextBody* b = msg(panel, index);
    if (b == nullptr) {
        return;
    }
    const ControlState& st = panel.state(index);
    // The text's place is worked out from the current record, but the body comes from the last
    // layout. The two agree only if the message was laid out after its last change, which msg_set
    // sees to.
    const Rect r = in_body(st, text_rect(tk, panel, index));
    const Rect body = local_body(st);
    if (!uir::text_flag(*b, uir::TEXT_TRANSPARENT)) {
        fill_rect(ctx, body, colour_index(tk, b->background_colour));
    }
    if (uir::text_flag(*b, uir::TEXT_FRAMED)) {
        edge_3d(ctx, body, colour_index(tk, tk.scheme()[1]), colour_index(tk, tk.scheme()[2]),
                true);
    }
    // Matters when text_width is smaller than the message needs: the rest is cut off instead of
    // running over the frame.
    ClipScope inside(ctx, r);
    draw_text(ctx, tk, b->font, r.left, r.top, uir::text_of(b->message),
              colour_index(tk, b->text_colour));
}

int16_t msg_get(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const uir::TextBody* b = msg(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    out = text_value(uir::text_of(b->message));
    return UI_OK;
}

int16_t msg_set(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    uir::TextBody* b = msg(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    if (!v.is_text) {
        return UI_ERR_WRONG_TYPE;
    }
    std::string_view text = v.text;
    // The copy loses its trailing blanks; a blank text leaves no text.
    size_t end = text.find_last_not_of(' ');
    // Marks the old area before the text changes; the call after the layout marks the new one. A
    // shorter or centred text may leave part of the old area, which would otherwise keep stale
    // pixels.
    tk.screen().invalidate_control(panel, index);
    if (end == std::string_view::npos) {
        b->message.reset();
    } else {
        // Room for a line of readout at once, so that the texts a program
        // sets over and over are stored in place.
        constexpr size_t MESSAGE_CAPACITY = 128;
        uir::assign_text(b->message, text.substr(0, end + 1), MESSAGE_CAPACITY);
    }
    layout_control(tk, panel, index);
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

// ----- text box ------------------------------------------------------------

uir::TextBoxBody* box(Panel& p, int i) {
    return std::get_if<uir::TextBoxBody>(&p.control(i).body);
}
const uir::TextBoxBody* box(const Panel& p, int i) {
    return std::get_if<uir::TextBoxBody>(&p.control(i).body);
}

// The 4 extra pixels are a margin of 2 on each side, the same margin box_paint uses for its clip
// and for the start of the text.
void box_layout(Toolkit& tk, Panel& panel, int index) {
    const uir::TextBoxBody* b = box(panel, index);
    if (b == nullptr) {
        return;
    }
    Rect& r = panel.state(index).body_rect;
    r.right = r.left + b->columns * char_width(tk, b->font) + 4;
    r.bottom = r.top + b->rows * font_height(tk, b->font) + 4;
}

void box_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::TextBoxBody* b = box(panel, index);
    if (b == nullptr) {
        return;
    }
    const Rect r = local_body(panel.state(index));
    fill_rect(ctx, r, colour_index(tk, b->box_colour));
    edge_3d(ctx, r, colour_index(tk, tk.scheme()[1]), colour_index(tk, tk.scheme()[2]), false);
    ClipScope inside(ctx, grow(r, -2));
    int th = font_height(tk, b->font);
    int colour = colour_index(tk, b->text_colour);
    for (size_t i = 0; i < b->lines.size(); ++i) {
        draw_text(ctx, tk, b->font, r.left + 2, r.top + 2 + static_cast<int>(i) * th, b->lines[i],
                  colour);
    }
}

} // namespace

// Adds text as new lines at the bottom of the box; a call never continues the last line of the one
// before. "a\nb" adds two lines, "a\n" one, "\n" one empty line, and an empty text none.
void append_text_box_lines(uir::TextBoxBody& b, std::string_view text) {
    constexpr size_t MAX_LINE = 200;
    auto add_line = [&](std::string line) {
        // Without rows the size test below would hold even for an empty list, and erasing its
        // first element would be undefined.
        if (b.rows == 0) {
            return;
        }
        if (b.lines.size() >= b.rows) {
            b.lines.erase(b.lines.begin()); // the box scrolls up
        }
        b.lines.push_back(std::move(line));
    };
    std::string line;
    bool cut = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\n') {
            add_line(std::move(line));
            // A string that was moved from has no specified content, so it is cleared before it is
            // filled again.
            line.clear();
            cut = false;
            continue;
        }
        // Once a line has reached its limit, the rest is skipped up to the next line feed and does
        // not wrap.
        if (cut) {
            continue;
        }
        if (ch == '\t') {
            // A tab is always eight blanks, whatever the column it stands in.
            line.append(8, ' ');
        } else if (ch == '\a') {
            // The bell has no sound device here; it is dropped like other
            // control characters.
        } else if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
            // dropped
        } else {
            // Bytes from 0x80 up are kept too: the cast to unsigned char above stops them from
            // comparing as negative and being dropped.
            line.push_back(ch);
        }
        // A tab can overshoot the limit, for example from 196 to 204, so the line is trimmed back
        // to 200 as well as closed.
        if (line.size() >= MAX_LINE) {
            line.resize(MAX_LINE);
            cut = true;
        }
    }
    // A text that ends with a line feed has no further line.
    if (!text.empty() && text.back() != '\n') {
        add_line(std::move(line));
    }
}

namespace {

// Setting a text box appends to it and does not replace what it shows. No new layout is needed,
// since its size depends on rows, columns and font and not on the text.
int16_t box_set(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    uir::TextBoxBody* b = box(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    if (!v.is_text) {
        return UI_ERR_WRONG_TYPE;
    }
    append_text_box_lines(*b, v.text);
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

} // namespace

// Sets no reset, input or focus entry, so those keep the defaults of ControlOps.
ControlOps text_ops() {
    ControlOps ops;
    ops.layout = msg_layout;
    ops.paint = msg_paint;
    ops.get_value = msg_get;
    ops.set_value = msg_set;
    return ops;
}

// The box has a setter but no get_value entry: its lines cannot be read back through this row.
ControlOps text_box_ops() {
    ControlOps ops;
    ops.layout = box_layout;
    ops.reset = reset_to_default;
    ops.paint = box_paint;
    ops.set_value = box_set;
    return ops;
}

} // namespace ui
