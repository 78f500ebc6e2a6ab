/*
 * Turns a JSON description into a uir::ResourceFile by walking it from the top: fonts, display
 * entries, panels, then menu bars. Each object is read through a JsonObject, and a Context carries
 * the display mode, the coordinate unit, the file search options and the list of notes down to the
 * readers. A fault anywhere leaves the walk as an exception, which compile_description turns into
 * a failure kind and one message. The caller's file is replaced only when the whole description
 * has been read, so a failed compile leaves it as it was.
 */
#include "tools/uirc/compile.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "common/display_modes.h"
#include "tools/uirc/compile_internal.h"
#include "uir/install_rules.h"
#include "uir/key_names.h"
#include "uir/load_context.h"

namespace uirc {

// ---------------------------------------------------------------------------
// Coordinates.

std::optional<int16_t> units_for_pixels(int64_t pixels, int dimension) {
    // Context::x passes the mode's width less one, so the divisor is checked here: with zero or
    // less there is nothing to scale by and no unit can be named.
    if (dimension <= 0) {
        return std::nullopt;
    }
    // File units are ten-thousandths of the dimension: 320 pixels of 640 give the guess 5000.
    // Rounding the guess may not agree with the loader's own rounding, so the guess and its two
    // neighbours are each run through units_to_pixels and the first that gives back the exact
    // pixel is taken.
    double exact = static_cast<double>(pixels) * 10000.0 / dimension;
    auto guess = static_cast<int64_t>(std::llround(exact));
    for (int64_t v : {guess, guess - 1, guess + 1}) {
        // The range test has to come before the cast, which would otherwise wrap: 2200 pixels of
        // 640 need 34375 units, more than an int16_t holds, so no value is returned.
        if (v >= -32768 && v <= 32767 &&
            uir::units_to_pixels(static_cast<int16_t>(v), dimension) == pixels) {
            return static_cast<int16_t>(v);
        }
    }
    return std::nullopt;
}

namespace {

// The file units that the loader turns back into exactly the pixels given
// over `dimension`; an error when no s16 value does.
int16_t pixels_to_units(const Json& j, const std::string& path, int dimension, bool pixels) {
    int64_t p = read_integer(j, path, -32768, 32767);
    // In unit mode the number goes into the file as written; the s16 range checked by read_integer
    // is then the only limit.
    if (!pixels) {
        return static_cast<int16_t>(p);
    }
    if (auto v = units_for_pixels(p, dimension)) {
        return *v;
    }
    fail(path, "value " + std::to_string(p) + " out of range: no file unit gives this many pixels");
}

} // namespace

// Positions are scaled over the last column, sizes over the full width. In a mode 640 pixels wide,
// x = 639 and width = 640 both become 10000 units. Swapping the two divisors would shift edges by
// a pixel.
int16_t Context::x(const Json& j, const std::string& path) const {
    return pixels_to_units(j, path, mode.width - 1, pixels);
}
// Vertical values are scaled over the usable height that common::usable_height gives for the mode,
// again less one for a position and in full for a size.
int16_t Context::y(const Json& j, const std::string& path) const {
    return pixels_to_units(j, path, common::usable_height(mode) - 1, pixels);
}
int16_t Context::width(const Json& j, const std::string& path) const {
    return pixels_to_units(j, path, mode.width, pixels);
}
int16_t Context::height(const Json& j, const std::string& path) const {
    return pixels_to_units(j, path, common::usable_height(mode), pixels);
}

// ---------------------------------------------------------------------------
// Files.

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

} // namespace

// Collects the bytes in a local vector and moves them to `out` at the end, so after an error `out`
// still has its former content. Context::read_file relies on this when it tries several places
// with the same vector.
int read_whole_file(const std::string& name, std::vector<uint8_t>& out) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(name.c_str(), "rb"));
    if (!f) {
        return errno;
    }
    std::vector<uint8_t> data;
    uint8_t buf[8192];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        data.insert(data.end(), buf, buf + n);
        // Tested after each block of up to 8192 bytes, so an endless or huge input is given up at
        // most one block past 64 MiB.
        if (data.size() > (64u << 20)) {
            return EFBIG; // no file a resource file could hold is this long
        }
    }
    if (std::ferror(f.get())) {
        return errno;
    }
    out = std::move(data);
    return 0;
}

// Tries the candidate places in order and stops at the first file that can be read. An absolute
// name is tried only as it stands. A relative one is looked for in the font directory (fonts
// only), then in the search directories, and last in the directory of the description. Returns
// false only when `may_be_missing` is set; otherwise a miss ends in fail.
bool Context::read_file(const std::string& name, const std::string& path, bool is_font,
                        bool may_be_missing, std::vector<uint8_t>& out) const {
    if (name.empty()) {
        fail(path, "empty file name");
    }
    std::vector<std::string> tries;
    if (name.front() == '/') {
        tries.push_back(name);
    } else {
        if (is_font && !options.font_dir.empty()) {
            tries.push_back(join(options.font_dir, name));
        }
        for (const std::string& d : options.search_dirs) {
            tries.push_back(join(d, name));
        }
        tries.push_back(join(options.base_dir, name));
    }
    // A file that is there but cannot be read says more than the places
    // where it is not.
    int reason = ENOENT;
    for (const std::string& t : tries) {
        const int failed = read_whole_file(t, out);
        if (failed == 0) {
            return true;
        }
        // The first reason other than ENOENT is kept: after ENOENT, EACCES, ENOENT the message
        // speaks of EACCES.
        reason = reason == ENOENT ? failed : reason;
    }
    if (may_be_missing) {
        return false;
    }
    fail(path, "cannot read file \"" + name + "\": " + std::strerror(reason));
}

// ---------------------------------------------------------------------------
// Colours, fonts, keys.

namespace {

// The position in this list is the palette index that gets stored, from black = 0 to white = 15,
// so the order must not change. read_colour also relies on it to tell light colours from dark
// ones.
constexpr std::array<const char*, 16> COLOUR_NAMES = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light_grey",    "dark_grey", "light_blue", "light_green", "light_cyan",
    "light_red", "light_magenta", "yellow",    "white"};

std::optional<uint8_t> colour_index(const std::string& s) {
    for (size_t i = 0; i < COLOUR_NAMES.size(); ++i) {
        if (s == COLOUR_NAMES[i]) {
            return static_cast<uint8_t>(i);
        }
    }
    return std::nullopt;
}

// A palette index by name or number.
uint8_t read_index(const Json& j, const std::string& path) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (auto i = colour_index(s)) {
            return *i;
        }
        // A string starting with 0x is no colour name but a number, so it goes on to read_integer,
        // which also applies the range 0 to 255.
        if (s.rfind("0x", 0) != 0) {
            fail(path, "unknown colour \"" + s + "\"");
        }
    }
    return static_cast<uint8_t>(read_integer(j, path, 0, 255));
}

} // namespace

uir::Colour read_colour(const Json& j, const std::string& path) {
    // The object form sets both halves of the word on its own: colour in the low byte, mono in the
    // high byte. {"colour": "red", "mono": 15} gives 0x0F04.
    if (j.is_object()) {
        JsonObject o(j, path);
        uint8_t colour = read_index(o.require("colour"), o.field_path("colour"));
        uint8_t mono = read_index(o.require("mono"), o.field_path("mono"));
        o.finish();
        return static_cast<uir::Colour>(mono << 8 | colour);
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "none") {
            return common::NO_COLOUR;
        }
        if (auto i = colour_index(s)) {
            // Light colours stay light on a monochrome display and dark ones
            // dark, so that text keeps its contrast there too.
            bool light = *i == 7 || *i >= 9;
            // The mono half is 15 or 0: light_grey (7) becomes 0x0F07 and yellow (14) 0x0F0E,
            // while dark_grey (8) becomes 0x0008 and blue (1) 0x0001.
            return static_cast<uir::Colour>((light ? 0x0F00 : 0x0000) | *i);
        }
        if (s.rfind("0x", 0) != 0) {
            fail(path, "unknown colour \"" + s + "\"");
        }
    }
    // A number is the whole 16-bit word, mono half included. Writing 7 therefore gives 0x0007,
    // which is not the same as "light_grey" with its 0x0F07.
    return static_cast<uir::Colour>(read_integer(j, path, 0, 0xFFFF));
}

uir::Colour colour_field(JsonObject& o, std::string_view key, uir::Colour fallback) {
    const Json* j = o.find(key);
    return j ? read_colour(*j, o.field_path(key)) : fallback;
}

// A font is given by name or by number: 0 is the system font, -1 the current one, and higher
// numbers are font slots. An absent key gives the caller's fallback.
uir::FontNumber font_field(JsonObject& o, std::string_view key, uir::FontNumber fallback) {
    const Json* j = o.find(key);
    if (j == nullptr) {
        return fallback;
    }
    std::string path = o.field_path(key);
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        if (s == "system") {
            return 0;
        }
        if (s == "current") {
            return -1;
        }
        // Starts at 1 because number 0 is already taken by the name "system" above.
        for (int i = 1; i < uir::FONT_SLOT_COUNT; ++i) {
            if (s == uir::FONT_SLOT_NAMES[static_cast<size_t>(i)].display_name) {
                return static_cast<uir::FontNumber>(i);
            }
        }
        fail(path, "unknown font \"" + s + "\"");
    }
    return static_cast<uir::FontNumber>(read_integer(*j, path, -1, 15));
}

uint16_t hot_key_field(JsonObject& o, std::string_view key) {
    const Json* j = o.find(key);
    if (j == nullptr) {
        return 0;
    }
    std::string path = o.field_path(key);
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        // A string of one character is the key itself, never a number: "5" is the key 5, whereas 5
        // without quotes is stored as key code 5. Longer strings fall through to read_integer. The
        // result 0 stands for no hot key, which is why an alt_key_code of 0 is refused.
        if (s.size() == 1) {
            uint16_t code = common::alt_key_code(s[0]);
            if (code == 0) {
                fail(path, "hot key \"" + s + "\" is not a letter or digit");
            }
            return code;
        }
    }
    return static_cast<uint16_t>(read_integer(*j, path, 0, 0xFFFF));
}

uint16_t shortcut_field(JsonObject& o, std::string_view key) {
    const Json* j = o.find(key);
    if (j == nullptr) {
        return 0;
    }
    std::string path = o.field_path(key);
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        // What is stored is the key's index in uir::KEY_NAMES, not a key code. An absent field
        // gives index 0, and a plain number must be an index within the table.
        for (int i = 0; i < uir::KEY_NAME_COUNT; ++i) {
            if (s == uir::KEY_NAMES[static_cast<size_t>(i)].name) {
                return static_cast<uint16_t>(i);
            }
        }
        fail(path, "unknown key name \"" + s + "\"");
    }
    return static_cast<uint16_t>(read_integer(*j, path, 0, uir::KEY_NAME_COUNT - 1));
}

// ---------------------------------------------------------------------------
// Values.

uint16_t data_type_field(JsonObject& o, std::string_view key, uint16_t fallback) {
    // The stored type is the position of the name in this list, so the order has to agree with the
    // uir::VALUE_ constants that read_value switches on.
    return static_cast<uint16_t>(
        o.choice(key, fallback, {"int16", "int32", "double", "string", "float"}));
}

// Reads a value in the form its data type asks for. Integers pass through a double on their way to
// make_value; a double holds each 32-bit integer exactly, so nothing is lost.
uir::Value read_value(const Json& j, const std::string& path, uint16_t data_type) {
    switch (data_type) {
    case uir::VALUE_INT16:
        return uir::make_value(static_cast<double>(read_integer(j, path, -32768, 32767)),
                               data_type);
    case uir::VALUE_INT32:
        return uir::make_value(static_cast<double>(read_integer(j, path, INT32_MIN, INT32_MAX)),
                               data_type);
    case uir::VALUE_FLOAT: {
        double d = read_number(j, path);
        // A double such as 1e39 lies beyond FLT_MAX, about 3.4e38, and could not be held as a
        // finite 32-bit real. Precision may still be lost, which is accepted.
        if (std::fabs(d) > FLT_MAX) {
            fail(path, "value out of the range of a 32-bit real");
        }
        return uir::make_value(d, data_type);
    }
    case uir::VALUE_DOUBLE:
        return uir::make_value(read_number(j, path), data_type);
    // Strings, and any type number not handled above, are read as text.
    default: {
        uir::Value v;
        v.text = uir::make_text(read_text(j, path));
        return v;
    }
    }
}

uir::Value value_field(JsonObject& o, std::string_view key, uint16_t data_type,
                       const uir::Value& fallback) {
    const Json* j = o.find(key);
    return j ? read_value(*j, o.field_path(key), data_type) : fallback;
}

double value_number(const uir::Value& v, uint16_t data_type) {
    return uir::value_as_double(v, data_type);
}

// ---------------------------------------------------------------------------
// Panels.

namespace {

// Colours of the house look: light grey panels, black text.
constexpr uir::Colour LIGHT_GREY = 0x0F07;
// These words have the layout read_colour builds, mono in the high byte and colour in the low one:
// WHITE is 15 on both, BLUE is colour 1 shown dark on a monochrome display.
constexpr uir::Colour BLACK = 0x0000;
constexpr uir::Colour WHITE = 0x0F0F;
constexpr uir::Colour BLUE = 0x0001;

void read_panel(const Json& j, const std::string& path, const Context& ctx, uir::Panel& p) {
    JsonObject o(j, path);
    if (auto t = o.text("title")) {
        p.title = uir::make_text(*t);
    }
    // Must follow the reading of the title: unless told otherwise, a panel has a title bar exactly
    // when it has a title.
    bool title_bar = o.boolean("title_bar", p.title.has_value());
    int frame = o.choice("frame", 1, {"plain", "raised", "none", "triple"});
    // With "accepts input" set, as the loader leaves it.
    p.panel_flags = uir::make_panel_flags(title_bar, frame);

    // -1 centres the panel in that direction, so a panel without "at" is centred both ways.
    p.left = -1;
    p.top = -1;
    if (const Json* at = o.find("at")) {
        std::string at_path = o.field_path("at");
        const Json& a = read_array(*at, at_path, 2, 2);
        // Since -1 is the mark for centring, a negative coordinate cannot be stored as a real
        // position and is refused. The check follows the conversion, so it holds for pixels and
        // units alike.
        auto coordinate = [&](size_t i, bool horizontal) -> int16_t {
            std::string ep = element_path(at_path, i);
            if (a[i].is_string() && a[i].get_ref<const std::string&>() == "centre") {
                return -1;
            }
            int16_t v = horizontal ? ctx.x(a[i], ep) : ctx.y(a[i], ep);
            if (v < 0) {
                fail(ep, "a negative position centres the panel; write \"centre\"");
            }
            return v;
        };
        p.left = coordinate(0, true);
        p.top = coordinate(1, false);
    }
    std::string size_path = o.field_path("size");
    const Json& size = read_array(o.require("size"), size_path, 2, 2);
    p.width = ctx.width(size[0], element_path(size_path, 0));
    p.height = ctx.height(size[1], element_path(size_path, 1));
    if (p.width <= 0 || p.height <= 0) {
        fail(size_path, "a panel needs a positive width and height");
    }

    p.background_colour = colour_field(o, "background_colour", LIGHT_GREY);
    p.frame_colour = colour_field(o, "frame_colour", BLACK);
    p.title_text_colour = colour_field(o, "title_text_colour", WHITE);
    p.title_bar_colour = colour_field(o, "title_bar_colour", BLUE);
    p.title_font = font_field(o, "title_font", 0);
    p.active_control = -1;

    std::string controls_path = o.field_path("controls");
    if (const Json* cs = o.find("controls")) {
        const Json& list = read_array(*cs, controls_path, 0, 0xFFFF);
        // Sized once before the loop, so the reference handed to read_control stays valid, and the
        // panel shows its full number of controls from the first call on. The panel's own fields
        // are also set by then, because read_control gets the panel too.
        p.controls.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            read_control(list[i], element_path(controls_path, i), ctx, i, p, p.controls[i]);
        }
    }
    o.finish();
}

// ---------------------------------------------------------------------------
// Menu bars.

void read_item(const Json& j, const std::string& path, uir::MenuItem& item) {
    JsonObject o(j, path);
    item.text = uir::make_text(o.required_text("text"));
    item.id = static_cast<int16_t>(o.required_integer("id", -32768, 32767));
    bool enabled = o.boolean("enabled", true);
    bool checked = o.boolean("checked", false);
    bool separator = o.boolean("separator", false);
    // An item is enabled unless the description says otherwise, so one with only a text and an id
    // gets ITEM_ENABLED and nothing else.
    item.item_flags =
        static_cast<uint8_t>((enabled ? uir::ITEM_ENABLED : 0) | (checked ? uir::ITEM_CHECKED : 0) |
                             (separator ? uir::ITEM_SEPARATOR : 0));
    item.hot_key = hot_key_field(o, "hot_key");
    item.shortcut = shortcut_field(o, "shortcut");
    o.finish();
}

void read_menu(const Json& j, const std::string& path, uir::Menu& menu) {
    JsonObject o(j, path);
    menu.title = uir::make_text(o.required_text("title"));
    menu.menu_flags = o.boolean("enabled", true) ? uir::MENU_ENABLED : 0;
    menu.hot_key = hot_key_field(o, "hot_key");
    std::string items_path = o.field_path("items");
    const Json* items = o.find("items");
    // "items" may be absent, which leaves the list empty just as an empty array does. The id below
    // depends on that, so the items are read first.
    if (items != nullptr) {
        const Json& list = read_array(*items, items_path, 0, 255);
        menu.items.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            read_item(list[i], element_path(items_path, i), menu.items[i]);
        }
    }
    // A menu without items is itself a command, so it needs its identifier.
    menu.id = static_cast<int16_t>(menu.items.empty() ? o.required_integer("id", -32768, 32767)
                                                      : o.integer("id", 0, -32768, 32767));
    o.finish();
}

void read_menu_bar(const Json& j, const std::string& path, uir::MenuBar& bar) {
    JsonObject o(j, path);
    bar.bar_colour = colour_field(o, "bar_colour", LIGHT_GREY);
    bar.text_colour = colour_field(o, "text_colour", BLACK);
    bar.frame_colour = colour_field(o, "frame_colour", BLACK);
    std::string menus_path = o.field_path("menus");
    // Unlike the items of a menu, the list of menus is required, though it may be empty.
    const Json& list = read_array(o.require("menus"), menus_path, 0, 255);
    bar.menus.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        read_menu(list[i], element_path(menus_path, i), bar.menus[i]);
    }
    o.finish();
}

// ---------------------------------------------------------------------------
// Fonts and display entries.

constexpr std::array<const char*, uir::COLOUR_SCHEME_WORDS> SCHEME_WORDS = {
    "screen",
    "light_edge",
    "dark_edge",
    "word_6",
    "word_8",
    "word_10",
    "popup_title_text",
    "popup_title_bar",
    "popup_frame",
    "popup_background",
    "popup_body",
    "popup_text",
    "popup_label",
    "popup_body_background",
    "popup_button_label",
    "popup_button",
    "popup_graph_title",
    "popup_graph_axis_names",
    "popup_graph_scale",
    "popup_graph_grid",
    "popup_graph_plot_area",
    "popup_graph_background",
    "word_44",
};

void read_scheme(const Json& j, const std::string& path, uir::ColourScheme& scheme) {
    scheme = uir::DEFAULT_COLOUR_SCHEME;
    JsonObject o(j, path);
    // Entry i of SCHEME_WORDS names word i of the scheme, so the two orders are tied together. A
    // word the description leaves out keeps its value from the default scheme set above.
    for (size_t i = 0; i < SCHEME_WORDS.size(); ++i) {
        scheme[i] = colour_field(o, SCHEME_WORDS[i], scheme[i]);
    }
    o.finish();
}

// Font data goes into a block with a u16 size.
bool read_font_data(const Context& ctx, JsonObject& o, std::string_view key,
                    std::vector<uint8_t>& data) {
    std::string path = o.field_path(key);
    std::string name = read_string(o.require(key), path);
    // False comes back only when skip_missing_fonts is on; without it read_file fails by itself.
    // The callers then drop the entry, and the note tells the user which file was left out.
    if (!ctx.read_file(name, path, true, ctx.options.skip_missing_fonts, data)) {
        ctx.notes.push_back(path + ": font file \"" + name + "\" not found, left out");
        return false;
    }
    if (data.empty() || data.size() > 0xFFFF) {
        fail(path, "font file \"" + name + "\" holds " + std::to_string(data.size()) +
                       " bytes; a font must hold 1 to 65535");
    }
    return true;
}

void read_fonts(const Json& j, const std::string& path, const Context& ctx,
                std::vector<uir::FontEntry>& fonts) {
    const Json& list = read_array(j, path, 0, 0x7FFF);
    for (size_t i = 0; i < list.size(); ++i) {
        std::string ep = element_path(path, i);
        JsonObject o(list[i], ep);
        auto slot = static_cast<size_t>(o.required_integer("slot", 0, uir::FONT_SLOT_COUNT - 1));
        std::vector<uint8_t> data;
        bool found = read_font_data(ctx, o, "file", data);
        o.finish();
        // Only a slot that was really filled counts as given. If the first font for a slot was
        // left out because its file was missing, a later entry may still fill that slot.
        if (slot < fonts.size() && fonts[slot].present) {
            fail(o.field_path("slot"), "font slot " + std::to_string(slot) + " given twice");
        }
        if (!found) {
            continue;
        }
        // The slot number is the index, so the list grows to reach it: a lone font for slot 3
        // makes four entries, with 0 to 2 left as constructed. The size test keeps a lower slot
        // given later from shrinking the list.
        if (fonts.size() <= slot) {
            fonts.resize(slot + 1);
        }
        fonts[slot].present = true;
        fonts[slot].font_data = std::move(data);
    }
}

void read_displays(const Json& j, const std::string& path, const Context& ctx,
                   std::vector<uir::DisplayEntry>& displays) {
    const Json& list = read_array(j, path, 0, 0x7FFF);
    for (size_t i = 0; i < list.size(); ++i) {
        std::string ep = element_path(path, i);
        JsonObject o(list[i], ep);
        uir::DisplayEntry d;
        // A display entry is one of two kinds. With "scheme" it holds colours and its key can only
        // be 0; otherwise it holds a system font and its key is at least 1. The keys thus keep the
        // two apart.
        if (o.has("scheme")) {
            d.key = static_cast<uint16_t>(o.integer("key", 0, 0, 0));
            read_scheme(o.require("scheme"), o.field_path("scheme"), d.scheme);
            o.finish();
            displays.push_back(d);
            continue;
        }
        if (o.has("mode")) {
            std::string mp = o.field_path("mode");
            auto id = o.required_integer("mode", 0, 0xFFFF);
            const common::DisplayMode* m = common::find_display_mode(static_cast<int>(id));
            if (m == nullptr) {
                fail(mp, "unknown display mode " + std::to_string(id));
            }
            // A font key below 1 marks a mode without a system font of its own kind in resource
            // files. Letting it through would also collide with key 0 of the colour schemes.
            if (m->font_key < 1) {
                fail(mp, "display mode " + std::to_string(id) +
                             " takes no system font from a resource file");
            }
            if (o.has("key")) {
                fail(o.field_path("key"), "give either \"mode\" or \"key\"");
            }
            d.key = static_cast<uint16_t>(m->font_key);
        } else {
            d.key = static_cast<uint16_t>(o.required_integer("key", 1, 0xFFFF));
        }
        bool found = read_font_data(ctx, o, "font_file", d.font_data);
        o.finish();
        if (found) {
            displays.push_back(std::move(d));
        }
    }
}

void compile_root(const Json& root, const CompileOptions& options, std::vector<std::string>& notes,
                  uir::ResourceFile& file) {
    JsonObject o(root, "");
    file.version = static_cast<uint16_t>(o.integer("version", uir::UIR_MAX_VERSION, 0, 7));

    // The mode, the coordinate choice and the label gap are placeholders here. All three are
    // filled in below before a panel is read, since the panel readers convert their coordinates
    // with them.
    Context ctx{options, {}, true, 0, notes};
    auto mode_id = o.integer("design_mode", common::DEFAULT_DISPLAY_MODE, 0, 0xFFFF);
    const common::DisplayMode* mode = common::find_display_mode(static_cast<int>(mode_id));
    if (mode == nullptr) {
        fail("design_mode", "unknown display mode " + std::to_string(mode_id));
    }
    ctx.mode = *mode;
    ctx.pixels = o.choice("coordinates", 0, {"pixels", "units"}) == 0;
    // Read after the mode and the coordinate choice because its default needs both: the mode's
    // text height when working in pixels, 400 when working in units.
    ctx.label_gap =
        static_cast<int>(o.integer("label_gap", ctx.pixels ? mode->text_height : 400, -1000, 1000));

    if (const Json* f = o.find("fonts")) {
        read_fonts(*f, "fonts", ctx, file.fonts);
    }
    if (const Json* d = o.find("displays")) {
        read_displays(*d, "displays", ctx, file.displays);
    }
    if (const Json* p = o.find("panels")) {
        const Json& list = read_array(*p, "panels", 0, 0x7FFF);
        file.panels.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            read_panel(list[i], element_path("panels", i), ctx, file.panels[i]);
        }
    }
    if (const Json* m = o.find("menu_bars")) {
        const Json& list = read_array(*m, "menu_bars", 0, 0x7FFF);
        file.menu_bars.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            read_menu_bar(list[i], element_path("menu_bars", i), file.menu_bars[i]);
        }
    }
    o.finish();
}

} // namespace

void prepare_for_version(uir::ResourceFile& file) {
    for (uir::Panel& p : file.panels) {
        // Only the low eight bits of the count fit: 300 controls are stored as 44. Newer versions
        // get 0, so a second call after a version change clears an old count.
        p.byte_1 = file.version <= 6 ? static_cast<uint8_t>(p.controls.size() & 0xFF) : 0;
    }
}

CompileResult compile_description(std::string_view json_text, const CompileOptions& options,
                                  uir::ResourceFile& out) {
    CompileResult result;
    try {
        Json root;
        // Parsing has a try block of its own so that a JSON library exception here means bad text.
        // The same exception type thrown later, while the tree is read, is reported as an internal
        // error.
        try {
            root = parse_description(json_text);
        } catch (const Json::exception& e) {
            // A syntax error, or a number beyond what a double holds. The
            // library's message starts with its own tag; the reader needs
            // only the place and the reason.
            std::string what = e.what();
            // Cuts everything up to and including the first "] "; a message without such a tag is
            // kept whole.
            auto tag_end = what.find("] ");
            result.failure = CompileFailure::not_json;
            result.error = "description is not valid JSON: " +
                           (tag_end == std::string::npos ? what : what.substr(tag_end + 2));
            return result;
        }
        uir::ResourceFile file;
        compile_root(root, options, result.notes, file);
        // Needs the version and the final control lists, so it runs after the whole tree has been
        // read.
        prepare_for_version(file);
        out = std::move(file);
        result.ok = true;
    } catch (const DescriptionError& e) {
        result.failure = CompileFailure::bad_description;
        result.error = (e.path.empty() ? "(top level)" : e.path) + ": " + e.message;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so this handler has to stand before the
        // general one to keep its own failure kind.
        result.failure = CompileFailure::out_of_memory;
        result.error = "out of memory";
    } catch (const std::exception& e) {
        // Any other fault of the JSON library or the standard library.
        result.failure = CompileFailure::internal;
        result.error = std::string("internal error: ") + e.what();
    }
    return result;
}

} // namespace uirc
