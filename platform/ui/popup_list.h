#pragma once
// The parts the toolkit's choosing popups share (the file popup and the port
// chooser): a scrolled list with a bar over the chosen line, and a one-line
// text field with its label.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/line_edit.h"
#include "platform/ui/toolkit.h"

namespace ui {

// A list of lines, `rows` of them shown from `top_line`, with the bar on
// `selected` (-1: none). A list with more lines than rows has a scroll bar
// at its right: its thumb drags, a press on its track pages, and the mouse
// wheel scrolls the list. The bar over the chosen line does not move.
class PopupList {
  public:
    static constexpr int NOT_A_LIST_KEY = -2;
    static constexpr int SCROLL_BAR_WIDTH = 12;
    static constexpr int WHEEL_LINES = 3; // scrolled by one notch of the wheel

    struct ScrollBar {
        Rect track; // empty when every line shows
        Rect thumb;
    };

    void place(const Rect& rect, int rows) {
        rect_ = rect;
        rows_ = rows;
    }
    const Rect& rect() const { return rect_; }
    int rows() const { return rows_; }
    int selected() const { return selected_; }
    int top_line() const { return top_line_; }
    // No bar, the first line at the top.
    void clear() {
        selected_ = -1;
        top_line_ = 0;
        thumb_grab_ = -1;
    }

    // The scroll bar of a list of `count` lines, in screen pixels.
    ScrollBar scroll_bar(int count) const;
    // Scrolls by `lines` (negative: towards the first), kept within the list.
    void scroll_by(int lines, int count);
    // A press at (x, y): on the thumb it starts a drag, on the track above
    // or below it scrolls a page. False when the press is not on the bar.
    bool press_scroll_bar(int x, int y, int count);
    // While the thumb is dragged, the pointer at height `y` scrolls the list
    // in proportion to the track; false when no drag is going on.
    bool drag_thumb(int y, int count);
    // The button released: a drag ends.
    void release() { thumb_grab_ = -1; }

    // Puts the bar on line `i` of `count`, kept within them, and scrolls so
    // that it shows. False (nothing changed) when there are no lines.
    bool select(int i, int count);
    // The line a key moves the bar to: Up, Down, PgUp and PgDn, and Home and
    // End when `ends`; NOT_A_LIST_KEY for any other key.
    int line_for_key(uint16_t key, int count, bool ends) const;
    // The line under screen row `y` (outside 0..count-1 when there is none).
    int line_at(const Toolkit& tk, int y) const;
    // The sunken frame, the lines shown (`text` of each) with the bar, and a
    // dotted frame inside when the list has the focus.
    void paint(const Toolkit& tk, PaintContext& ctx, int count,
               const std::function<std::string(int)>& text, bool focused) const;

  private:
    Rect rect_;
    int rows_ = 10;
    int top_line_ = 0;
    int selected_ = -1;
    int thumb_grab_ = -1; // the press's height within the thumb while dragging it
};

// A one-line text field in a popup, its label to the left of it.
struct PopupField {
    Rect rect; // the field's frame on the screen

    // Where the text goes inside the frame.
    Rect text_area() const;
    // The caret position nearest a press at screen column `x`.
    int caret_for_press(const Toolkit& tk, const LineView& line, int x) const;
    // The label at `label_x`, the sunken field and its line (with the caret
    // when `with_caret`).
    void paint(const Toolkit& tk, PaintContext& ctx, int label_x, std::string_view label,
               const LineView& line, bool with_caret) const;
};

// `s` without the blanks and tabs at its ends.
std::string_view trim_blanks(std::string_view s);

} // namespace ui
