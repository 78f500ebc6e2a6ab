// libFuzzer target over the font parser. A font it accepts must answer
// every character within its own tables, and must come back with the same
// metrics and glyphs after being written out and parsed again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/font.h"

namespace {

bool same_rows(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The font as the writer takes it. Codes outside the font are drawn with
// the default character; any default outside first..last behaves alike.
gfx::FontSource source_of(const gfx::Font& f, int default_char) {
    gfx::FontSource s;
    s.name = f.name().substr(0, 31);
    s.height = f.height();
    s.baseline = f.baseline();
    s.first_char = f.first_char();
    s.display_mode = f.display_mode();
    const bool inside = default_char >= f.first_char() && default_char <= f.last_char();
    s.default_char = inside ? default_char : (f.first_char() > 0 ? 0 : 255);
    for (int c = f.first_char(); c <= f.last_char(); ++c) {
        int bytes_per_row = 0;
        int width = 0;
        const auto rows = f.glyph_rows(static_cast<uint8_t>(c), bytes_per_row, width);
        gfx::GlyphSource g;
        g.width = f.char_width(static_cast<uint8_t>(c));
        g.rows.assign(rows.begin(), rows.end());
        if (g.width == 0) {
            g.rows.clear();
        }
        s.glyphs.push_back(std::move(g));
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    gfx::Font font;
    if (gfx::parse_font(bytes, font) != gfx::FONT_OK) {
        if (font.last_char() != -1) {
            __builtin_trap(); // a refused font must leave the output alone
        }
        return 0;
    }
    if (font.height() < 1 || font.baseline() > font.height() || font.first_char() < 0 ||
        font.last_char() > 255 || font.first_char() > font.last_char()) {
        __builtin_trap();
    }
    std::string all(256, '\0');
    int sum = 0;
    for (int c = 0; c < 256; ++c) {
        all[static_cast<size_t>(c)] = static_cast<char>(c);
        const int w = font.char_width(static_cast<uint8_t>(c));
        int bytes_per_row = 0;
        int width = 0;
        const auto rows = font.glyph_rows(static_cast<uint8_t>(c), bytes_per_row, width);
        if (w < 0 || w > font.max_width() || (w > 0 && width != w) ||
            rows.size() !=
                static_cast<size_t>(bytes_per_row) * static_cast<size_t>(font.height()) ||
            static_cast<size_t>(bytes_per_row) * 8 < static_cast<size_t>(width)) {
            __builtin_trap();
        }
        if (width > 0) {
            // The bottom-right pixel, the last one the rows hold.
            const int x = width - 1;
            const int y = font.height() - 1;
            const uint8_t byte = rows[static_cast<size_t>(y * bytes_per_row + x / 8)];
            if (font.glyph_pixel(static_cast<uint8_t>(c), x, y) !=
                ((byte & (0x80 >> (x % 8))) != 0)) {
                __builtin_trap();
            }
        }
        if (font.glyph_pixel(static_cast<uint8_t>(c), width, 0) ||
            font.glyph_pixel(static_cast<uint8_t>(c), 0, font.height())) {
            __builtin_trap(); // nothing is set outside the glyph
        }
        sum += w;
    }
    if (font.text_width(all) != sum) {
        __builtin_trap();
    }

    const int default_char = size >= 16 ? data[14] | (data[15] << 8) : -1;
    const std::vector<uint8_t> written = gfx::write_font(source_of(font, default_char));
    if (written.empty()) {
        return 0; // more than the writer takes (a font file's size limit)
    }
    gfx::Font again;
    if (gfx::parse_font(written, again) != gfx::FONT_OK) {
        __builtin_trap(); // the writer made a font the parser refuses
    }
    if (again.height() != font.height() || again.baseline() != font.baseline() ||
        again.first_char() != font.first_char() || again.last_char() != font.last_char() ||
        again.max_width() != font.max_width() || again.display_mode() != font.display_mode() ||
        again.name() != font.name().substr(0, 31)) {
        __builtin_trap();
    }
    for (int c = 0; c < 256; ++c) {
        int bpr_a = 0, w_a = 0, bpr_b = 0, w_b = 0;
        if (again.char_width(static_cast<uint8_t>(c)) != font.char_width(static_cast<uint8_t>(c)) ||
            !same_rows(font.glyph_rows(static_cast<uint8_t>(c), bpr_a, w_a),
                       again.glyph_rows(static_cast<uint8_t>(c), bpr_b, w_b))) {
            __builtin_trap();
        }
    }
    return 0;
}
