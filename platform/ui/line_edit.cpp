/*
 * Edits one line of text in place and works out how much of it fits a field. A LineEdit holds
 * references to the caller's text, caret and anchor, so passing it by value still changes the
 * caller's line. Keys enter through edit_line, which turns them into caret moves, erasures or a
 * call to insert_text, where the accepted characters and the maximum length are enforced. Painting
 * and mouse hits both start from first_shown, which derives the scroll position from the caret
 * each time, so no scroll offset is stored.
 */
#include "platform/ui/line_edit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/draw.h"
#include "platform/ui/text.h"

namespace ui {

int LineEdit::selection_begin() const {
    return std::min(caret, anchor);
}

int LineEdit::selection_end() const {
    return std::max(caret, anchor);
}

// Text beyond max_length is cut off. The new string is built before it replaces the old one, so
// `t` may be a view into `text` itself.
void LineEdit::assign(std::string_view t) {
    text = std::string(t.substr(0, max_length));
    caret = static_cast<int>(text.size());
    anchor = caret;
}

namespace {

// Removes the selection; false when there was none.
bool erase_selection(LineEdit& line) {
    if (line.caret == line.anchor) {
        return false;
    }
    // Both ends are computed from caret and anchor, so the erasure has to come before these two
    // are overwritten.
    const int b = line.selection_begin();
    line.text.erase(static_cast<size_t>(b), static_cast<size_t>(line.selection_end() - b));
    line.caret = b;
    line.anchor = b;
    return true;
}

// With `extend` the anchor stays behind and the selection runs from it to the new caret; otherwise
// both meet and the selection is gone. The caller keeps `to` within the text.
LineEditResult move_to(LineEdit& line, int to, bool extend) {
    line.caret = to;
    if (!extend) {
        line.anchor = to;
    }
    return LineEditResult::handled;
}

} // namespace

// Works on caret and anchor as they are, so both must lie within the text; edit_line clamps them
// before it calls this.
bool insert_text(LineEdit line, std::string_view typed) {
    typed = typed.substr(0, typed.find_first_of("\r\n"));
    std::string taken;
    for (const char c : typed) {
        if (line.accepts(c)) {
            taken.push_back(c);
        }
    }
    // Tested before the selection is erased: typing or pasting only refused characters leaves the
    // selected text alone.
    if (taken.empty()) {
        return false;
    }
    const bool erased = erase_selection(line);
    // The room is measured after the erasure, so replaced characters count as free. With a maximum
    // of 8, a full line and 3 characters selected, 5 pasted characters are cut to 3. The inner
    // minimum keeps the unsigned subtraction from wrapping when the text is already longer than
    // the maximum.
    const size_t room = line.max_length - std::min(line.max_length, line.text.size());
    taken.resize(std::min(taken.size(), room));
    line.text.insert(static_cast<size_t>(line.caret), taken);
    line.caret += static_cast<int>(taken.size());
    line.anchor = line.caret;
    return erased || !taken.empty();
}

LineEditResult edit_line(LineEdit line, uint16_t key, const Toolkit& tk) {
    const auto size = static_cast<int>(line.text.size());
    // The caller's caret and anchor may lie outside the text; they are corrected through the
    // references, even when the key is then ignored.
    line.caret = std::clamp(line.caret, 0, size);
    line.anchor = std::clamp(line.anchor, 0, size);
    const bool extend = (key & common::KEY_SHIFT) != 0 && (key & common::KEY_SCAN) != 0;
    const bool selected = line.caret != line.anchor;
    // Shift+Insert is the other paste key of desktops.
    const bool paste = key == (common::KEY_SHIFT | common::KEY_INS);
    // Shift is stripped only from keys that carry a scan code, so one case serves a key with and
    // without it. The other modifiers stay in the value and keep such combinations from matching
    // the plain keys.
    switch (paste ? KEY_PASTE : key & ~(extend ? common::KEY_SHIFT : 0)) {
    case common::KEY_LEFT:
        // Without Shift, a selection collapses to its near end instead of moving one further: with
        // anchor 2 and caret 5, Left goes to 2 and Right to 5.
        return move_to(line,
                       selected && !extend ? line.selection_begin() : std::max(0, line.caret - 1),
                       extend);
    case common::KEY_RIGHT:
        return move_to(line,
                       selected && !extend ? line.selection_end() : std::min(size, line.caret + 1),
                       extend);
    case common::KEY_HOME:
        return move_to(line, 0, extend);
    case common::KEY_END:
        return move_to(line, size, extend);
    case KEY_SELECT_ALL:
        line.anchor = 0;
        line.caret = size;
        return LineEditResult::handled;
    case common::KEY_BACKSPACE:
        if (erase_selection(line)) {
            return LineEditResult::changed;
        }
        if (line.caret == 0) {
            return LineEditResult::handled;
        }
        line.text.erase(static_cast<size_t>(--line.caret), 1);
        line.anchor = line.caret;
        return LineEditResult::changed;
    case common::KEY_DEL:
        if (erase_selection(line)) {
            return LineEditResult::changed;
        }
        if (line.caret == size) {
            return LineEditResult::handled;
        }
        line.text.erase(static_cast<size_t>(line.caret), 1);
        return LineEditResult::changed;
    case KEY_PASTE:
        return insert_text(line, tk.clipboard_text()) ? LineEditResult::changed
                                                      : LineEditResult::handled;
    default:
        break;
    }
    // A zero high byte marks a plain character. One the field refuses ends as ignored, while an
    // accepted one that finds no room is handled.
    if ((key & 0xFF00) == 0 && line.accepts(static_cast<char>(key))) {
        return insert_text(line, std::string(1, static_cast<char>(key))) ? LineEditResult::changed
                                                                         : LineEditResult::handled;
    }
    return LineEditResult::ignored;
}

// A line's width is the sum of its characters' widths, so both searches
// below keep a running width: one pass over the text, however long it is.

int first_shown(const Toolkit& tk, uir::FontNumber font, const LineView& line, int width) {
    const std::string_view text = line.text;
    const auto caret =
        static_cast<size_t>(std::clamp(line.caret, 0, static_cast<int>(text.size())));
    size_t start = 0;
    int shown = text_width(tk, font, text.substr(0, caret));
    while (start < caret && shown > width - 1) {
        shown -= text_width(tk, font, text.substr(start, 1));
        ++start;
    }
    return static_cast<int>(start);
}

// Walks the gaps between characters and keeps the nearest. With 8-pixel characters and x = 11 the
// distances are 11, 3 and 5, so the second gap wins. On a tie the left one stays, because a later
// gap must be strictly nearer.
int caret_at(const Toolkit& tk, uir::FontNumber font, const LineView& line, int width, int x) {
    const std::string_view text = line.text;
    const auto start = static_cast<size_t>(first_shown(tk, font, line, width));
    int best = static_cast<int>(start);
    int best_distance = -1;
    int before = 0; // the width of the text from `start` up to position i
    for (size_t i = start; i <= text.size(); ++i) {
        const int d = std::abs(before - x);
        if (best_distance < 0 || d < best_distance) {
            best = static_cast<int>(i);
            best_distance = d;
        } else if (before > x) {
            break; // further right only gets further from x
        }
        if (i < text.size()) {
            before += text_width(tk, font, text.substr(i, 1));
        }
    }
    return best;
}

void paint_line(PaintContext& ctx, const Toolkit& tk, uir::FontNumber font, const LineView& line,
                const Rect& field, int text_colour, int back_colour, bool with_caret) {
    const std::string_view text = line.text;
    const auto size = static_cast<int>(text.size());
    const auto start = static_cast<size_t>(first_shown(tk, font, line, field.width()));
    // Positions left of the first shown character map to the field's left edge, so a selection
    // that begins out of view is lit from there.
    const auto x_of = [&](int i) {
        const auto at = static_cast<size_t>(std::clamp(i, static_cast<int>(start), size));
        return field.left + text_width(tk, font, text.substr(start, at - start));
    };
    draw_text(ctx, tk, font, field.left, field.top, text.substr(start), text_colour);
    // The selected part is drawn a second time over its filled background. If it ends where the
    // shown text starts, b equals e and nothing is lit.
    if (line.caret != line.anchor) {
        const int b = std::max(std::min(line.caret, line.anchor), static_cast<int>(start));
        const int e = std::min(std::max(line.caret, line.anchor), size);
        if (b < e) {
            const Rect lit{x_of(b), field.top, x_of(e), field.bottom};
            fill_rect(ctx, lit, text_colour);
            draw_text(ctx, tk, font, lit.left, field.top,
                      text.substr(static_cast<size_t>(b), static_cast<size_t>(e - b)), back_colour);
        }
    }
    if (with_caret) {
        // Every glyph leaves its right-hand column blank: the caret takes
        // that column of the glyph before it, between the two glyphs. At the
        // start of what is shown it stays on the field's first column.
        const int x = x_of(line.caret);
        vline(ctx, x > field.left ? x - 1 : x, field.top, field.bottom - 1, text_colour);
    }
}

} // namespace ui
