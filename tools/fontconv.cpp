// fontconv: makes font files of the graphics layer's format from the
// system's fonts at build time.
//
//   fontconv psf  INPUT.psf[.gz] OUTPUT [options]   console bitmap font
//   fontconv ttf  INPUT.ttf      OUTPUT --height H [options]
//   fontconv seven OUTPUT --height H [options]       seven-segment digits
//
// Options: --name TEXT (stored in the font), --mode ID (display mode id the
// font is made for), --proportional (psf: trim each glyph to its ink),
// --shadow N (ttf: hollow letters with a shadow N pixels away).
// Exit status 0, or 1 with a message on stderr.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "tools/fontconv_glyphs.h"

namespace {

// A height of 0 means none was given: the ttf and seven routes refuse it through their range
// checks, while psf takes the height from its input. A shadow of 0 turns the effect off.
struct Options {
    std::string kind;
    std::string input;
    std::string output;
    std::string name;
    int height = 0;
    int mode = 0;
    int shadow = 0;
    bool proportional = false;
};

// Returns the exit status, so a caller can report and leave in one statement.
int fail(const std::string& what) {
    std::fprintf(stderr, "fontconv: %s\n", what.c_str());
    return 1;
}

// Reads a file, gunzipping it when it is compressed (gzread passes plain
// files through).
bool read_maybe_gzip(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    uint8_t chunk[16384];
    int n = 0;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) {
        out.insert(out.end(), chunk, chunk + n);
        // The limit of 16 MiB counts the bytes after decompression, so a small file that inflates
        // enormously is stopped too. It is checked after each chunk is added.
        if (out.size() > (16u << 20)) {
            gzclose(f);
            return false;
        }
    }
    // gzread gives 0 at the end of the data and a negative number on an error, so a read that
    // broke off is not taken for a whole file.
    bool ok = n == 0;
    gzclose(f);
    return ok;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The close comes first in the expression so that it runs even after a short write. Its result
    // counts because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// The baseline of fixed-cell glyphs: the row below the ink of 'H'.
int baseline_of(const std::map<int, fontconv::Bitmap>& cells, int height) {
    // With ink of 'H' down to row 11 the baseline is 12. Without an 'H' it is the bottom of the
    // cell, and a blank 'H' gives 0, as last_ink_row returns -1.
    auto it = cells.find('H');
    if (it == cells.end()) {
        return height;
    }
    return fontconv::last_ink_row(it->second) + 1;
}

int from_psf(const Options& o, gfx::FontSource& font) {
    std::vector<uint8_t> bytes;
    if (!read_maybe_gzip(o.input, bytes)) {
        return fail("cannot read " + o.input);
    }
    fontconv::PsfFont psf;
    std::string err = fontconv::parse_psf(bytes, psf);
    if (!err.empty()) {
        return fail(o.input + ": " + err);
    }
    std::map<int, fontconv::Bitmap> cells;
    // Several codes may share one glyph, and each gets its own copy. Codes below 32 are left out
    // because shape_font starts its table at 32.
    for (const auto& [code, glyph] : psf.glyph_of_code) {
        if (code >= 32) {
            cells[code] = psf.glyphs[static_cast<size_t>(glyph)];
        }
    }
    fontconv::ShapeOptions shape;
    shape.proportional = o.proportional;
    font = fontconv::shape_font(cells, psf.height, baseline_of(cells, psf.height), shape);
    return 0;
}

struct FtLibrary {
    FT_Library lib = nullptr;
    ~FtLibrary() {
        if (lib != nullptr) {
            FT_Done_FreeType(lib);
        }
    }
};
struct FtFace {
    FT_Face face = nullptr;
    ~FtFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

int from_ttf(const Options& o, gfx::FontSource& font) {
    if (o.height < 4 || o.height > 128) {
        return fail("--height must be 4 to 128");
    }
    // The library is declared before the face, so the face is destroyed first, as FreeType needs.
    FtLibrary ft;
    FtFace face;
    if (FT_Init_FreeType(&ft.lib) != 0 ||
        FT_New_Face(ft.lib, o.input.c_str(), 0, &face.face) != 0) {
        return fail("cannot open " + o.input);
    }
    // The shadow adds rows below the letters; render them smaller so the
    // whole cell keeps the height asked for.
    const int cell = o.shadow > 0 ? o.height - o.shadow - 1 : o.height;
    int ascent = 0;
    int line = 0;
    // Looks for the largest pixel size whose line fits the cell, since ascent plus descent can
    // exceed the nominal size. The metrics are in 64ths of a pixel and are rounded up so that no
    // ink row is lost: 909, about 14.2 pixels, becomes (909 + 63) >> 6 = 15. The descender is
    // negative below the baseline, hence the sign change.
    for (int px = cell; px >= 4; --px) {
        FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(px));
        ascent = static_cast<int>((face.face->size->metrics.ascender + 63) >> 6);
        int descent = static_cast<int>((-face.face->size->metrics.descender + 63) >> 6);
        line = ascent + descent;
        if (line <= cell) {
            break;
        }
    }
    std::map<int, fontconv::Bitmap> cells;
    for (int code = 32; code <= 255; ++code) {
        // A character the face lacks is skipped, so that shape_font puts its '?' there and not the
        // face's own missing-glyph box.
        if (FT_Get_Char_Index(face.face, static_cast<FT_ULong>(code)) == 0) {
            continue;
        }
        // Monochrome rendering gives one bit per pixel, which the bit test below relies on.
        if (FT_Load_Char(face.face, static_cast<FT_ULong>(code),
                         FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            continue;
        }
        FT_GlyphSlot g = face.face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // The advance is also in 64ths but is rounded to the nearest pixel: 480, or 7.5 pixels,
        // becomes 8.
        int advance = static_cast<int>((g->advance.x + 32) >> 6);
        // Ink that would begin left of the origin is moved to column 0, and the width is extended
        // where ink runs past the advance, so neither side is cut.
        int left = std::max(0, g->bitmap_left);
        int width = std::max(advance, left + static_cast<int>(bm.width));
        fontconv::Bitmap b(width, line);
        for (int y = 0; y < static_cast<int>(bm.rows); ++y) {
            // Rows are pitch bytes apart, which can be more than the width needs.
            const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < static_cast<int>(bm.width); ++x) {
                if (row[x / 8] & (0x80 >> (x % 8))) {
                    // The baseline lies at row ascent and bitmap_top is the height of the glyph's
                    // top row above it: with ascent 12 and top 9 the first row lands on row 3.
                    b.set(left + x, ascent - g->bitmap_top + y);
                }
            }
        }
        if (o.shadow > 0) {
            b = fontconv::shadow_effect(b, o.shadow);
        }
        cells[code] = std::move(b);
    }
    // Must match what shadow_effect makes of a bitmap of line rows, which is line + shadow + 1.
    int height = o.shadow > 0 ? line + o.shadow + 1 : line;
    // Already spaced by the face's advances: keep each cell as rendered.
    std::map<int, fontconv::Bitmap> same_height;
    for (auto& [code, b] : cells) {
        fontconv::Bitmap c(b.width, height);
        for (int y = 0; y < std::min(b.height, height); ++y) {
            for (int x = 0; x < b.width; ++x) {
                if (b.at(x, y)) {
                    c.set(x, y);
                }
            }
        }
        same_height[code] = std::move(c);
    }
    fontconv::ShapeOptions shape;
    shape.proportional = false; // per-glyph widths come from the cells
    // The shadow enlarges a bitmap only to the right and downwards, so ascent still marks the
    // baseline.
    font = fontconv::shape_font(same_height, height, ascent, shape);
    return 0;
}

// Seven-segment glyphs, drawn from which segments each character lights.
int seven_segment(const Options& o, gfx::FontSource& font) {
    if (o.height < 10 || o.height > 128) {
        return fail("--height must be 10 to 128");
    }
    // The measures for height 40: thickness 4, width 20, gap 4, top 1, bottom 38, mid 19. The
    // horizontal bars then cover rows 1 to 4, 17 to 20 and 34 to 37, and the upright ones rows 6
    // to 17 and 22 to 33. The value bottom is the row just after the last ink.
    const int h = o.height;
    const int t = std::max(2, h / 10);   // segment thickness
    const int w = (h + 1) / 2;           // digit width
    const int gap = std::max(2, h / 10); // space after a digit
    const int top = 1;
    const int bottom = h - 2;
    const int mid = (top + bottom) / 2;
    // Segments a (top), b (upper right), c (lower right), d (bottom),
    // e (lower left), f (upper left), g (middle) as bits 0..6.
    struct Lit {
        int code;
        uint8_t segments;
    };
    // '1' is 0x06, bits 1 and 2, so it lights b and c; '7' adds bit 0 for the top bar. A character
    // without an entry or separator cell comes out blank, since there is no '?' cell for
    // shape_font to fall back on.
    static constexpr Lit lit[] = {
        {'0', 0x3F}, {'1', 0x06}, {'2', 0x5B}, {'3', 0x4F}, {'4', 0x66}, {'5', 0x6D}, {'6', 0x7D},
        {'7', 0x07}, {'8', 0x7F}, {'9', 0x6F}, {'A', 0x77}, {'b', 0x7C}, {'C', 0x39}, {'c', 0x58},
        {'d', 0x5E}, {'E', 0x79}, {'F', 0x71}, {'H', 0x76}, {'L', 0x38}, {'P', 0x73}, {'U', 0x3E},
        {'o', 0x5C}, {'r', 0x50}, {'n', 0x54}, {'-', 0x40}, {'_', 0x08}, {'=', 0x48}, {' ', 0x00},
    };
    // Leaves t + 1 columns free at each side: t for the upright bar and one dark column between
    // the two.
    auto hbar = [&](fontconv::Bitmap& b, int y0) {
        for (int y = y0; y < y0 + t; ++y) {
            for (int x = t + 1; x < w - t - 1; ++x) {
                b.set(x, y);
            }
        }
    };
    // y1 is exclusive, and a range with y1 not above y0 draws nothing.
    auto vbar = [&](fontconv::Bitmap& b, int x0, int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x0 + t; ++x) {
                b.set(x, y);
            }
        }
    };
    std::map<int, fontconv::Bitmap> cells;
    for (const auto& l : lit) {
        // The gap columns at the right stay dark and form the space between digits.
        fontconv::Bitmap b(w + gap, h);
        uint8_t s = l.segments;
        if (s & 0x01)
            hbar(b, top);
        if (s & 0x02)
            vbar(b, w - t, top + t + 1, mid - 1);
        if (s & 0x04)
            vbar(b, w - t, mid + t / 2 + 1, bottom - t);
        if (s & 0x08)
            hbar(b, bottom - t);
        if (s & 0x10)
            vbar(b, 0, mid + t / 2 + 1, bottom - t);
        if (s & 0x20)
            vbar(b, 0, top + t + 1, mid - 1);
        if (s & 0x40)
            hbar(b, mid - t / 2);
        cells[l.code] = std::move(b);
    }
    // Separators are narrow.
    fontconv::Bitmap dot(t + gap, h);
    // The dot takes the same rows as the bottom bar, so it sits on the baseline with the digits.
    vbar(dot, 0, bottom - t, bottom);
    cells['.'] = dot;
    cells[','] = dot;
    fontconv::Bitmap colon(t + gap, h);
    // At height 40 the two dots cover rows 11 to 14 and 23 to 26.
    vbar(colon, 0, mid - 2 * t, mid - t);
    vbar(colon, 0, mid + t, mid + 2 * t);
    cells[':'] = colon;
    fontconv::ShapeOptions shape;
    shape.proportional = false;
    font = fontconv::shape_font(cells, h, bottom, shape);
    // shape_font sets '?', which has no drawing in this font.
    font.default_char = ' ';
    return 0;
}

// The positional arguments come first and the options after them; the kind is checked against the
// known ones only at the end.
bool parse_args(int argc, char** argv, Options& o) {
    if (argc < 3) {
        return false;
    }
    o.kind = argv[1];
    int i = 2;
    // The seven kind draws its glyphs itself, so its output path stands where the others have the
    // input.
    if (o.kind != "seven") {
        o.input = argv[i++];
    }
    if (i >= argc) {
        return false;
    }
    o.output = argv[i++];
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument by advancing i. The limit of 65535 lets main narrow the mode
        // to 16 bits without loss.
        auto value = [&](int& into) {
            if (i + 1 >= argc) {
                return false;
            }
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < 0 || v > 65535) {
                return false;
            }
            into = static_cast<int>(v);
            return true;
        };
        // A --name with nothing after it matches no branch and is refused by the last one.
        if (a == "--name" && i + 1 < argc) {
            o.name = argv[++i];
        } else if (a == "--height") {
            if (!value(o.height)) {
                return false;
            }
        } else if (a == "--mode") {
            if (!value(o.mode)) {
                return false;
            }
        } else if (a == "--shadow") {
            if (!value(o.shadow)) {
                return false;
            }
        } else if (a == "--proportional") {
            o.proportional = true;
        } else {
            return false;
        }
    }
    return o.kind == "psf" || o.kind == "ttf" || o.kind == "seven";
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_args(argc, argv, o)) {
        return fail("usage: fontconv psf|ttf INPUT OUTPUT | seven OUTPUT [--height H] "
                    "[--mode ID] [--name TEXT] [--proportional] [--shadow N]");
    }
    gfx::FontSource font;
    int rc = o.kind == "psf"   ? from_psf(o, font)
             : o.kind == "ttf" ? from_ttf(o, font)
                               : seven_segment(o, font);
    // The route has already printed its message.
    if (rc != 0) {
        return rc;
    }
    // Set after the conversion, because each route assigns the whole font and would overwrite
    // them.
    font.name = o.name;
    font.display_mode = static_cast<uint16_t>(o.mode);
    std::vector<uint8_t> data = gfx::write_font(font);
    // The bytes are parsed back before the output is opened, so a font the reader would refuse
    // never replaces an existing file.
    gfx::Font check;
    if (data.empty() || gfx::parse_font(data, check) != gfx::FONT_OK) {
        return fail("the converted font is inconsistent");
    }
    if (!write_file(o.output, data)) {
        return fail("cannot write " + o.output);
    }
    return 0;
}
