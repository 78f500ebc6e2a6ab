#pragma once
// One line of text edited as desktop fields edit it, shared by the entry
// field and the file popup's name.
//
// The line has a caret and a selection from `anchor` to `caret` (none when
// they are equal). Left, Right, Home and End move the caret (with Shift they
// extend the selection); Backspace and Delete remove the selection or one
// character; Ctrl+A selects everything; Ctrl+V pastes the clipboard's first
// line; a typed character replaces the selection. The line never grows
// beyond its maximum length: a paste that does not fit is cut.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/toolkit.h"

namespace ui {

inline constexpr uint16_t KEY_SELECT_ALL = common::KEY_CTRL | 0x01; // Ctrl+A
inline constexpr uint16_t KEY_PASTE = common::KEY_CTRL | 0x16;      // Ctrl+V

// What is shown of a line: its text, caret and the selection's other end.
struct LineView {
    std::string_view text;
    int caret = 0;
    int anchor = 0;
};

struct LineEdit {
    std::string& text;
    int& caret;
    int& anchor;
    std::size_t max_length;
    bool (*accepts)(char c); // the characters the field takes

    // The selection's ends, in order; equal when nothing is selected.
    int selection_begin() const;
    int selection_end() const;
    // Replaces the whole text; the caret goes to its end, nothing selected.
    void assign(std::string_view t);
    LineView view() const { return LineView{text, caret, anchor}; }
};

enum class LineEditResult : uint8_t {
    ignored, // not an editing key
    handled, // an editing key that left the text as it was (caret, selection)
    changed, // the text changed
};

// One key for the line. Ctrl+V reads the clipboard through the toolkit's
// display.
LineEditResult edit_line(LineEdit line, uint16_t key, const Toolkit& tk);

// Inserts `typed` at the caret in place of the selection, leaving out the
// characters the field does not take and stopping at a line break or at the
// maximum length. False when nothing changed.
bool insert_text(LineEdit line, std::string_view typed);

// The first character shown in a field `width` pixels wide, so that the
// caret stays visible.
int first_shown(const Toolkit& tk, uir::FontNumber font, const LineView& line, int width);

// The caret position nearest `x` pixels from the start of the shown text.
int caret_at(const Toolkit& tk, uir::FontNumber font, const LineView& line, int width, int x);

// Draws the line inside `field` (the text area): text in `text_colour`, the
// selection inverted on `back_colour`, and the caret when `with_caret`.
void paint_line(PaintContext& ctx, const Toolkit& tk, uir::FontNumber font, const LineView& line,
                const Rect& field, int text_colour, int back_colour, bool with_caret);

} // namespace ui
