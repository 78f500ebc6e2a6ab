#pragma once
// Fonts as the toolkit uses them: the 16 font slots of the load context,
// measured and drawn through the graphics layer's font format. A slot that
// no resource file filled is loaded from its font file on first use; when
// that fails, font 0 (the system font) stands in.

#include <string_view>

#include "platform/ui/toolkit.h"
#include "uir/load_context.h"

namespace ui {

// Height of a line of text in that font (pixels).
int font_height(const Toolkit& tk, uir::FontNumber font);
// Whether that font draws character `c` with a glyph of its own: not blank
// and not the stand-in '?' that fonts give the codes they lack.
bool font_has_glyph(const Toolkit& tk, uir::FontNumber font, uint8_t c);
// Width of `text` in that font (pixels).
int text_width(const Toolkit& tk, uir::FontNumber font, std::string_view text);
// Width of one character cell: the width of "0" (fields sized in characters).
int char_width(const Toolkit& tk, uir::FontNumber font);
// Draws `text` with its top-left corner at (x, y) in colour index `colour`
// (-1 draws nothing). Only the glyphs' pixels are drawn.
void draw_text(PaintContext& ctx, const Toolkit& tk, uir::FontNumber font, int x, int y,
               std::string_view text, int colour);

// The font layer's preparation of a font taken from a file or disk.
void prepare_font(uir::FontSlot& slot);
// Forgets every parsed font (closing the user interface).
void forget_fonts();
// Loads slot `slot` from its font file ($DRAVIK_FONT_DIR, the context's font
// directory, or fonts/ beside the program). False when it cannot be had.
bool load_font_from_disk(uir::LoadContext& context, int slot);

} // namespace ui
