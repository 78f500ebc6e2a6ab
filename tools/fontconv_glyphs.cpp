/*
 * Reads PSF console fonts into bitmaps and shapes bitmaps into the graphics layer's glyphs.
 * parse_psf yields the glyphs with a map from character code to glyph number; the caller arranges
 * bitmaps by code, and shape_font measures their ink, crops them if asked and packs them. Packed
 * rows, both read and written, start on a whole byte with the leftmost pixel in the top bit. The
 * functions share no state and hand results back by value or through output parameters.
 */
#include "tools/fontconv_glyphs.h"

#include <algorithm>

namespace fontconv {

namespace {

// Little-endian. The caller must have checked that four bytes exist at this position; parse_psf
// does so by asking for 32 bytes first.
uint32_t get_u32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

Bitmap unpack(std::span<const uint8_t> rows, int width, int height) {
    Bitmap b(width, height);
    // Rows are padded to whole bytes: a width of 9 takes 2 bytes, and pixel 8 is the top bit of
    // the second.
    const int bpr = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rows[static_cast<size_t>(y * bpr + x / 8)] & (0x80 >> (x % 8))) {
                b.set(x, y);
            }
        }
    }
    return b;
}

// One UTF-8 code point at `i`, advancing it; -1 for a malformed sequence.
int utf8_next(std::span<const uint8_t> s, size_t& i, size_t end) {
    uint8_t c = s[i++];
    if (c < 0x80) {
        return c;
    }
    // The leading byte tells how many bytes follow; a byte that cannot lead, or a sequence running
    // past the end, is malformed.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) > end) {
        return -1;
    }
    // The mask keeps the payload bits of the leading byte. For C3 A9 it is 0x1F, leaving 3, and (3
    // << 6) | 0x29 gives 0xE9.
    int cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        cp = (cp << 6) | (s[i++] & 0x3F);
    }
    return cp;
}

// The first glyph to claim a code keeps it, and codes above 255 are dropped because the made fonts
// end there.
void map_code(PsfFont& f, int code, int glyph) {
    if (code >= 0 && code <= 255 && !f.glyph_of_code.contains(code)) {
        f.glyph_of_code[code] = glyph;
    }
}

} // namespace

std::string parse_psf(std::span<const uint8_t> b, PsfFont& out) {
    // Filled locally and moved out at the end, so a failed parse leaves the caller's font
    // untouched.
    PsfFont f;
    size_t glyph_at = 0;
    size_t count = 0;
    size_t charsize = 0;
    bool has_table = false;
    bool psf2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        f.width = 8;
        f.height = b[3];
        count = (b[2] & 1) ? 512 : 256;
        has_table = (b[2] & 2) != 0;
        // Glyphs here are 8 pixels wide, one byte a row, so the size in bytes equals the height.
        charsize = static_cast<size_t>(f.height);
        glyph_at = 4;
    } else if (b.size() >= 32 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
        psf2 = true;
        glyph_at = get_u32(b, 8);
        has_table = (get_u32(b, 12) & 1) != 0;
        count = get_u32(b, 16);
        charsize = get_u32(b, 20);
        // A value too large for int turns negative and fails the range check below.
        f.height = static_cast<int>(get_u32(b, 24));
        f.width = static_cast<int>(get_u32(b, 28));
    } else {
        return "not a PSF font";
    }
    // The sides are bounded before they are multiplied, and the size must agree with them: 12 by
    // 22 needs 2 * 22 = 44 bytes. This also rules out a zero size, by which the next check
    // divides.
    if (f.width < 1 || f.width > 64 || f.height < 1 || f.height > 64 || count == 0 ||
        count > 4096 || charsize != static_cast<size_t>((f.width + 7) / 8 * f.height)) {
        return "PSF header out of range";
    }
    // The subtraction cannot wrap once the offset is known to lie inside the data, and dividing
    // avoids a product that might overflow.
    if (glyph_at > b.size() || (b.size() - glyph_at) / charsize < count) {
        return "PSF font truncated";
    }
    for (size_t g = 0; g < count; ++g) {
        f.glyphs.push_back(unpack(b.subspan(glyph_at + g * charsize, charsize), f.width, f.height));
    }
    size_t at = glyph_at + count * charsize;
    if (!has_table) {
        // Without a table the glyph number itself is the character code.
        for (size_t g = 0; g < count && g < 256; ++g) {
            map_code(f, static_cast<int>(g), static_cast<int>(g));
        }
    } else if (!psf2) {
        // Each glyph has a list of 16-bit little-endian codes ended by 0xFFFF. After 0xFFFE come
        // sequences of several codes that form one character; they are read past to find the end
        // but not mapped.
        for (size_t g = 0; g < count; ++g) {
            bool in_sequence = false;
            for (;;) {
                if (at + 2 > b.size()) {
                    return "PSF Unicode table truncated";
                }
                int v = b[at] | (b[at + 1] << 8);
                at += 2;
                if (v == 0xFFFF) {
                    break;
                }
                if (v == 0xFFFE) {
                    in_sequence = true;
                } else if (!in_sequence) {
                    map_code(f, v, static_cast<int>(g));
                }
            }
        }
    } else {
        for (size_t g = 0; g < count; ++g) {
            bool in_sequence = false;
            for (;;) {
                if (at >= b.size()) {
                    return "PSF Unicode table truncated";
                }
                // The marks 0xFF and 0xFE never occur in UTF-8, so they must be tested before
                // utf8_next, which would call them malformed.
                if (b[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (b[at] == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                int cp = utf8_next(b, at, b.size());
                if (cp < 0) {
                    return "PSF Unicode table malformed";
                }
                if (!in_sequence) {
                    map_code(f, cp, static_cast<int>(g));
                }
            }
        }
    }
    out = std::move(f);
    return {};
}

// Gives the inked columns as a half-open range; a blank bitmap gives 0 and 0, so callers can test
// end alone.
void ink_columns(const Bitmap& b, int& first, int& end) {
    first = b.width;
    end = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (b.at(x, y)) {
                first = std::min(first, x);
                end = std::max(end, x + 1);
            }
        }
    }
    if (end == 0) {
        first = 0;
    }
}

int last_ink_row(const Bitmap& b) {
    for (int y = b.height - 1; y >= 0; --y) {
        for (int x = 0; x < b.width; ++x) {
            if (b.at(x, y)) {
                return y;
            }
        }
    }
    return -1;
}

Bitmap crop_columns(const Bitmap& b, int first, int end, int right_gap) {
    // An empty range leaves just the gap, which stays dark.
    Bitmap out(std::max(0, end - first) + right_gap, b.height);
    for (int y = 0; y < b.height; ++y) {
        for (int x = first; x < end; ++x) {
            if (b.at(x, y)) {
                out.set(x - first, y);
            }
        }
    }
    return out;
}

Bitmap shadow_effect(const Bitmap& b, int offset) {
    // The thickened letter reaches one pixel beyond its ink and the shadow a further offset, hence
    // the added columns and rows.
    Bitmap out(b.width + offset + 1, b.height + offset + 1);
    // True where the point or one of its eight neighbours has ink. A lone pixel at (5, 5) thickens
    // to columns and rows 4 to 6, and with offset 2 its shadow covers 6 to 8, less the shared
    // corner at (6, 6).
    auto dilated = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (b.at(x + dx, y + dy)) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The letter's outline, hollow inside.
            bool outline = dilated(x, y) && !b.at(x, y);
            // The shadow shows only where the outlined letter is not.
            bool shadow = dilated(x - offset, y - offset) && !dilated(x, y);
            if (outline || shadow) {
                out.set(x, y);
            }
        }
    }
    return out;
}

gfx::GlyphSource to_glyph(const Bitmap& b) {
    gfx::GlyphSource g;
    g.width = b.width;
    const int bpr = (b.width + 7) / 8;
    // Starts from zero bits, because the loop only sets those with ink.
    g.rows.assign(static_cast<size_t>(bpr) * b.height, 0);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (b.at(x, y)) {
                g.rows[static_cast<size_t>(y * bpr + x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return g;
}

gfx::FontSource shape_font(const std::map<int, Bitmap>& cells, int height, int baseline,
                           const ShapeOptions& options) {
    gfx::FontSource font;
    font.height = height;
    font.baseline = baseline;
    // Each pass of the main loop adds exactly one glyph for the codes 32 to 255, 224 in all, so a
    // glyph's index is its code minus first_char.
    font.first_char = 32;
    font.default_char = '?';
    int cell_width = 0;
    for (const auto& [code, b] : cells) {
        cell_width = std::max(cell_width, b.width);
    }
    // The common ink span of the digits, for tabular digits.
    int digit_first = cell_width;
    int digit_end = 0;
    for (int c = '0'; c <= '9'; ++c) {
        auto it = cells.find(c);
        if (it != cells.end()) {
            int f = 0;
            int e = 0;
            ink_columns(it->second, f, e);
            if (e > 0) {
                digit_first = std::min(digit_first, f);
                digit_end = std::max(digit_end, e);
            }
        }
    }
    const Bitmap blank(cell_width, height);
    for (int code = 32; code <= 255; ++code) {
        auto it = cells.find(code);
        if (it == cells.end()) {
            // A code without a cell borrows the '?', or a blank of the widest width if that is
            // missing too.
            it = cells.find('?');
        }
        const Bitmap& cell = it == cells.end() ? blank : it->second;
        if (!options.proportional) {
            font.glyphs.push_back(to_glyph(cell));
            continue;
        }
        int first = 0;
        int end = 0;
        ink_columns(cell, first, end);
        // Cropping the digits to one shared span gives them equal widths: with ink in [1, 7) and
        // [3, 6), both are cut to [1, 7), so columns of numbers line up.
        if (options.tabular_digits && code >= '0' && code <= '9' && digit_end > 0) {
            first = digit_first;
            end = digit_end;
        }
        if (end == 0) {
            // Blank glyphs (the space) keep a width that reads as a word gap.
            font.glyphs.push_back(to_glyph(Bitmap(std::max(2, (cell_width * 2 + 2) / 5), height)));
            continue;
        }
        font.glyphs.push_back(to_glyph(crop_columns(cell, first, end, options.right_gap)));
    }
    return font;
}

} // namespace fontconv
