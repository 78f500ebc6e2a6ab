/*
 * Converts between the fixed-size records of the resource format and the model's structs, field by
 * field at fixed byte offsets. The decode and encode functions come in pairs over the same layout,
 * so a change to one needs the same change in the other. Texts and arrays behind a record are left
 * to ObjectReader. Bytes that belong to no field are ignored on decoding, and on encoding they
 * keep what the caller's buffer held. Control bodies are chosen by type and dispatched through
 * std::visit.
 */
#include "uir/records.h"

#include <cstring>
#include <type_traits>

#include "uir/byte_io.h"

namespace uir::records {

using namespace uir::bytes; // NOLINT: field helpers only

namespace {

// Full size and file sizes per version of each body type (index = type).
struct BodySizes {
    size_t full;
    size_t older;   // bytes in files before `since`
    uint16_t since; // first version that holds the full size
};
// A size entered here has to fit MAX_BODY_SIZE, the buffer that ObjectReader::control reads into.
// Where since is 0, all versions pass the test and get the full size. A text body is 10 bytes in
// version 6 and 12 in version 7.
constexpr BodySizes BODY_SIZES[16] = {
    {0, 0, 0},                 // (no type 0)
    {54, 50, 4},               // entry
    {62, 62, 0},               // switch
    {26, 26, 0},               // selector
    {42, 42, 0},               // ring
    {10, 10, 0},               // button
    {8, 8, 0},                 // led
    {86, 84, 6},               // gauge
    {12, 10, 7},               // text
    {8, 8, 0},                 // toggle
    {78, 74, 4},               // list
    {16, 16, 0},               // picture
    {24, 24, 0},               // text box
    {0, 0, 0},                 // decoration
    {GRAPH_BODY_SIZE, 172, 5}, // graph
    {GRAPH_BODY_SIZE, 172, 5}, // strip chart
};

bool has_body(int16_t type) {
    // The type comes from the file as a signed number, so this range test keeps BODY_SIZES from
    // being indexed with -1 or 16.
    return type >= 1 && type <= 15 && type != CONTROL_DECORATION;
}

void get_value(const uint8_t* p, size_t at, Value& v) {
    // The 8 bytes are kept raw; what they mean depends on the control's data_type, which is not
    // looked at here. memcpy also copes with offsets such as 22, which need not be aligned for a
    // number.
    std::memcpy(v.raw.data(), p + at, 8);
}
void put_value(uint8_t* p, size_t at, const Value& v) {
    std::memcpy(p + at, v.raw.data(), 8);
}

// Value fields that hold a text pointer for VALUE_STRING: not kept.
void get_value_or_pointer(const uint8_t* p, size_t at, uint16_t data_type, Value& v) {
    // A pointer saved in a file means nothing in this process, so it is cleared, and additions()
    // reads the text later. data_type must be decoded before this call, which is why the entry and
    // switch decoders read it first.
    if (data_type == VALUE_STRING) {
        v.raw = {};
    } else {
        get_value(p, at, v);
    }
}
void put_value_or_pointer(uint8_t* p, size_t at, uint16_t data_type, const Value& v) {
    // For a string the 8 bytes are not written, so a zeroed buffer is needed if they are to be
    // zero in the output.
    if (data_type != VALUE_STRING) {
        put_value(p, at, v);
    }
}

// The number of bytes is the length of the model's array, so resizing that array changes how much
// of the record is copied.
template <size_t N> void get_array(const uint8_t* p, size_t at, std::array<uint8_t, N>& a) {
    std::memcpy(a.data(), p + at, N);
}
template <size_t N> void put_array(uint8_t* p, size_t at, const std::array<uint8_t, N>& a) {
    std::memcpy(p + at, a.data(), N);
}

void decode_axis(const uint8_t* p, size_t at, AxisRecord& a) {
    a.axis_flags = get_u16(p, at + 0);
    a.axis_divisions = get_s16(p, at + 2);
    a.axis_digits = get_s16(p, at + 4);
    a.axis_exponent = get_s16(p, at + 6);
    // Bytes 8 to 15 of an axis are passed over. The last field ends at 32, so the x axis at 44
    // covers bytes 44 to 75 and the y axis at 104 covers 104 to 135.
    a.axis_minimum = get_f64(p, at + 16);
    a.axis_maximum = get_f64(p, at + 24);
}
void encode_axis(const AxisRecord& a, uint8_t* p, size_t at) {
    put_u16(p, at + 0, a.axis_flags);
    put_s16(p, at + 2, a.axis_divisions);
    put_s16(p, at + 4, a.axis_digits);
    put_s16(p, at + 6, a.axis_exponent);
    put_f64(p, at + 16, a.axis_minimum);
    put_f64(p, at + 24, a.axis_maximum);
}

void decode_cursor(const uint8_t* p, size_t at, CursorRecord& c) {
    c.cursor_mode = get_s16(p, at + 0);
    c.point_style = get_s16(p, at + 2);
    c.crosshair_style = get_s16(p, at + 4);
    // Bytes 6 to 25, between the styles and the colour, are not kept in the model.
    c.cursor_colour = get_u16(p, at + 26);
}
void encode_cursor(const CursorRecord& c, uint8_t* p, size_t at) {
    put_s16(p, at + 0, c.cursor_mode);
    put_s16(p, at + 2, c.point_style);
    put_s16(p, at + 4, c.crosshair_style);
    put_u16(p, at + 26, c.cursor_colour);
}

constexpr size_t CURSOR_RECORD_SIZE = 34;
// Cursor i starts at 176 + 34 * i, so cursor 1 is at 210 and its colour at 236. The image must
// reach past the last cursor of the array, since all of them are decoded whatever cursor_count
// says.
constexpr size_t CURSORS_AT = 176;

// --- per-type body codecs ---------------------------------------------------

void decode(const uint8_t* p, EntryBody& b) {
    b.data_type = get_u16(p, 0);
    b.format = get_u8(p, 2);
    b.digits = get_u8(p, 3);
    b.visible_width = get_u8(p, 4);
    b.max_length = get_u8(p, 5);
    b.field_colour = get_u16(p, 6);
    b.text_colour = get_u16(p, 8);
    b.value_font = get_s16(p, 10);
    get_value_or_pointer(p, 24, b.data_type, b.default_value);
    get_value(p, 32, b.minimum);
    get_value(p, 40, b.maximum);
    b.entry_flags = get_u8(p, 48);
    // Byte 49 is the last one of the 50-byte record used before version 4, so both record lengths
    // supply every field read here.
    b.byte_49 = get_u8(p, 49);
}
// Leaves bytes 12 to 23 and 50 to 53 of the record untouched, as the model has no field for them.
void encode(const EntryBody& b, uint8_t* p) {
    put_u16(p, 0, b.data_type);
    put_u8(p, 2, b.format);
    put_u8(p, 3, b.digits);
    put_u8(p, 4, b.visible_width);
    put_u8(p, 5, b.max_length);
    put_u16(p, 6, b.field_colour);
    put_u16(p, 8, b.text_colour);
    put_s16(p, 10, b.value_font);
    put_value_or_pointer(p, 24, b.data_type, b.default_value);
    put_value(p, 32, b.minimum);
    put_value(p, 40, b.maximum);
    put_u8(p, 48, b.entry_flags);
    put_u8(p, 49, b.byte_49);
}

void decode(const uint8_t* p, SwitchBody& b) {
    b.data_type = get_u16(p, 0);
    b.byte_2 = get_u8(p, 2);
    b.state = get_u8(p, 3);
    b.default_state = get_u8(p, 5);
    b.body_colour = get_u16(p, 6);
    b.lever_colour = get_u16(p, 8);
    b.text_colour = get_u16(p, 10);
    b.text_font = get_s16(p, 12);
    // One data_type governs both values: either both are copied raw, or both are cleared and get
    // their texts later.
    get_value_or_pointer(p, 22, b.data_type, b.on_value);
    get_value_or_pointer(p, 30, b.data_type, b.off_value);
}
void encode(const SwitchBody& b, uint8_t* p) {
    put_u16(p, 0, b.data_type);
    put_u8(p, 2, b.byte_2);
    put_u8(p, 3, b.state);
    put_u8(p, 5, b.default_state);
    put_u16(p, 6, b.body_colour);
    put_u16(p, 8, b.lever_colour);
    put_u16(p, 10, b.text_colour);
    put_s16(p, 12, b.text_font);
    put_value_or_pointer(p, 22, b.data_type, b.on_value);
    put_value_or_pointer(p, 30, b.data_type, b.off_value);
}

// The number of choices is not decoded into the struct. ObjectReader takes it from the raw image,
// and after loading choices.size() is the count.
void decode(const uint8_t* p, SelectorBody& b) {
    b.data_type = get_u16(p, 0);
    b.byte_2 = get_u8(p, 2);
    b.current = get_u8(p, 3);
    b.default_index = get_u8(p, 5);
    b.byte_6 = get_u8(p, 6);
    b.marker_colour = get_u16(p, 8);
    b.text_colour = get_u16(p, 10);
    b.font = get_s16(p, 12);
}
void encode(const SelectorBody& b, uint8_t* p) {
    put_u16(p, 0, b.data_type);
    put_u8(p, 2, b.byte_2);
    put_u8(p, 3, b.current);
    put_u8(p, 5, b.default_index);
    put_u8(p, 6, b.byte_6);
    // The field is one byte, so the list must hold at most 255 choices; 256 would be written as 0.
    put_u8(p, CHOICE_COUNT_OFFSET, static_cast<uint8_t>(b.choices.size()));
    put_u16(p, 8, b.marker_colour);
    put_u16(p, 10, b.text_colour);
    put_s16(p, 12, b.font);
}

// Shares the selector's layout, which lets the reader handle the choices of both with one
// function. Bytes 2, 6 and 8 go to members with other names.
void decode(const uint8_t* p, RingBody& b) {
    b.data_type = get_u16(p, 0);
    b.ring_style = get_u8(p, 2);
    b.current = get_u8(p, 3);
    b.default_index = get_u8(p, 5);
    b.ring_width = get_u8(p, 6);
    b.box_colour = get_u16(p, 8);
    b.text_colour = get_u16(p, 10);
    b.font = get_s16(p, 12);
}
void encode(const RingBody& b, uint8_t* p) {
    put_u16(p, 0, b.data_type);
    put_u8(p, 2, b.ring_style);
    put_u8(p, 3, b.current);
    put_u8(p, 5, b.default_index);
    put_u8(p, 6, b.ring_width);
    put_u8(p, CHOICE_COUNT_OFFSET, static_cast<uint8_t>(b.choices.size()));
    put_u16(p, 8, b.box_colour);
    put_u16(p, 10, b.text_colour);
    put_s16(p, 12, b.font);
}

// The fields cover all 10 bytes of the record, so nothing of a button is lost between decoding and
// encoding.
void decode(const uint8_t* p, ButtonBody& b) {
    b.byte_0 = get_u8(p, 0);
    b.button_width = get_u8(p, 1);
    b.button_colour = get_u16(p, 2);
    b.bytes_4 = get_u16(p, 4);
    b.shortcut = get_u16(p, 6);
    b.bytes_8 = get_u16(p, 8);
}
void encode(const ButtonBody& b, uint8_t* p) {
    put_u8(p, 0, b.byte_0);
    put_u8(p, 1, b.button_width);
    put_u16(p, 2, b.button_colour);
    put_u16(p, 4, b.bytes_4);
    put_u16(p, 6, b.shortcut);
    put_u16(p, 8, b.bytes_8);
}

// Byte 1 is the one byte of the 8 that the model does not keep.
void decode(const uint8_t* p, LedBody& b) {
    b.state = get_u8(p, 0);
    b.default_state = get_u8(p, 2);
    b.byte_3 = get_u8(p, 3);
    b.on_colour = get_u16(p, 4);
    b.off_colour = get_u16(p, 6);
}
void encode(const LedBody& b, uint8_t* p) {
    put_u8(p, 0, b.state);
    put_u8(p, 2, b.default_state);
    put_u8(p, 3, b.byte_3);
    put_u16(p, 4, b.on_colour);
    put_u16(p, 6, b.off_colour);
}

void decode(const uint8_t* p, GaugeBody& b) {
    b.data_type = get_u16(p, 0);
    b.gauge_flags = get_u8(p, 2);
    b.digits = get_u8(p, 3);
    b.display_width = get_u8(p, 4);
    b.byte_5 = get_u8(p, 5);
    b.bar_height = get_s16(p, 6);
    b.fill_colour = get_u16(p, 8);
    b.text_colour = get_u16(p, 10);
    b.empty_colour = get_u16(p, 12);
    b.font = get_s16(p, 14);
    // The values are copied raw with no case for strings. Bytes 52 to 59, between span and
    // default_value, are passed over.
    get_value(p, 28, b.minimum);
    get_value(p, 36, b.maximum);
    get_value(p, 44, b.span);
    get_value(p, 60, b.default_value);
    // These two bytes came with version 6, so the image of an older file must be padded with zeros
    // to 86 bytes before it gets here.
    b.bar_width = get_s16(p, 84);
}
void encode(const GaugeBody& b, uint8_t* p) {
    put_u16(p, 0, b.data_type);
    put_u8(p, 2, b.gauge_flags);
    put_u8(p, 3, b.digits);
    put_u8(p, 4, b.display_width);
    put_u8(p, 5, b.byte_5);
    put_s16(p, 6, b.bar_height);
    put_u16(p, 8, b.fill_colour);
    put_u16(p, 10, b.text_colour);
    put_u16(p, 12, b.empty_colour);
    put_s16(p, 14, b.font);
    put_value(p, 28, b.minimum);
    put_value(p, 36, b.maximum);
    put_value(p, 44, b.span);
    put_value(p, 60, b.default_value);
    put_s16(p, 84, b.bar_width);
}

void decode(const uint8_t* p, TextBody& b) {
    b.text_flags = get_u8(p, 0);
    b.text_width = get_u8(p, 1);
    b.text_colour = get_u16(p, 2);
    b.font = get_s16(p, 4);
    b.background_colour = get_u16(p, 10);
}
void encode(const TextBody& b, uint8_t* p) {
    put_u8(p, 0, b.text_flags);
    put_u8(p, 1, b.text_width);
    put_u16(p, 2, b.text_colour);
    put_s16(p, 4, b.font);
    put_u16(p, 10, b.background_colour);
}

// Same offsets as the LED body, but the two colours go to other members.
void decode(const uint8_t* p, ToggleBody& b) {
    b.state = get_u8(p, 0);
    b.default_state = get_u8(p, 2);
    b.byte_3 = get_u8(p, 3);
    b.face_colour = get_u16(p, 4);
    b.mark_colour = get_u16(p, 6);
}
void encode(const ToggleBody& b, uint8_t* p) {
    put_u8(p, 0, b.state);
    put_u8(p, 2, b.default_state);
    put_u8(p, 3, b.byte_3);
    put_u16(p, 4, b.face_colour);
    put_u16(p, 6, b.mark_colour);
}

void decode(const uint8_t* p, ListBody& b) {
    b.visible_rows = get_u8(p, 0);
    b.visible_columns = get_u8(p, 1);
    // The count has its own field because the reader may give lines more entries than are in use.
    b.line_count = get_u16(p, 2);
    b.line_capacity = get_u16(p, 4);
    b.frame_colour = get_u16(p, 14);
    b.text_colour = get_u16(p, 16);
    b.font = get_s16(p, 18);
    get_array(p, 72, b.bytes_72);
}
void encode(const ListBody& b, uint8_t* p) {
    put_u8(p, 0, b.visible_rows);
    put_u8(p, 1, b.visible_columns);
    // Taken from the field and not from lines.size(): with 8 entries of which 3 are in use, 3 is
    // written. Code that adds or removes lines has to update line_count.
    put_u16(p, 2, b.line_count);
    put_u16(p, 4, b.line_capacity);
    put_u16(p, 14, b.frame_colour);
    put_u16(p, 16, b.text_colour);
    put_s16(p, 18, b.font);
    put_array(p, 72, b.bytes_72);
}

void decode(const uint8_t* p, PictureBody& b) {
    b.image_width = get_s16(p, 4);
    b.image_height = get_s16(p, 6);
    b.image_length = get_u32(p, 12);
}
void encode(const PictureBody& b, uint8_t* p) {
    put_s16(p, 4, b.image_width);
    put_s16(p, 6, b.image_height);
    // The field is written even when image_data is empty, as it is after load_resource, which
    // skips the picture bytes. The length then still describes the data at picture_offset.
    put_u32(p, 12, b.image_length);
}

void decode(const uint8_t* p, TextBoxBody& b) {
    b.rows = get_u8(p, 1);
    b.columns = get_u8(p, 2);
    b.byte_3 = get_u8(p, 3);
    b.box_colour = get_u16(p, 6);
    b.text_colour = get_u16(p, 8);
    b.font = get_s16(p, 10);
}
void encode(const TextBoxBody& b, uint8_t* p) {
    // A property of the control and not lines.size(), which is 0 just after loading.
    put_u8(p, 1, b.rows);
    put_u8(p, 2, b.columns);
    put_u8(p, 3, b.byte_3);
    put_u16(p, 6, b.box_colour);
    put_u16(p, 8, b.text_colour);
    put_s16(p, 10, b.font);
}

// The first two bytes are not decoded, because the control record already holds the type.
void decode(const uint8_t* p, GraphBody& b) {
    b.title_font = get_s16(p, 6);
    b.axis_name_font = get_s16(p, 8);
    b.scale_font = get_s16(p, 10);
    b.plot_width = get_s16(p, 12);
    b.plot_height = get_s16(p, 14);
    b.title_colour = get_u16(p, 16);
    b.grid_colour = get_u16(p, 18);
    b.axis_name_colour = get_u16(p, 20);
    b.scale_colour = get_u16(p, 22);
    b.plot_area_colour = get_u16(p, 24);
    b.background_colour = get_u16(p, 26);
    decode_axis(p, 44, b.x_axis);
    decode_axis(p, 104, b.y_axis);
    // Versions before 5 store 172 bytes, so from here on an old image padded with zeros gives no
    // flags, a cursor_count of 0 and zeroed cursors.
    b.graph_flags = get_u16(p, 172);
    b.cursor_count = get_u8(p, 174);
    b.active_cursor = get_u8(p, 175);
    for (size_t i = 0; i < b.cursors.size(); ++i) {
        decode_cursor(p, CURSORS_AT + i * CURSOR_RECORD_SIZE, b.cursors[i]);
    }
}
void encode(const GraphBody& b, int16_t type, uint8_t* p) {
    // GraphBody serves both graphs and strip charts and does not know which it is, so the type has
    // to be passed in.
    put_s16(p, 0, type);
    put_s16(p, 6, b.title_font);
    put_s16(p, 8, b.axis_name_font);
    put_s16(p, 10, b.scale_font);
    put_s16(p, 12, b.plot_width);
    put_s16(p, 14, b.plot_height);
    put_u16(p, 16, b.title_colour);
    put_u16(p, 18, b.grid_colour);
    put_u16(p, 20, b.axis_name_colour);
    put_u16(p, 22, b.scale_colour);
    put_u16(p, 24, b.plot_area_colour);
    put_u16(p, 26, b.background_colour);
    encode_axis(b.x_axis, p, 44);
    encode_axis(b.y_axis, p, 104);
    put_u16(p, 172, b.graph_flags);
    put_u8(p, 174, b.cursor_count);
    put_u8(p, 175, b.active_cursor);
    for (size_t i = 0; i < b.cursors.size(); ++i) {
        encode_cursor(b.cursors[i], p, CURSORS_AT + i * CURSOR_RECORD_SIZE);
    }
}

} // namespace

size_t panel_record_size(uint16_t version) {
    // From version 7 on, the record has two more bytes, a u16 control count at 58.
    return version >= 7 ? 60 : 58;
}

size_t body_full_size(int16_t type) {
    return has_body(type) ? BODY_SIZES[type].full : 0;
}

size_t body_file_size(int16_t type, uint16_t version) {
    if (!has_body(type)) {
        return 0;
    }
    const BodySizes& s = BODY_SIZES[type];
    // A gauge gives 84 for version 5 and 86 for version 6. The result is what the file holds, not
    // what the decoder looks at.
    return version >= s.since ? s.full : s.older;
}

// A type without a body gives monostate, which the codecs pass over. A new type needs a case here
// as well as changes to BODY_SIZES and has_body; without the case its bytes would be read and then
// dropped.
ControlBody empty_body_for(int16_t type) {
    switch (type) {
    case CONTROL_ENTRY:
        return EntryBody{};
    case CONTROL_SWITCH:
        return SwitchBody{};
    case CONTROL_SELECTOR:
        return SelectorBody{};
    case CONTROL_RING:
        return RingBody{};
    case CONTROL_BUTTON:
        return ButtonBody{};
    case CONTROL_LED:
        return LedBody{};
    case CONTROL_GAUGE:
        return GaugeBody{};
    case CONTROL_TEXT:
        return TextBody{};
    case CONTROL_TOGGLE:
        return ToggleBody{};
    case CONTROL_LIST:
        return ListBody{};
    case CONTROL_PICTURE:
        return PictureBody{};
    case CONTROL_TEXT_BOX:
        return TextBoxBody{};
    case CONTROL_GRAPH:
    case CONTROL_STRIP_CHART:
        return GraphBody{};
    default:
        return std::monostate{};
    }
}

void decode_panel(const uint8_t* p, Panel& panel) {
    panel.kind = get_u8(p, 0);
    // Before version 7 this byte is the control count, so byte_1 then holds that number.
    panel.byte_1 = get_u8(p, 1);
    panel.panel_flags = get_u16(p, 2);
    panel.left = get_s16(p, 4);
    panel.top = get_s16(p, 6);
    panel.width = get_s16(p, 8);
    panel.height = get_s16(p, 10);
    panel.background_colour = get_u16(p, 14);
    panel.frame_colour = get_u16(p, 16);
    panel.title_text_colour = get_u16(p, 18);
    panel.title_bar_colour = get_u16(p, 20);
    panel.title_font = get_s16(p, 22);
    // ObjectReader::panel overwrites this with -1, and encode_panel does not write it back.
    panel.active_control = get_s16(p, 24);
}

void encode_panel(const Panel& panel, uint16_t version, uint8_t* p) {
    put_u8(p, 0, panel.kind);
    // Before version 7 the count has one byte, so a panel must hold at most 255 controls; 300
    // would be written as 44. From version 7 on, the count goes to byte 58 and this byte carries
    // its own value.
    put_u8(p, 1, version >= 7 ? panel.byte_1 : static_cast<uint8_t>(panel.controls.size()));
    put_u16(p, 2, panel.panel_flags);
    // Positions and sizes go out as they stand. The scaling that ObjectReader applies to versions
    // up to 2 is not undone here.
    put_s16(p, 4, panel.left);
    put_s16(p, 6, panel.top);
    put_s16(p, 8, panel.width);
    put_s16(p, 10, panel.height);
    put_u16(p, 14, panel.background_colour);
    put_u16(p, 16, panel.frame_colour);
    put_u16(p, 18, panel.title_text_colour);
    put_u16(p, 20, panel.title_bar_colour);
    put_s16(p, 22, panel.title_font);
    if (version >= 7) {
        put_u16(p, 58, static_cast<uint16_t>(panel.controls.size()));
    }
}

uint16_t panel_control_count(const uint8_t* p, uint16_t version) {
    return version >= 7 ? get_u16(p, 58) : get_u8(p, 1);
}

void decode_control(const uint8_t* p, Control& c) {
    // What follows this record in the file depends on the type: the size of the body, the struct
    // it decodes into and the texts behind it.
    c.type = get_s16(p, 0);
    c.label_left = get_s16(p, 2);
    c.label_top = get_s16(p, 4);
    c.left = get_s16(p, 6);
    c.top = get_s16(p, 8);
    c.label_font = get_s16(p, 10);
    c.label_colour = get_u16(p, 12);
    c.control_flags = get_u8(p, 14);
    c.byte_15 = get_u8(p, 15);
    c.control_id = get_s16(p, 16);
}

void encode_control(const Control& c, uint8_t* p) {
    put_s16(p, 0, c.type);
    put_s16(p, 2, c.label_left);
    put_s16(p, 4, c.label_top);
    put_s16(p, 6, c.left);
    put_s16(p, 8, c.top);
    put_s16(p, 10, c.label_font);
    put_u16(p, 12, c.label_colour);
    put_u8(p, 14, c.control_flags);
    put_u8(p, 15, c.byte_15);
    put_s16(p, 16, c.control_id);
}

void decode_body(const uint8_t* image, int16_t type, ControlBody& body) {
    // Assigning a new body first selects the alternative that visit will see and clears what an
    // earlier decode left in it.
    body = empty_body_for(type);
    std::visit(
        [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            // monostate has no decode overload, so the call must be dropped at compile time; a
            // plain if would not build.
            if constexpr (!std::is_same_v<T, std::monostate>) {
                decode(image, b);
            }
        },
        body);
}

// The encoders write the full layout and know no version, so the image needs body_full_size(type)
// bytes even when a shorter, older record is wanted.
void encode_body(const ControlBody& body, int16_t type, uint8_t* image) {
    std::visit(
        [&](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            // The graph encoder is the one that takes the type. Nothing compares the type with the
            // alternative held, so the caller must pass a matching pair.
            if constexpr (std::is_same_v<T, GraphBody>) {
                encode(b, type, image);
            } else if constexpr (!std::is_same_v<T, std::monostate>) {
                encode(b, image);
            }
        },
        body);
}

void decode_choice(const uint8_t* p, Choice& choice) {
    choice.unused = get_u16(p, 0);
    // Bytes 2 to 5 are passed over and the value covers bytes 6 to 13. The file has this record
    // only for choices that are not strings.
    get_value(p, 6, choice.value);
}

void encode_choice(const Choice& choice, uint8_t* p) {
    put_u16(p, 0, choice.unused);
    put_value(p, 6, choice.value);
}

void decode_strip_chart(const uint8_t* p, StripChartRecord& chart, uint16_t& trace_count) {
    get_array(p, 0, chart.bytes_0);
    chart.chart_flags = get_u16(p, 6);
    chart.points = get_u16(p, 12);
    // Handed out separately because the traces follow as records of their own; the reader uses it
    // to reserve room and to know how many to read.
    trace_count = get_u16(p, 14);
    get_array(p, 18, chart.bytes_18);
    get_array(p, 42, chart.bytes_42);
}

void encode_strip_chart(const StripChartRecord& chart, uint8_t* p) {
    put_array(p, 0, chart.bytes_0);
    put_u16(p, 6, chart.chart_flags);
    put_u16(p, 12, chart.points);
    // The count comes from the vector and has 16 bits, so at most 65535 traces fit. points is a
    // field of its own and gives the length of each history.
    put_u16(p, 14, static_cast<uint16_t>(chart.traces.size()));
    put_array(p, 18, chart.bytes_18);
    put_array(p, 42, chart.bytes_42);
}

void decode_trace(const uint8_t* p, TraceRecord& t) {
    // The history is not part of the record. The reader fills it with zeros once all traces are
    // decoded.
    t.trace_colour = get_u16(p, 0);
    t.trace_style = get_u8(p, 2);
    t.trace_point_style = get_u8(p, 3);
}

void encode_trace(const TraceRecord& t, uint8_t* p) {
    put_u16(p, 0, t.trace_colour);
    put_u8(p, 2, t.trace_style);
    put_u8(p, 3, t.trace_point_style);
}

void decode_menu_bar(const uint8_t* p, MenuBar& bar, uint8_t& menu_count) {
    bar.kind = get_u8(p, 0);
    menu_count = get_u8(p, 1);
    bar.bar_colour = get_u16(p, 6);
    bar.text_colour = get_u16(p, 8);
    bar.frame_colour = get_u16(p, 10);
}

void encode_menu_bar(const MenuBar& bar, uint8_t* p) {
    put_u8(p, 0, bar.kind);
    // One byte holds the count, so a bar may have at most 255 menus. The same limit applies to the
    // items of a menu.
    put_u8(p, 1, static_cast<uint8_t>(bar.menus.size()));
    put_u16(p, 6, bar.bar_colour);
    put_u16(p, 8, bar.text_colour);
    put_u16(p, 10, bar.frame_colour);
}

void decode_menu(const uint8_t* p, Menu& menu, uint8_t& item_count) {
    item_count = get_u8(p, 4);
    menu.menu_flags = get_u8(p, 5);
    menu.id = get_s16(p, 6);
    menu.hot_key = get_u16(p, 12);
    // Carried along uninterpreted, so that encode_menu can put the same bytes back.
    get_array(p, 38, menu.bytes_38);
}

void encode_menu(const Menu& menu, uint8_t* p) {
    put_u8(p, 4, static_cast<uint8_t>(menu.items.size()));
    put_u8(p, 5, menu.menu_flags);
    put_s16(p, 6, menu.id);
    put_u16(p, 12, menu.hot_key);
    put_array(p, 38, menu.bytes_38);
}

void decode_menu_item(const uint8_t* p, MenuItem& item) {
    // An item has its flags at byte 4, where a menu record has its item count, so the two layouts
    // must not be mixed.
    item.item_flags = get_u8(p, 4);
    item.byte_5 = get_u8(p, 5);
    item.id = get_s16(p, 6);
    item.hot_key = get_u16(p, 12);
    item.shortcut = get_u16(p, 14);
}

// The item's text and the block that the reader skips are not part of the record; in the file they
// come right behind it.
void encode_menu_item(const MenuItem& item, uint8_t* p) {
    put_u8(p, 4, item.item_flags);
    put_u8(p, 5, item.byte_5);
    put_s16(p, 6, item.id);
    put_u16(p, 12, item.hot_key);
    put_u16(p, 14, item.shortcut);
}

void decode_scheme(const uint8_t* p, ColourScheme& scheme) {
    // The image must hold two bytes for each colour; entry 5 is read from bytes 10 and 11.
    for (size_t i = 0; i < scheme.size(); ++i) {
        scheme[i] = get_u16(p, 2 * i);
    }
}

void encode_scheme(const ColourScheme& scheme, uint8_t* p) {
    for (size_t i = 0; i < scheme.size(); ++i) {
        put_u16(p, 2 * i, scheme[i]);
    }
}

} // namespace uir::records
