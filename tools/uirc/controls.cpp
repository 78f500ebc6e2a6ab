// Controls of a panel description: the fields every control shares, then
// one reader per control type that fills the type's body.

#include <array>
#include <cstdint>
#include <string>

#include "tools/uirc/compile_internal.h"

namespace uirc {

namespace {

using uir::Colour;

// Colour values of the house look (see read_colour for the monochrome byte).
constexpr Colour BLACK = 0x0000;
constexpr Colour RED = 0x0004;
constexpr Colour LIGHT_GREY = 0x0F07;
// Palette index 8 counts as dark in read_colour, hence the monochrome byte 0.
constexpr Colour DARK_GREY = 0x0008;
constexpr Colour LIGHT_BLUE = 0x0F09;
constexpr Colour LIGHT_RED = 0x0F0C;
constexpr Colour WHITE = 0x0F0F;

// What a control reader gets besides the control's own object.
struct Site {
    // The members are references to what read_control holds, so a Site can be passed by value but
    // must not outlive that call.
    JsonObject& o;
    const Context& ctx;
    // Its own fields are complete, but its control list is still being filled; the readers here
    // use only its background colour.
    const uir::Panel& panel;
    // The type, position, label and flags are already set when a reader starts; the reader adds
    // the body.
    uir::Control& control;
};

// A pair [a, b] of coordinates.
struct Pair {
    // Both pointers refer to elements of the parsed document, so a Pair is valid only while that
    // document lives.
    const Json* first = nullptr;
    const Json* second = nullptr;
    // Path of the pair as a whole; callers add the element index when they report one of the two
    // values.
    std::string path;
};

// The field is required and must hold exactly two elements. The elements stay unread, because only
// the caller knows whether they are a position or a size.
Pair pair_field(JsonObject& o, std::string_view key) {
    Pair p;
    p.path = o.field_path(key);
    const Json& a = read_array(o.require(key), p.path, 2, 2);
    p.first = &a[0];
    p.second = &a[1];
    return p;
}

// A count that stays within a u8 field.
uint8_t small(JsonObject& o, std::string_view key, int fallback, int lo = 0, int hi = 255) {
    // The cast loses nothing as long as `lo` and `hi` lie within 0 to 255, which is up to the
    // caller.
    return static_cast<uint8_t>(o.integer(key, fallback, lo, hi));
}

// The position in the list is the stored state: off is 0, on is 1, and a missing field means off.
uint8_t state_field(JsonObject& o, std::string_view key) {
    return static_cast<uint8_t>(o.choice(key, 0, {"off", "on"}));
}

// ----- type 1 --------------------------------------------------------------

void read_entry(Site s) {
    // The data type is read first, since it decides which formats exist, how the values are parsed
    // and whether bounds apply.
    uir::EntryBody b;
    b.data_type = data_type_field(s.o, "data_type", uir::VALUE_INT16);
    bool real = b.data_type == uir::VALUE_DOUBLE || b.data_type == uir::VALUE_FLOAT;
    // The same format number means different things for reals and integers: 1 is "exponent" for
    // the former and "hex" for the latter. A text has no format, so the field is not looked up for
    // it.
    if (real) {
        b.format = static_cast<uint8_t>(s.o.choice("format", 0, {"fixed", "exponent"}));
    } else if (b.data_type != uir::VALUE_STRING) {
        b.format = static_cast<uint8_t>(
            s.o.choice("format", 0, {"decimal", "hex", "octal", "unsigned", "char"}));
    }
    b.digits = small(s.o, "digits", real ? 2 : 0);
    b.visible_width = small(s.o, "width", 6, 1);
    // Uses the width just read as its default, so the width must come first: a width of 10 without
    // "max_length" allows 10 characters.
    b.max_length = small(s.o, "max_length", b.visible_width, 1);
    b.field_colour = colour_field(s.o, "field_colour", WHITE);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.value_font = font_field(s.o, "value_font", 0);
    // value_field returns its fallback unchecked, so the fallback has to be of the entry's own
    // data type.
    uir::Value zero = b.data_type == uir::VALUE_STRING ? uir::Value{{}, uir::make_text("")}
                                                       : uir::make_value(0, b.data_type);
    b.default_value = value_field(s.o, "default", b.data_type, zero);
    if (b.data_type != uir::VALUE_STRING) {
        // A missing bound switches that bound off.
        bool has_min = s.o.has("minimum");
        bool has_max = s.o.has("maximum");
        // A missing bound still gets a value of 0, to keep the field defined. The flags below tell
        // such a 0 from one that was given.
        b.minimum = value_field(s.o, "minimum", b.data_type, uir::make_value(0, b.data_type));
        b.maximum = value_field(s.o, "maximum", b.data_type, uir::make_value(0, b.data_type));
        // Bit 0x02 means no minimum and bit 0x04 no maximum; an entry with only "minimum" gets
        // 0x04.
        b.entry_flags |= has_min ? 0 : 0x02;
        b.entry_flags |= has_max ? 0 : 0x04;
        // The comparisons are done in double, which serves the numeric types alike and holds
        // 16-bit and 32-bit integers exactly.
        double lo = value_number(b.minimum, b.data_type);
        double hi = value_number(b.maximum, b.data_type);
        double d = value_number(b.default_value, b.data_type);
        // Equal bounds pass and allow a single value. The order matters only when both bounds were
        // given, as a missing one reads as 0.
        if (has_min && has_max && lo > hi) {
            fail(s.o.field_path("minimum"), "minimum above maximum");
        }
        // The default of 0 is checked like a given one: an entry with "minimum" 5 and no "default"
        // fails here, so it has to name a default within its bounds.
        if ((has_min && d < lo) || (has_max && d > hi)) {
            fail(s.o.field_path("default"), "default value outside minimum..maximum");
        }
    }
    if (b.data_type == uir::VALUE_STRING) {
        b.entry_flags |= 0x06; // a text has no bounds
    }
    // A text of exactly max_length is accepted; the buffer below is one byte longer than that.
    if (b.data_type == uir::VALUE_STRING &&
        uir::text_of(b.default_value.text).size() > b.max_length) {
        fail(s.o.field_path("default"), "default text longer than max_length");
    }
    // These two bits are independent of the bound bits, so they are added for texts and numbers
    // alike.
    b.entry_flags |= s.o.boolean("blank_on_reset", false) ? 0x01 : 0;
    b.entry_flags |= s.o.boolean("may_be_empty", false) ? 0x08 : 0;
    // The loader allocates the text buffer; the compiled model matches it.
    b.text_buffer.assign(size_t{b.max_length} + 1, '\0');
    s.control.body = std::move(b);
}

// ----- type 2 --------------------------------------------------------------

void read_switch(Site s) {
    // The data type comes first because both values are read as that type.
    uir::SwitchBody b;
    b.data_type = data_type_field(s.o, "data_type", uir::VALUE_INT16);
    if (auto t = s.o.text("on_text")) {
        b.on_text = uir::make_text(*t);
    }
    if (auto t = s.o.text("off_text")) {
        b.off_text = uir::make_text(*t);
    }
    // Numbers have natural values for the two states, 1 for on and 0 for off. Texts have none, so
    // both must be given.
    if (b.data_type == uir::VALUE_STRING) {
        b.on_value = read_value(s.o.require("on_value"), s.o.field_path("on_value"), b.data_type);
        b.off_value =
            read_value(s.o.require("off_value"), s.o.field_path("off_value"), b.data_type);
    } else {
        b.on_value = value_field(s.o, "on_value", b.data_type, uir::make_value(1, b.data_type));
        b.off_value = value_field(s.o, "off_value", b.data_type, uir::make_value(0, b.data_type));
    }
    b.default_state = state_field(s.o, "default_state");
    // The current state starts out equal to the default, so the model is consistent before
    // anything has changed it.
    b.state = b.default_state;
    b.body_colour = colour_field(s.o, "body_colour", DARK_GREY);
    b.lever_colour = colour_field(s.o, "lever_colour", LIGHT_GREY);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.text_font = font_field(s.o, "font", 0);
    s.control.body = std::move(b);
}

// ----- types 3 and 4 -------------------------------------------------------

// Items: a text alone (its value is its position, or the text itself for
// VALUE_STRING) or {"text": ..., "value": ...}.
std::vector<uir::Choice> read_items(JsonObject& o, uint16_t data_type) {
    // At least one item is required, which gives default_index_field a range that is not empty.
    // The limit of 255 keeps each index within a u8.
    std::string path = o.field_path("items");
    const Json& list = read_array(o.require("items"), path, 1, 255);
    std::vector<uir::Choice> items(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::string ip = element_path(path, i);
        uir::Choice& c = items[i];
        if (list[i].is_string()) {
            std::string text = read_text(list[i], ip);
            c.text = uir::make_text(text);
            // In ["Low", "High"] the values are 0 and 1 for a numeric type and the texts
            // themselves for VALUE_STRING. The position counts all items, so a bare text after an
            // object item at position 1 still gets 2. Wrapping the position as JSON lets
            // read_value build it like a written number.
            c.value = data_type == uir::VALUE_STRING
                          ? uir::Value{{}, uir::make_text(text)}
                          : read_value(Json(static_cast<int64_t>(i)), ip, data_type);
            continue;
        }
        JsonObject item(list[i], ip);
        c.text = uir::make_text(item.required_text("text"));
        // The object form must give its value; it does not fall back to the position.
        c.value = read_value(item.require("value"), item.field_path("value"), data_type);
        item.finish();
    }
    return items;
}

uint8_t default_index_field(JsonObject& o, size_t item_count) {
    // Has to be called after read_items, whose count sets the upper limit: with 3 items, 0 to 2
    // are allowed. A missing field selects the first item.
    return static_cast<uint8_t>(
        o.integer("default_index", 0, 0, static_cast<int64_t>(item_count) - 1));
}

void read_selector(Site s) {
    uir::SelectorBody b;
    b.data_type = data_type_field(s.o, "data_type", uir::VALUE_INT16);
    b.choices = read_items(s.o, b.data_type);
    b.default_index = default_index_field(s.o, b.choices.size());
    // The selection starts at the default item.
    b.current = b.default_index;
    b.marker_colour = colour_field(s.o, "marker_colour", BLACK);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.font = font_field(s.o, "font", 0);
    s.control.body = std::move(b);
}

void read_ring(Site s) {
    uir::RingBody b;
    b.data_type = data_type_field(s.o, "data_type", uir::VALUE_INT16);
    b.choices = read_items(s.o, b.data_type);
    b.default_index = default_index_field(s.o, b.choices.size());
    b.current = b.default_index;
    // The position in the list is the stored style, so "text" is 0 and "colour" is 1.
    b.ring_style = static_cast<uint8_t>(s.o.choice("style", 0, {"text", "colour"}));
    // Unlike the width of an entry, 0 is allowed here and is the default.
    b.ring_width = small(s.o, "width", 0);
    b.box_colour = colour_field(s.o, "box_colour", WHITE);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.font = font_field(s.o, "font", 0);
    s.control.body = std::move(b);
}

// ----- types 5, 6, 9 -------------------------------------------------------

void read_button(Site s) {
    // The label was read by read_control before this reader was called, so its absence can be
    // tested here. For other controls the label is optional.
    if (!s.control.label) {
        fail(s.o.field_path("label"), "missing required field (a button shows its label)");
    }
    uir::ButtonBody b;
    b.button_width = small(s.o, "width", 0);
    b.button_colour = colour_field(s.o, "button_colour", LIGHT_GREY);
    b.shortcut = shortcut_field(s.o, "shortcut");
    s.control.body = b;
}

void read_led(Site s) {
    uir::LedBody b;
    b.default_state = state_field(s.o, "default_state");
    // An LED, like a switch, begins in its default state.
    b.state = b.default_state;
    b.on_colour = colour_field(s.o, "on_colour", LIGHT_RED);
    b.off_colour = colour_field(s.o, "off_colour", RED);
    s.control.body = b;
}

void read_toggle(Site s) {
    uir::ToggleBody b;
    b.default_state = state_field(s.o, "default_state");
    b.state = b.default_state;
    b.face_colour = colour_field(s.o, "face_colour", LIGHT_GREY);
    b.mark_colour = colour_field(s.o, "mark_colour", BLACK);
    s.control.body = b;
}

// ----- type 7 --------------------------------------------------------------

void read_gauge(Site s) {
    // The bounds are read before the default value, which falls back to the minimum, and before
    // the span, which is their difference.
    uir::GaugeBody b;
    b.data_type = data_type_field(s.o, "data_type", uir::VALUE_DOUBLE);
    // data_type_field accepts "string" for each caller, so a type without arithmetic has to be
    // turned away here.
    if (b.data_type == uir::VALUE_STRING) {
        fail(s.o.field_path("data_type"), "a gauge shows a number, not a text");
    }
    b.minimum = value_field(s.o, "minimum", b.data_type, uir::make_value(0, b.data_type));
    b.maximum = value_field(s.o, "maximum", b.data_type, uir::make_value(100, b.data_type));
    double lo = value_number(b.minimum, b.data_type);
    double hi = value_number(b.maximum, b.data_type);
    // Equal bounds are refused as well, since they would leave a span of 0.
    if (!(hi > lo)) {
        fail(s.o.field_path("maximum"), "maximum must lie above minimum");
    }
    double span = hi - lo;
    // Each bound can fit the type while their distance does not: -20000 and 20000 are both int16,
    // but the span of 40000 exceeds 32767. The span is stored in the gauge's own data type, so it
    // must fit too.
    if ((b.data_type == uir::VALUE_INT16 && span > 32767) ||
        (b.data_type == uir::VALUE_INT32 && span > INT32_MAX) ||
        (b.data_type == uir::VALUE_FLOAT && span > 3.4e38)) {
        fail(s.o.field_path("maximum"), "maximum - minimum does not fit the data type");
    }
    b.span = uir::make_value(span, b.data_type);
    b.default_value = value_field(s.o, "default", b.data_type, b.minimum);
    b.digits = small(s.o, "digits", 0);
    b.display_width = small(s.o, "display_width", 6);
    bool digital = s.o.boolean("digital", true);
    bool labels = s.o.boolean("scale_labels", true);
    // Bit 0x01 is the digital readout and bit 0x02 the scale labels; with neither field given,
    // both are on and the flags are 0x03.
    b.gauge_flags = static_cast<uint8_t>((digital ? 0x01 : 0) | (labels ? 0x02 : 0));
    Pair bar = pair_field(s.o, "bar_size");
    // The bar is a size, so it is converted over the full width and usable height, not with the
    // position methods.
    b.bar_width = s.ctx.width(*bar.first, element_path(bar.path, 0));
    b.bar_height = s.ctx.height(*bar.second, element_path(bar.path, 1));
    // The check stands after the conversion and so covers pixels and file units alike.
    if (b.bar_width <= 0 || b.bar_height <= 0) {
        fail(bar.path, "a gauge needs a positive bar width and height");
    }
    b.fill_colour = colour_field(s.o, "fill_colour", LIGHT_BLUE);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.empty_colour = colour_field(s.o, "empty_colour", WHITE);
    b.font = font_field(s.o, "font", 0);
    if (auto t = s.o.text("bottom_label")) {
        b.bottom_label = uir::make_text(*t);
    }
    if (auto t = s.o.text("top_label")) {
        b.top_label = uir::make_text(*t);
    }
    s.control.body = std::move(b);
}

// ----- type 8 --------------------------------------------------------------

void read_text_message(Site s) {
    // Besides its text and colours, a message packs three settings into one flag byte.
    uir::TextBody b;
    b.message = uir::make_text(s.o.required_text("message"));
    bool framed = s.o.boolean("framed", false);
    bool transparent = s.o.boolean("transparent", false);
    int align = s.o.choice("align", 0, {"left", "centre", "right"});
    // The alignment sits from bit 4 upwards, clear of the two single bits: a framed, centred
    // message gives 0x02 + 0x10 = 0x12, and "right" alone gives 0x20.
    b.text_flags =
        static_cast<uint8_t>((framed ? 0x02 : 0) | (transparent ? 0x04 : 0) | align << 4);
    b.text_width = small(s.o, "width", 0);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.font = font_field(s.o, "font", 0);
    // By default the text stands on the panel's own colour. This relies on read_panel setting that
    // colour before it reads the controls.
    b.background_colour = colour_field(s.o, "background_colour", s.panel.background_colour);
    s.control.body = std::move(b);
}

// ----- type 10 -------------------------------------------------------------

void read_list(Site s) {
    // The lines are collected first, because their number is both the default and the lower limit
    // of the capacity.
    uir::ListBody b;
    std::vector<uir::FileString> lines;
    if (const Json* l = s.o.find("lines")) {
        std::string path = s.o.field_path("lines");
        const Json& list = read_array(*l, path, 0, 0xFFFF);
        for (size_t i = 0; i < list.size(); ++i) {
            lines.push_back(uir::make_text(read_text(list[i], element_path(path, i))));
        }
    }
    b.line_count = static_cast<uint16_t>(lines.size());
    // A capacity below the number of lines is refused, so the resize below can only add lines and
    // never drops one.
    b.line_capacity =
        static_cast<uint16_t>(s.o.integer("capacity", b.line_count, b.line_count, 0xFFFF));
    // Fills up to the capacity with empty entries: 3 lines with a capacity of 10 leave 7 of them
    // after the given ones, while line_count stays 3.
    lines.resize(b.line_capacity);
    b.lines = std::move(lines);
    b.visible_rows = small(s.o, "rows", 5, 1);
    b.visible_columns = small(s.o, "columns", 20, 1);
    b.frame_colour = colour_field(s.o, "frame_colour", BLACK);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.font = font_field(s.o, "font", 0);
    s.control.body = std::move(b);
}

// ----- type 11 -------------------------------------------------------------

uint16_t le16(const std::vector<uint8_t>& d, size_t at) {
    // Low byte first: the bytes 0x7F 0x02 give 0x027F, which is 639. The caller must make sure
    // that `at` + 1 lies inside the data.
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// Loads the picture and takes its size from the header. The bytes go into the body unchanged; only
// the header fields are looked at.
void read_picture(Site s) {
    uir::PictureBody b;
    std::string path = s.o.field_path("file");
    std::string name = read_string(s.o.require("file"), path);
    // With may_be_missing false, read_file either fills the data or fails, so its result needs no
    // test.
    s.ctx.read_file(name, path, false, false, b.image_data);
    const std::vector<uint8_t>& d = b.image_data;
    // The toolkit draws only PCX pictures with this header; refuse anything
    // else now rather than show an error on every drawing.
    if (d.size() < 128 || d[0] != 10 || d[2] != 1) {
        fail(path, "\"" + name + "\" is not a PCX picture (manufacturer 10, encoding 1)");
    }
    // The PCX header stores the first and last column and row, both included, hence the + 1:
    // columns 0 to 639 are 640 wide. The length test above has to come first, since these offsets
    // are read without a check.
    int width = le16(d, 8) - le16(d, 4) + 1;
    int height = le16(d, 10) - le16(d, 6) + 1;
    // le16 values are subtracted as int, so a last column before the first gives zero or less
    // instead of wrapping round. The upper limit is what the s16 size fields hold.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        fail(path, "\"" + name + "\" has an invalid picture size");
    }
    if (d.size() > UINT32_MAX) {
        fail(path, "\"" + name + "\" is too long");
    }
    b.image_width = static_cast<int16_t>(width);
    b.image_height = static_cast<int16_t>(height);
    b.image_length = static_cast<uint32_t>(d.size());
    s.control.body = std::move(b);
}

// ----- type 12 -------------------------------------------------------------

void read_text_box(Site s) {
    // The description sets only the look of a text box; rows and columns must be at least 1.
    uir::TextBoxBody b;
    b.rows = small(s.o, "rows", 5, 1);
    b.columns = small(s.o, "columns", 30, 1);
    b.box_colour = colour_field(s.o, "box_colour", WHITE);
    b.text_colour = colour_field(s.o, "text_colour", BLACK);
    b.font = font_field(s.o, "font", 0);
    s.control.body = std::move(b);
}

// ----- type 13 -------------------------------------------------------------

void read_decoration(Site s) {
    // The decoration's size lives in the label fields, which the loader
    // converts as positions.
    Pair size = pair_field(s.o, "size");
    // Converted over the screen width minus 1, unlike the sizes of gauges and graphs. read_control
    // leaves the label fields of a decoration alone, so these values are not overwritten.
    s.control.label_left = s.ctx.x(*size.first, element_path(size.path, 0));
    s.control.label_top = s.ctx.y(*size.second, element_path(size.path, 1));
    if (s.control.label_left <= 0 || s.control.label_top <= 0) {
        fail(size.path, "a decoration needs a positive width and height");
    }
}

// ----- types 14 and 15 -----------------------------------------------------

void read_axis(JsonObject& parent, std::string_view key, uir::AxisRecord& a) {
    // Both axes of a graph go through here, each from its own object inside the graph, so messages
    // name the axis they are about.
    JsonObject o = parent.object(key);
    if (auto t = o.text("name")) {
        a.axis_name = uir::make_text(*t);
    }
    // Without bounds an axis runs from 0 to 10.
    a.axis_minimum =
        o.has("minimum") ? read_number(*o.find("minimum"), o.field_path("minimum")) : 0.0;
    a.axis_maximum =
        o.has("maximum") ? read_number(*o.find("maximum"), o.field_path("maximum")) : 10.0;
    bool logarithmic = o.boolean("logarithmic", false);
    // The defaults take part in this check: a minimum of 20 without a "maximum" is compared with
    // 10 and fails. Written as a negation, it refuses equal bounds too.
    if (!(a.axis_maximum > a.axis_minimum)) {
        fail(o.field_path("maximum"), "maximum must lie above minimum");
    }
    // The default minimum of 0 does not pass, so a logarithmic axis has to state its own.
    if (logarithmic && a.axis_minimum <= 0) {
        fail(o.field_path("minimum"), "a logarithmic axis needs a positive minimum");
    }
    a.axis_divisions = static_cast<int16_t>(o.integer("divisions", 10, 1, 100));
    a.axis_digits = static_cast<int16_t>(o.integer("digits", 0, 0, 15));
    a.axis_exponent = static_cast<int16_t>(o.integer("exponent", 0, -300, 300));
    // Bits 6 and 11 are the toolkit's run-time marks and stay clear.
    uint16_t f = 0;
    // Collects the flag word bit by bit; grid and scale numbers are on unless switched off, the
    // other switches are off unless asked for.
    f |= o.boolean("grid", true) ? uir::AXIS_GRID : 0;
    f |= o.boolean("scale", true) ? uir::AXIS_SCALE_NUMBERS : 0;
    f |= o.boolean("autoscale", false) ? uir::AXIS_AUTOSCALE : 0;
    f |= logarithmic ? uir::AXIS_LOG : 0;
    f |= o.boolean("exponent_form", false) ? uir::AXIS_EXPONENT_FORM : 0;
    f |= o.boolean("auto_divisions", false) ? uir::AXIS_AUTO_DIVISIONS : 0;
    // The step is a small number within the flag word, not a single bit. Its limit of 15 keeps it
    // within four bits, so that it does not run into the flags above.
    f |= static_cast<uint16_t>(o.integer("scale_step", 1, 1, 15) << uir::AXIS_LABEL_STEP_SHIFT);
    f |= o.boolean("minor_ticks", false) ? uir::AXIS_MINOR_TICKS : 0;
    f |= o.boolean("auto_digits", false) ? uir::AXIS_AUTO_DIGITS : 0;
    a.axis_flags = f;
    o.finish();
}

void read_cursor(const Json& j, const std::string& path, uir::CursorRecord& c) {
    JsonObject o(j, path);
    // For the mode and the crosshair the position in the list is the stored number, so new names
    // may only be added at the end.
    c.cursor_mode = static_cast<int16_t>(o.choice("mode", 0, {"free", "snapped"}));
    c.point_style = static_cast<int16_t>(o.integer("point_style", 4, 0, 11));
    c.crosshair_style = static_cast<int16_t>(
        o.choice("crosshair", 0, {"full", "vertical", "horizontal", "none", "short"}));
    c.cursor_colour = colour_field(o, "colour", WHITE);
    o.finish();
}

// `points` is the chart's point count, which read_graph must have read before it comes to the
// traces.
void read_trace(const Json& j, const std::string& path, uint16_t points, uir::TraceRecord& t) {
    JsonObject o(j, path);
    // Palette index 10, light_green, with a light monochrome byte.
    t.trace_colour = colour_field(o, "colour", 0x0F0A);
    int style = o.choice("style", 0, {"line", "line_points", "points", "thick"});
    // The stored values do not simply count up: "thick" is 5, not 3. The table translates the list
    // position, and its order must match the names above it.
    static constexpr std::array<uint8_t, 4> STYLE_BITS = {0, 1, 2, 5};
    t.trace_style = static_cast<uint8_t>(STYLE_BITS[static_cast<size_t>(style)] |
                                         (o.boolean("hidden", false) ? uir::TRACE_HIDDEN : 0));
    t.trace_point_style = static_cast<uint8_t>(o.integer("point_style", 4, 0, 11));
    t.history.assign(points, 0); // what the loader allocates
    o.finish();
}

void read_graph(Site s) {
    // Reads both graphs and strip charts. They share all fields up to the cursors, and the control
    // type, set before this call, decides whether the chart record is added.
    uir::GraphBody b;
    if (auto t = s.o.text("title")) {
        b.graph_title = uir::make_text(*t);
    }
    Pair size = pair_field(s.o, "size");
    b.plot_width = s.ctx.width(*size.first, element_path(size.path, 0));
    b.plot_height = s.ctx.height(*size.second, element_path(size.path, 1));
    if (b.plot_width <= 0 || b.plot_height <= 0) {
        fail(size.path, "a graph needs a positive width and height");
    }
    b.title_font = font_field(s.o, "title_font", 0);
    b.axis_name_font = font_field(s.o, "axis_name_font", 0);
    b.scale_font = font_field(s.o, "scale_font", 0);
    b.title_colour = colour_field(s.o, "title_colour", BLACK);
    b.grid_colour = colour_field(s.o, "grid_colour", DARK_GREY);
    b.axis_name_colour = colour_field(s.o, "axis_name_colour", BLACK);
    b.scale_colour = colour_field(s.o, "scale_colour", BLACK);
    b.plot_area_colour = colour_field(s.o, "plot_area_colour", BLACK);
    // The area around the plot blends into the panel by default, again using the colour read_panel
    // has already set.
    b.background_colour = colour_field(s.o, "background_colour", s.panel.background_colour);
    read_axis(s.o, "x_axis", b.x_axis);
    read_axis(s.o, "y_axis", b.y_axis);

    uint16_t f = 0;
    f |= s.o.boolean("own_copy", true) ? uir::GRAPH_OWN_COPY : 0;
    // Maps the list position to the frame number, which is then shifted to its place in the flag
    // word.
    static constexpr std::array<uint16_t, 3> FRAMES = {0, 1, 2};
    f |= static_cast<uint16_t>(
        FRAMES[static_cast<size_t>(s.o.choice("frame", 0, {"raised", "flat", "sunken"}))]
        << uir::GRAPH_FRAME_SHIFT);
    f |= s.o.boolean("plot_area_only", false) ? uir::GRAPH_PLOT_AREA_ONLY : 0;
    b.graph_flags = f;

    if (const Json* cs = s.o.find("cursors")) {
        std::string path = s.o.field_path("cursors");
        // The limit is the size of the fixed cursor array, so the loop below cannot index past its
        // end.
        const Json& list = read_array(*cs, path, 0, b.cursors.size());
        for (size_t i = 0; i < list.size(); ++i) {
            read_cursor(list[i], element_path(path, i), b.cursors[i]);
        }
        b.cursor_count = static_cast<uint8_t>(list.size());
    }
    // Cursors are numbered from 1, as the toolkit's cursor operations count
    // them; the file keeps the index from 0.
    if (b.cursor_count > 0) {
        // Choosing cursor 2 stores 1. The upper limit is the number of cursors given, so the index
        // always refers to one of them; without cursors the field is not looked up.
        b.active_cursor =
            static_cast<uint8_t>(s.o.integer("active_cursor", 1, 1, b.cursor_count) - 1);
    }

    if (s.control.type == uir::CONTROL_STRIP_CHART) {
        uir::StripChartRecord chart;
        chart.chart_flags = uir::STRIP_CHART_EMPTY; // holds no points until the first is added
        // Read before the traces, because each trace gets a history of this length.
        chart.points = static_cast<uint16_t>(s.o.integer("points", 100, 2, 0x7FFF));
        std::string path = s.o.field_path("traces");
        // A strip chart needs at least one trace, whereas the cursors of a graph are optional.
        const Json& list = read_array(s.o.require("traces"), path, 1, 0xFFFF);
        chart.traces.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            read_trace(list[i], element_path(path, i), chart.points, chart.traces[i]);
        }
        b.strip_chart = std::move(chart);
    }
    s.control.body = std::move(b);
}

// ----- the type table ------------------------------------------------------

struct TypeInfo {
    // The word a description writes in "type"; it is matched exactly.
    const char* name;
    int16_t type;
    // Used as a position in the list of mode names in read_control, so that list has to follow the
    // order of the uir::MODE_ constants.
    int default_mode;
    // Called once the shared fields are set; it takes the remaining fields from the same JSON
    // object.
    void (*read)(Site);
};

// Adding a control type means a reader and a row here. "graph" and "strip_chart" share a reader
// and differ in type and default mode. Rows are found by name, so their order does not matter.
constexpr std::array<TypeInfo, 15> TYPES = {{
    {"entry", uir::CONTROL_ENTRY, uir::MODE_EVENT, read_entry},
    {"switch", uir::CONTROL_SWITCH, uir::MODE_EVENT, read_switch},
    {"selector", uir::CONTROL_SELECTOR, uir::MODE_EVENT, read_selector},
    {"ring", uir::CONTROL_RING, uir::MODE_EVENT, read_ring},
    {"button", uir::CONTROL_BUTTON, uir::MODE_EVENT, read_button},
    {"led", uir::CONTROL_LED, uir::MODE_INDICATOR, read_led},
    {"gauge", uir::CONTROL_GAUGE, uir::MODE_INDICATOR, read_gauge},
    {"text", uir::CONTROL_TEXT, uir::MODE_NORMAL, read_text_message},
    {"toggle", uir::CONTROL_TOGGLE, uir::MODE_EVENT, read_toggle},
    {"list", uir::CONTROL_LIST, uir::MODE_EVENT, read_list},
    {"picture", uir::CONTROL_PICTURE, uir::MODE_NORMAL, read_picture},
    {"text_box", uir::CONTROL_TEXT_BOX, uir::MODE_INDICATOR, read_text_box},
    {"decoration", uir::CONTROL_DECORATION, uir::MODE_NORMAL, read_decoration},
    {"graph", uir::CONTROL_GRAPH, uir::MODE_EVENT, read_graph},
    {"strip_chart", uir::CONTROL_STRIP_CHART, uir::MODE_INDICATOR, read_graph},
}};

} // namespace

// Looks up the type, fills the fields shared by the controls and then lets the type's reader add
// the body. The caller passes the control's position as `index`, and the panel with its own fields
// already set.
void read_control(const Json& j, const std::string& path, const Context& ctx, size_t index,
                  const uir::Panel& panel, uir::Control& c) {
    JsonObject o(j, path);
    std::string type_path = o.field_path("type");
    const std::string& type_name = read_string(o.require("type"), type_path);
    const TypeInfo* info = nullptr;
    for (const TypeInfo& t : TYPES) {
        if (type_name == t.name) {
            info = &t;
        }
    }
    if (info == nullptr) {
        fail(type_path, "unknown control type \"" + type_name + "\"");
    }
    // Has to be set before the reader runs, since read_graph tests it to tell a strip chart from a
    // graph.
    c.type = info->type;

    // Events report control_id and the toolkit addresses controls by
    // position, so the two are kept equal; "id" only states it.
    auto id = o.integer("id", static_cast<int64_t>(index), 0, 32767);
    if (static_cast<size_t>(id) != index) {
        fail(o.field_path("id"), "identifier " + std::to_string(id) +
                                     " does not match the control's position " +
                                     std::to_string(index));
    }
    c.control_id = static_cast<int16_t>(index);

    Pair at = pair_field(o, "at");
    c.left = ctx.x(*at.first, element_path(at.path, 0));
    c.top = ctx.y(*at.second, element_path(at.path, 1));

    // A decoration keeps its size in the label fields, so no label is read for it and nothing is
    // stored there at this point.
    if (c.type != uir::CONTROL_DECORATION) {
        if (auto t = o.text("label")) {
            c.label = uir::make_text(*t);
        }
        // The label position is set even when there is no label text. An explicit "label_at" wins
        // over both defaults below.
        if (const Json* la = o.find("label_at")) {
            std::string lp = o.field_path("label_at");
            const Json& a = read_array(*la, lp, 2, 2);
            c.label_left = ctx.x(a[0], element_path(lp, 0));
            c.label_top = ctx.y(a[1], element_path(lp, 1));
        } else if (c.type == uir::CONTROL_BUTTON) {
            // A button is drawn around its label.
            c.label_left = c.left;
            c.label_top = c.top;
        } else {
            // Above the control, by the label gap.
            int64_t lx = read_integer(*at.first, at.path, -32768, 32767);
            // The gap is subtracted from the number as written, before conversion, because it is
            // in the same measure: in pixels, a top of 100 with a gap of 16 puts the label at 84.
            // Subtracting it from c.top would mix pixels with file units.
            int64_t ly = read_integer(*at.second, at.path, -32768, 32767) - ctx.label_gap;
            // Wrapping the result as JSON sends it through the same conversion and range check as
            // a written coordinate. Errors name "at", the field the position comes from.
            c.label_left = ctx.x(Json(lx), at.path);
            c.label_top = ctx.y(Json(ly), at.path);
        }
        c.label_font = font_field(o, "label_font", 0);
        c.label_colour = colour_field(o, "label_colour", BLACK);
    }

    // A missing mode takes the default of the control's type, so a button reports events while an
    // LED is an indicator.
    int mode =
        o.choice("mode", info->default_mode, {"normal", "indicator", "event", "checked_event"});
    bool enabled = o.boolean("enabled", true);
    bool hidden = o.boolean("hidden", false);
    bool boxed = o.boolean("label_boxed", false);
    c.control_flags = uir::make_control_flags(enabled, mode, boxed, hidden);

    // Runs after the shared fields, because read_button needs the label to be there. finish must
    // wait for it, as the reader still looks up fields in the same object.
    info->read(Site{o, ctx, panel, c});
    o.finish();
}

} // namespace uirc
