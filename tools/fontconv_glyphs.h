#pragma once
// The font converter's pure steps: reading PSF console fonts from bytes,
// bitmaps of single glyphs, and the shaping that turns source glyphs into
// the graphics layer's font (proportional spacing, effects).

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/font.h"

namespace fontconv {

// One glyph, one byte per pixel (0 or 1), row by row.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               px[static_cast<size_t>(y) * width + x] != 0;
    }
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            px[static_cast<size_t>(y) * width + x] = 1;
        }
    }
};

// A PSF (version 1 or 2) console font: every glyph, and the character
// codes 0..255 (Latin-1) it has glyphs for, from its Unicode table (or the
// glyph index itself when there is none).
struct PsfFont {
    int width = 0;
    int height = 0;
    std::vector<Bitmap> glyphs;
    std::map<int, int> glyph_of_code; // Latin-1 code -> glyph index
};

// Parses an uncompressed PSF font. Empty string on success, else what is
// wrong with it.
std::string parse_psf(std::span<const uint8_t> bytes, PsfFont& out);

// The first and one past the last column / row holding a set pixel; both 0
// for an empty bitmap.
void ink_columns(const Bitmap& b, int& first, int& end);
int last_ink_row(const Bitmap& b); // -1 when empty

// Columns [first, end) of `b`, widened by `right_gap` blank columns.
Bitmap crop_columns(const Bitmap& b, int first, int end, int right_gap);

// Hollow letters casting a solid shadow `offset` pixels down and right; the
// bitmap grows by `offset` + 1 on the right and bottom.
Bitmap shadow_effect(const Bitmap& b, int offset);

// The glyph rows of the font format (MSB leftmost, whole bytes per row).
gfx::GlyphSource to_glyph(const Bitmap& b);

struct ShapeOptions {
    bool proportional = false;
    int right_gap = 1; // blank columns after the ink of a proportional glyph
    // Digits get one common width, so numbers in readouts do not jiggle.
    bool tabular_digits = true;
};

// Makes a font from fixed-cell glyphs for codes 32..255 (missing codes get
// the glyph of '?', or blank). `cells` maps a code to its bitmap; all are
// `height` rows.
gfx::FontSource shape_font(const std::map<int, Bitmap>& cells, int height, int baseline,
                           const ShapeOptions& options);

} // namespace fontconv
