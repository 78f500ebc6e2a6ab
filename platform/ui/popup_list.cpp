/*
 * Draws and drives a scrolled list and a labelled text field for popups, turning keys and pointer
 * positions into line numbers, scroll offsets and caret places. The list stores the chosen line,
 * the first line shown and the grip of a drag, while the caller owns the lines and passes in their
 * count. place() has to set the frame and row count before positions are worked out.
 * line_for_key() and line_at() change nothing; select() is what moves the bar.
 */
#include "platform/ui/popup_list.h"

#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"

namespace ui {

bool PopupList::select(int i, int count) {
    if (count == 0) {
        return false;
    }
    selected_ = std::clamp(i, 0, count - 1);
    if (selected_ < top_line_) {
        top_line_ = selected_;
    } else if (selected_ >= top_line_ + rows_) {
        top_line_ = selected_ - rows_ + 1;
    }
    return true;
}

PopupList::ScrollBar PopupList::scroll_bar(int count) const {
    if (count <= rows_) {
        return {};
    }
    const Rect inside = grow(rect_, -2);
    ScrollBar b;
    b.track = Rect{inside.right - SCROLL_BAR_WIDTH, inside.top, inside.right, inside.bottom};
    const int track_h = b.track.height();
    // The thumb's share of the track is the rows' share of the lines: 100 pixels, 8 rows and 20
    // lines give 40. The lower limit is cut to the track height because std::clamp needs low <=
    // high.
    const int thumb_h = std::clamp(track_h * rows_ / count, std::min(8, track_h), track_h);
    const int top = b.track.top + (track_h - thumb_h) * top_line_ / (count - rows_);
    b.thumb = Rect{b.track.left, top, b.track.right, top + thumb_h};
    return b;
}

// Leaves selected_ alone, so the bar can scroll out of view until the next select().
void PopupList::scroll_by(int lines, int count) {
    top_line_ = std::clamp(top_line_ + lines, 0, std::max(0, count - rows_));
}

bool PopupList::press_scroll_bar(int x, int y, int count) {
    const ScrollBar b = scroll_bar(count);
    if (!b.track.contains(x, y)) {
        return false;
    }
    if (b.thumb.contains(x, y)) {
        // Zero or more marks a drag; keeping the grip stops the thumb from jumping under the
        // pointer.
        thumb_grab_ = y - b.thumb.top;
    } else {
        const int page = std::max(1, rows_ - 1);
        scroll_by(y < b.thumb.top ? -page : page, count);
    }
    return true;
}

bool PopupList::drag_thumb(int y, int count) {
    if (thumb_grab_ < 0) {
        return false;
    }
    const ScrollBar b = scroll_bar(count);
    const int travel = b.track.height() - b.thumb.height();
    if (travel > 0) {
        const int span = count - rows_;
        const int moved = y - thumb_grab_ - b.track.top;
        // Inverse of the thumb position in scroll_bar(), rounded by half the travel: 60 pixels of
        // travel for 12 lines, moved 32, gives (384 + 30) / 60 = 6.
        top_line_ = std::clamp((moved * span + travel / 2) / travel, 0, span);
    }
    return true;
}

int PopupList::line_for_key(uint16_t key, int count, bool ends) const {
    const int page = std::max(1, rows_ - 1);
    switch (key) {
    case common::KEY_UP:
        return selected_ < 0 ? count - 1 : selected_ - 1;
    case common::KEY_DOWN:
        return selected_ + 1;
    case common::KEY_PGUP:
        return selected_ - page;
    case common::KEY_PGDN:
        return selected_ < 0 ? page - 1 : selected_ + page;
    case common::KEY_HOME:
        return ends ? 0 : NOT_A_LIST_KEY;
    case common::KEY_END:
        return ends ? count - 1 : NOT_A_LIST_KEY;
    default:
        return NOT_A_LIST_KEY;
    }
}

int PopupList::line_at(const Toolkit& tk, int y) const {
    // Has to match the row step in paint(), or presses land on the wrong line.
    const int row_h = font_height(tk, 0) + 1;
    return top_line_ + (y - rect_.top - 2) / row_h;
}

void PopupList::paint(const Toolkit& tk, PaintContext& ctx, int count,
                      const std::function<std::string(int)>& text, bool focused) const {
    const int text_h = font_height(tk, 0);
    const int ink = popup_colour(tk, POPUP_BODY_TEXT);
    const int back = popup_colour(tk, POPUP_BODY_BACK);
    fill_rect(ctx, rect_, back);
    edge_3d(ctx, rect_, colour_index(tk, tk.scheme()[1]), colour_index(tk, tk.scheme()[2]), false);
    const Rect inside = grow(rect_, -2);
    {
        ClipScope list(ctx, inside);
        for (int r = 0; r < rows_; ++r) {
            const int i = top_line_ + r;
            if (i >= count) {
                break;
            }
            const int y = inside.top + r * (text_h + 1);
            const bool lit = i == selected_;
            if (lit) {
                fill_rect(ctx, Rect{inside.left, y, inside.right, y + text_h + 1}, ink);
            }
            draw_text(ctx, tk, 0, inside.left + 3, y, text(i), lit ? back : ink);
        }
    }
    if (const ScrollBar bar = scroll_bar(count); !bar.track.empty()) {
        const int light = colour_index(tk, tk.scheme()[1]);
        const int dark = colour_index(tk, tk.scheme()[2]);
        fill_rect(ctx, bar.track, dark);
        fill_rect(ctx, bar.thumb, back);
        edge_3d(ctx, bar.thumb, light, dark, true);
    }
    if (focused) {
        dotted_rect(ctx, inside, ink);
    }
}

Rect PopupField::text_area() const {
    const Rect inner = grow(rect, -2);
    return Rect{inner.left + 2, inner.top + 1, inner.right - 2, inner.bottom - 1};
}

int PopupField::caret_for_press(const Toolkit& tk, const LineView& line, int x) const {
    const Rect text = text_area();
    return caret_at(tk, 0, line, text.width(), x - text.left);
}

void PopupField::paint(const Toolkit& tk, PaintContext& ctx, int label_x, std::string_view label,
                       const LineView& line, bool with_caret) const {
    const int back = popup_colour(tk, POPUP_BODY_BACK);
    // The label lies outside the frame, so it is drawn before the clip; 3 pixels down is level
    // with text_area().
    draw_text(ctx, tk, 0, label_x, rect.top + 3, label, popup_colour(tk, POPUP_LABEL));
    fill_rect(ctx, rect, back);
    edge_3d(ctx, rect, colour_index(tk, tk.scheme()[1]), colour_index(tk, tk.scheme()[2]), false);
    ClipScope in_field(ctx, grow(rect, -2));
    paint_line(ctx, tk, 0, line, text_area(), popup_colour(tk, POPUP_BODY_TEXT), back, with_caret);
}

// The result points into `s` and must not outlive its characters; blanks inside stay.
std::string_view trim_blanks(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {};
    }
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace ui
