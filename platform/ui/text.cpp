#include "platform/ui/text.h"
#include <algorithm>

#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "platform/gfx/font.h"
#include "platform/gfx/painter.h"

namespace ui {

namespace {

// Parsed fonts per slot, made from the slot's data when first used.
struct ParsedSlot {
    const uint8_t* data = nullptr; // the slot data this was parsed from
    size_t size = 0;
    std::optional<gfx::Font> font;
};
std::array<ParsedSlot, uir::FONT_SLOT_COUNT> parsed;

int slot_of(uir::FontNumber font) {
    // -1 is "the font currently selected"; the toolkit selects none of its
    // own, so it is the system font, as is every number outside 0 to 15.
    return font >= 0 && font < uir::FONT_SLOT_COUNT ? font : 0;
}

const gfx::Font* parse_slot(uir::FontSlot& slot, ParsedSlot& p) {
    if (!slot.loaded()) {
        return nullptr;
    }
    if (p.data != slot.data.data() || p.size != slot.data.size()) {
        p.data = slot.data.data();
        p.size = slot.data.size();
        gfx::Font f;
        if (gfx::parse_font(slot.data, f) == gfx::FONT_OK) {
            p.font = std::move(f);
        } else {
            p.font.reset();
        }
    }
    return p.font ? &*p.font : nullptr;
}

// The font a number selects: its slot (loaded from disk on first use), or
// the system font in its place.
const gfx::Font* font_for(const Toolkit& ctk, uir::FontNumber number) {
    // Fonts are loaded lazily; the slots are the toolkit's cache, so this
    // is logically const.
    auto& ctx = const_cast<Toolkit&>(ctk).load_context;
    int s = slot_of(number);
    for (int attempt : {s, 0}) {
        uir::FontSlot& slot = ctx.fonts[static_cast<size_t>(attempt)];
        if (!slot.loaded() && slot.may_load_from_disk) {
            load_font_from_disk(ctx, attempt);
        }
        if (const gfx::Font* f = parse_slot(slot, parsed[static_cast<size_t>(attempt)])) {
            return f;
        }
    }
    return nullptr;
}

} // namespace

bool font_has_glyph(const Toolkit& tk, uir::FontNumber font, uint8_t c) {
    const gfx::Font* f = font_for(tk, font);
    if (f == nullptr || c < f->first_char() || c > f->last_char()) {
        return false;
    }
    int bytes = 0;
    int width = 0;
    const std::span<const uint8_t> rows = f->glyph_rows(c, bytes, width);
    if (std::all_of(rows.begin(), rows.end(), [](uint8_t b) { return b == 0; })) {
        return false;
    }
    int q_bytes = 0;
    int q_width = 0;
    const std::span<const uint8_t> q = f->glyph_rows('?', q_bytes, q_width);
    return c == '?' || width != q_width ||
           !std::equal(rows.begin(), rows.end(), q.begin(), q.end());
}

int font_height(const Toolkit& tk, uir::FontNumber font) {
    const gfx::Font* f = font_for(tk, font);
    return f != nullptr ? f->height() : tk.mode().text_height;
}

int text_width(const Toolkit& tk, uir::FontNumber font, std::string_view text) {
    const gfx::Font* f = font_for(tk, font);
    return f != nullptr ? f->text_width(text) : static_cast<int>(text.size()) * 8;
}

int char_width(const Toolkit& tk, uir::FontNumber font) {
    const gfx::Font* f = font_for(tk, font);
    return f != nullptr ? f->char_width('0') : 8;
}

void draw_text(PaintContext& ctx, const Toolkit& tk, uir::FontNumber font, int x, int y,
               std::string_view text, int colour) {
    const gfx::Font* f = font_for(tk, font);
    if (f == nullptr || colour < 0 || text.empty()) {
        return;
    }
    ctx.painter.draw_text(x, y, text, *f, static_cast<uint8_t>(colour));
}

void prepare_font(uir::FontSlot&) {
    // The font format needs no widening for the display modes supported.
}

void forget_fonts() {
    parsed = {};
}

bool load_font_from_disk(uir::LoadContext& context, int slot) {
    if (slot < 0 || slot >= uir::FONT_SLOT_COUNT) {
        return false;
    }
    uir::FontSlot& s = context.fonts[static_cast<size_t>(slot)];
    // One try per slot: a font file that is missing stays missing.
    s.may_load_from_disk = false;
    std::string dir = context.font_dir.empty() ? gfx::font_directory() : context.font_dir;
    std::string name =
        slot == 0 ? uir::system_font_file_name(context.display_mode.id) : s.file_name;
    if (name.empty()) {
        return false;
    }
    std::vector<uint8_t> data;
    const gfx::FontProblem problem =
        gfx::read_usable_font(dir, name, data, slot == 0 ? "" : "the system font");
    if (!problem.line.empty()) {
        // Once per file, or once for a folder that cannot be read at all.
        static std::set<std::string> said;
        if (said.insert(problem.about).second) {
            std::fprintf(stderr, "%s\n", problem.line.c_str());
        }
        return false;
    }
    s.data = std::move(data);
    if (slot != 0) {
        prepare_font(s);
    }
    return true;
}

} // namespace ui
