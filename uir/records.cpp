/*
 * Converts the records of a panel resource between their little-endian byte images and the model
 * structs, and lists their layouts. Each record has one constexpr tuple of field descriptors;
 * decoding, encoding and layout listing walk that same tuple with get, put and spans, chosen by
 * overload on the descriptor's type. Static assertions check at compile time that a table covers
 * its record with no gap or overlap. Some records are shorter in older file versions, and
 * record_size gives the length to expect. Texts, lists and other data behind pointers are left to
 * the caller, who learns the list lengths from the count functions.
 */
#include "uir/records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "uir/byte_io.h"

namespace uir::records {

namespace {

using bytes::get_le;

// The u8 choice_count of selector and ring bodies.
constexpr size_t CHOICE_COUNT_OFFSET = 7;
using bytes::put_le;

// Full size and file sizes per version of each record kind.
struct RecordSizes {
    size_t full;
    size_t older;   // bytes in files before `since`
    uint16_t since; // first version that holds the full size
};
// Indexed by RecordKind, so the rows must stand in the enum's order. Where `since` is 0 both sizes
// are equal and the version does not matter. A text body takes 10 bytes in a version 6 file, as 6
// < 7, and 12 bytes in version 7, which adds the background colour at offset 10.
constexpr RecordSizes RECORD_SIZES[] = {
    {PANEL_RECORD_SIZE, 58, 7},
    {CONTROL_RECORD_SIZE, CONTROL_RECORD_SIZE, 0},
    {54, 50, 4}, // entry
    {62, 62, 0}, // switch
    {26, 26, 0}, // selector
    {42, 42, 0}, // ring
    {10, 10, 0}, // button
    {8, 8, 0},   // led
    {86, 84, 6}, // gauge
    {12, 10, 7}, // text
    {8, 8, 0},   // toggle
    {78, 74, 4}, // list
    {16, 16, 0}, // picture
    {24, 24, 0}, // text box
    {GRAPH_BODY_SIZE, 172, 5},
    {CHOICE_RECORD_SIZE, CHOICE_RECORD_SIZE, 0},
    {STRIP_CHART_RECORD_SIZE, STRIP_CHART_RECORD_SIZE, 0},
    {TRACE_RECORD_SIZE, TRACE_RECORD_SIZE, 0},
    {MENU_BAR_RECORD_SIZE, MENU_BAR_RECORD_SIZE, 0},
    {MENU_RECORD_SIZE, MENU_RECORD_SIZE, 0},
    {MENU_ITEM_RECORD_SIZE, MENU_ITEM_RECORD_SIZE, 0},
    {COLOUR_SCHEME_SIZE, COLOUR_SCHEME_SIZE, 0},
};
// A kind added without its row stops the build here. Two swapped rows would not, since just the
// number of rows is compared.
static_assert(std::size(RECORD_SIZES) == static_cast<size_t>(LAST_RECORD_KIND) + 1);

const RecordSizes& sizes_of(RecordKind kind) {
    return RECORD_SIZES[static_cast<size_t>(kind)];
}

// Must be asked before body_kind, which checks no range. Zero, negative types, types above 15 and
// the decoration give false, and the two body size functions then answer 0.
bool has_body(int16_t type) {
    return type >= 1 && type <= 15 && type != CONTROL_DECORATION;
}

// The record kind of a body type that has a body.
RecordKind body_kind(int16_t type) {
    // The body kinds follow RecordKind::ENTRY in the order of the control types, so both have the
    // same distance from their first entry: CONTROL_ENTRY + 2 gives the third body kind, the
    // selector. Types from CONTROL_GRAPH on share the GRAPH record.
    return type >= CONTROL_GRAPH ? RecordKind::GRAPH
                                 : static_cast<RecordKind>(static_cast<int>(RecordKind::ENTRY) +
                                                           type - CONTROL_ENTRY);
}

// ---------------------------------------------------------------------------
// Field kinds. Each has an offset `at`, a `width` and a `role`, and the
// three operations get (image to model), put (model to image) and spans
// (its part of the layout).

// What an encoder needs beyond the record: the file version (the panel
// record's counts) and the control's type (the graph body's first word).
struct Encoding {
    uint16_t version = UIR_MAX_VERSION;
    // Used by TypeWord alone. encode() passes 0, since none of the tables it uses holds a
    // TypeWord; the control record keeps its type as an ordinary number.
    int16_t type = 0;
};

// A number in the member of the same type and width.
template <class R, class M> struct Number {
    // Counted from the start of the record that holds the field. When that record is nested in
    // another one, the `base` argument of get, put and spans adds the distance.
    size_t at;
    M R::*member;
    // Taken from the member's type, so changing that type in the model changes how many bytes are
    // read and written. The tiles() assertion of the table then fails, because the neighbouring
    // offsets no longer fit.
    static constexpr size_t width = sizeof(M);
    static constexpr FieldRole role = FieldRole::KEPT;
};
template <class R, class M> constexpr Number<R, M> num(size_t at, M R::*member) {
    return {at, member};
}

// These overloads let Raw treat a Value and a plain byte array alike: both yield the std::array
// whose size becomes the field's width and whose data is copied.
inline std::array<uint8_t, 8>& raw_of(Value& v) {
    return v.raw;
}
inline const std::array<uint8_t, 8>& raw_of(const Value& v) {
    return v.raw;
}
template <size_t N> std::array<uint8_t, N>& raw_of(std::array<uint8_t, N>& a) {
    return a;
}
template <size_t N> const std::array<uint8_t, N>& raw_of(const std::array<uint8_t, N>& a) {
    return a;
}

// Bytes kept as they are: a value's 8 bytes or a run of open bytes.
template <class R, class M> struct Raw {
    size_t at;
    M R::*member;
    // The call inside decltype is not evaluated; its result type alone is used. A Value gives 8,
    // and bytes_72 of the list body gives 6.
    static constexpr size_t width = sizeof(decltype(raw_of(std::declval<M&>())));
    static constexpr FieldRole role = FieldRole::KEPT;
};
template <class R, class M> constexpr Raw<R, M> raw(size_t at, M R::*member) {
    return {at, member};
}

// A value field that holds a text pointer for VALUE_STRING (the text follows
// the body): not kept then.
template <class R> struct ValueUnlessText {
    size_t at;
    Value R::*member;
    static constexpr size_t width = 8;
    static constexpr FieldRole role = FieldRole::KEPT;
};
template <class R> constexpr ValueUnlessText<R> value_unless_text(size_t at, Value R::*member) {
    return {at, member};
}

// A list's length: written from the list's size in files of version `since`
// and later; the reader takes it with count_in().
template <class W, class R, class L> struct Count {
    size_t at;
    L R::*list;
    // The panel's 16-bit count sets this to 7; the other counts leave it at 0 and are written for
    // any version.
    uint16_t since = 0;
    static constexpr size_t width = sizeof(W);
    static constexpr FieldRole role = FieldRole::COUNT;
};
template <class W, class R, class L>
constexpr Count<W, R, L> count(size_t at, L R::*list, uint16_t since = 0) {
    return {at, list, since};
}
// Adds no base to the offset, so `p` must point to the start of the record that holds the count.
template <class W, class R, class L> W count_in(const Count<W, R, L>& f, const uint8_t* p) {
    return get_le<W>(p, f.at);
}

// A byte kept as read that holds the list's length in files up to version
// `last_count_version`.
template <class R, class L> struct ByteOrOldCount {
    size_t at;
    uint8_t R::*member;
    L R::*list;
    // The last version in which the byte is a count. With 6 here, encoding for version 6 writes
    // the list's size, and encoding for version 7 writes `member` back unchanged.
    uint16_t last_count_version;
    static constexpr size_t width = 1;
    // Right for the newer versions; record_layout changes it to COUNT for panels up to
    // last_count_version.
    static constexpr FieldRole role = FieldRole::KEPT;
};

// Bytes the model does not keep: pointers and run-time state.
struct Unkept {
    size_t at;
    size_t width;
    FieldRole role;
};
constexpr Unkept pointer(size_t at) {
    return {at, 4, FieldRole::POINTER};
}
// One descriptor may stand for several neighbouring values of the same role: run_time(38, 20) in
// the panel covers bytes 38 to 57.
constexpr Unkept run_time(size_t at, size_t width) {
    return {at, width, FieldRole::RUN_TIME};
}

// The control's type word that the loader sets in the body itself.
struct TypeWord {
    // The word repeats the control's type, so get drops it and put takes it from Encoding::type,
    // not from the record.
    size_t at;
    static constexpr size_t width = 2;
    static constexpr FieldRole role = FieldRole::TYPE;
};

// `n` records of `stride` bytes described by `fields`, held in one member
// (a record, or an array of n records).
template <class R, class M, class Fields> struct Nested {
    size_t at;
    M R::*member;
    Fields fields;
    size_t stride;
    size_t n;
    size_t width;
    static constexpr FieldRole role = FieldRole::KEPT;
};
template <class R, class M, class Fields>
constexpr Nested<R, M, Fields> nested(size_t at, M R::*member, Fields fields, size_t stride) {
    size_t n = 1;
    // A member type with a tuple_size, here std::array, gives its length as `n`; a plain record
    // counts as one. The graph's cursors at 176 have n = 10 and stride 34, so their width is 340
    // and the next field starts at 516. The x axis at 44 is one record of 60 bytes and ends at
    // 104.
    if constexpr (requires { std::tuple_size<M>::value; }) {
        n = std::tuple_size_v<M>;
    }
    return {at, member, fields, stride, n, n * stride};
}
// For a single record the index is 0 and is ignored. The array overloads below are more
// specialised, so the compiler prefers them for a std::array member.
template <class S> S& element(S& s, size_t) {
    return s;
}
template <class S> const S& element(const S& s, size_t) {
    return s;
}
template <class S, size_t N> S& element(std::array<S, N>& a, size_t i) {
    return a[i];
}
template <class S, size_t N> const S& element(const std::array<S, N>& a, size_t i) {
    return a[i];
}

// The whole record is an array of numbers (the colour scheme's words).
template <class E, size_t N> struct Elements {
    // There is no member pointer because the record itself is the std::array; get and put receive
    // it as `r`.
    size_t at;
    static constexpr size_t width = N * sizeof(E);
    static constexpr FieldRole role = FieldRole::KEPT;
};

// Declared ahead because the overloads for Nested call back into these three for the fields of
// each element, while these in turn call the overloads.
template <class... F>
void get_fields(const std::tuple<F...>& fields, const uint8_t* p, size_t base, auto& r);
template <class... F>
void put_fields(const std::tuple<F...>& fields, const auto& r, const Encoding& e, uint8_t* p,
                size_t base);
template <class... F>
void field_spans(const std::tuple<F...>& fields, size_t base, std::vector<FieldSpan>& out);

// --- get ---

template <class R, class M> void get(const Number<R, M>& f, const uint8_t* p, size_t base, R& r) {
    // Neither this nor the other overloads check bounds: the image must reach at least base + at +
    // width.
    r.*f.member = get_le<M>(p, base + f.at);
}
template <class R, class M> void get(const Raw<R, M>& f, const uint8_t* p, size_t base, R& r) {
    auto& dst = raw_of(r.*f.member);
    // The bytes are copied in file order, with no conversion to a number, because what they mean
    // depends on a data type that this field does not know.
    std::memcpy(dst.data(), p + base + f.at, dst.size());
}
template <class R> void get(const ValueUnlessText<R>& f, const uint8_t* p, size_t base, R& r) {
    Value& v = r.*f.member;
    // Tests the data_type already decoded into `r`, so a table must list data_type before its
    // value fields. In the other order the test would see the member's old content.
    if (r.data_type == VALUE_STRING) {
        // The file bytes are a text pointer here. Clearing the member, rather than skipping it,
        // leaves no stale value when `r` held one before.
        v.raw = {};
    } else {
        std::memcpy(v.raw.data(), p + base + f.at, v.raw.size());
    }
}
template <class R, class L>
void get(const ByteOrOldCount<R, L>& f, const uint8_t* p, size_t base, R& r) {
    r.*f.member = get_le<uint8_t>(p, base + f.at);
}
template <class R, class M, class Fields>
void get(const Nested<R, M, Fields>& f, const uint8_t* p, size_t base, R& r) {
    for (size_t i = 0; i < f.n; ++i) {
        // Element i starts i strides after the first. In the graph body the colour of cursor 2, at
        // offset 26 in its record, is read from 176 + 2 * 34 + 26 = 270.
        get_fields(f.fields, p, base + f.at + i * f.stride, element(r.*f.member, i));
    }
}
template <class E, size_t N>
void get(const Elements<E, N>& f, const uint8_t* p, size_t base, std::array<E, N>& r) {
    for (size_t i = 0; i < N; ++i) {
        r[i] = get_le<E>(p, base + f.at + i * sizeof(E));
    }
}
// Counts, the type word and unkept bytes carry nothing into the model.
template <class W, class R, class L> void get(const Count<W, R, L>&, const uint8_t*, size_t, R&) {}
void get(const Unkept&, const uint8_t*, size_t, const auto&) {}
void get(const TypeWord&, const uint8_t*, size_t, const auto&) {}

// --- put ---

template <class R, class M>
void put(const Number<R, M>& f, const R& r, const Encoding&, uint8_t* p, size_t base) {
    put_le<M>(p, base + f.at, r.*f.member);
}
template <class R, class M>
void put(const Raw<R, M>& f, const R& r, const Encoding&, uint8_t* p, size_t base) {
    const auto& src = raw_of(r.*f.member);
    std::memcpy(p + base + f.at, src.data(), src.size());
}
template <class R>
void put(const ValueUnlessText<R>& f, const R& r, const Encoding&, uint8_t* p, size_t base) {
    // Writes nothing for a string, so the eight bytes keep what the image held, which is zero in a
    // zero-filled image.
    if (r.data_type != VALUE_STRING) {
        const Value& v = r.*f.member;
        std::memcpy(p + base + f.at, v.raw.data(), v.raw.size());
    }
}
template <class W, class R, class L>
void put(const Count<W, R, L>& f, const R& r, const Encoding& e, uint8_t* p, size_t base) {
    // For a panel older than version 7 the two bytes at 58 lie past the end of its 58-byte record,
    // so the write must be skipped.
    if (e.version >= f.since) {
        // The cast keeps the low bits, so the list must already fit W: 300 choices in a uint8_t
        // would be written as 44.
        put_le<W>(p, base + f.at, static_cast<W>((r.*f.list).size()));
    }
}
template <class R, class L>
void put(const ByteOrOldCount<R, L>& f, const R& r, const Encoding& e, uint8_t* p, size_t base) {
    // The choice between the two sources is made at encoding time, so one panel can be written for
    // either range of versions. The old form is a single byte and can state at most 255 controls.
    put_le<uint8_t>(p, base + f.at,
                    e.version <= f.last_count_version ? static_cast<uint8_t>((r.*f.list).size())
                                                      : r.*f.member);
}
template <class R, class M, class Fields>
void put(const Nested<R, M, Fields>& f, const R& r, const Encoding& e, uint8_t* p, size_t base) {
    for (size_t i = 0; i < f.n; ++i) {
        put_fields(f.fields, element(r.*f.member, i), e, p, base + f.at + i * f.stride);
    }
}
template <class E, size_t N>
void put(const Elements<E, N>& f, const std::array<E, N>& r, const Encoding&, uint8_t* p,
         size_t base) {
    for (size_t i = 0; i < N; ++i) {
        put_le<E>(p, base + f.at + i * sizeof(E), r[i]);
    }
}
void put(const TypeWord& f, const auto&, const Encoding& e, uint8_t* p, size_t base) {
    put_le<int16_t>(p, base + f.at, e.type);
}
// The image comes zero-filled: unkept bytes stay zero.
void put(const Unkept&, const auto&, const Encoding&, uint8_t*, size_t) {}

// --- spans ---

void spans(const auto& f, size_t base, std::vector<FieldSpan>& out) {
    out.push_back({base + f.at, f.width, f.role});
}
template <class R, class M, class Fields>
void spans(const Nested<R, M, Fields>& f, size_t base, std::vector<FieldSpan>& out) {
    // A nested record is opened into its own fields, and no span stands for the whole: an axis
    // gives nine spans, a cursor seven.
    for (size_t i = 0; i < f.n; ++i) {
        field_spans(f.fields, base + f.at + i * f.stride, out);
    }
}

template <class... F>
void get_fields(const std::tuple<F...>& fields, const uint8_t* p, size_t base, auto& r) {
    // The comma fold runs from left to right, so fields are decoded in table order.
    // ValueUnlessText depends on this to find data_type already set.
    std::apply([&](const auto&... f) { (get(f, p, base, r), ...); }, fields);
}
template <class... F>
void put_fields(const std::tuple<F...>& fields, const auto& r, const Encoding& e, uint8_t* p,
                size_t base) {
    std::apply([&](const auto&... f) { (put(f, r, e, p, base), ...); }, fields);
}
template <class... F>
void field_spans(const std::tuple<F...>& fields, size_t base, std::vector<FieldSpan>& out) {
    std::apply([&](const auto&... f) { (spans(f, base, out), ...); }, fields);
}

// True when the fields cover bytes 0 to size - 1, each byte exactly once.
template <class... F> constexpr bool tiles(const std::tuple<F...>& fields, size_t size) {
    // Holds half-open ranges, from `at` up to but not including `at + width`. A nested field
    // counts as one range; the table of its inner record has an assertion of its own.
    std::array<std::pair<size_t, size_t>, sizeof...(F)> s{};
    size_t k = 0;
    std::apply([&](const auto&... f) { ((s[k++] = {f.at, f.at + f.width}), ...); }, fields);
    std::sort(s.begin(), s.end());
    size_t next = 0;
    for (const auto& [from, to] : s) {
        // After sorting, a start above `next` means a gap and one below it an overlap; `to <=
        // from` rejects an empty field. With the ranges 0 to 2 and 3 to 5, `next` is 2 when the
        // second is reached, and 3 != 2 gives false.
        if (from != next || to <= from) {
            return false;
        }
        next = to;
    }
    // Catches a table that has no gap but stops short of the record's end or runs past it.
    return next == size;
}

// ---------------------------------------------------------------------------
// The field tables.

constexpr auto AXIS_FIELDS = std::tuple{
    num(0, &AxisRecord::axis_flags),
    num(2, &AxisRecord::axis_divisions),
    num(4, &AxisRecord::axis_digits),
    num(6, &AxisRecord::axis_exponent),
    run_time(8, 8), // pixels per division and remainder, decades of a log scale
    num(16, &AxisRecord::axis_minimum),
    num(24, &AxisRecord::axis_maximum),
    run_time(32, 24), // division size, first and last x shown
    pointer(56),      // the axis name
};
// Also the stride of the nested axes in the graph body, so the offset of the field after each axis
// depends on it.
constexpr size_t AXIS_RECORD_SIZE = 60;
static_assert(tiles(AXIS_FIELDS, AXIS_RECORD_SIZE));

constexpr auto CURSOR_FIELDS = std::tuple{
    num(0, &CursorRecord::cursor_mode),
    num(2, &CursorRecord::point_style),
    num(4, &CursorRecord::crosshair_style),
    run_time(6, 20), // x and y value, pixel position
    num(26, &CursorRecord::cursor_colour),
    pointer(28),     // the plot the cursor is snapped to
    run_time(32, 2), // index of the point in that plot
};
// The records are packed without alignment: in the graph body the second cursor starts at 210 and
// its pointer lies at 238. A C++ struct laid over the bytes would not match, which is why fields
// are read by offset.
constexpr size_t CURSOR_RECORD_SIZE = 34;
static_assert(tiles(CURSOR_FIELDS, CURSOR_RECORD_SIZE));

// Named outside the table because panel_control_count and record_layout also need its offset and
// last version. The 6 here, the 7 of the next field and the 7 in the panel's row of RECORD_SIZES
// describe one format change and must be altered together.
constexpr auto PANEL_COUNT_BEFORE_7 =
    ByteOrOldCount<Panel, std::vector<Control>>{1, &Panel::byte_1, &Panel::controls, 6};
constexpr auto PANEL_CONTROL_COUNT = count<uint16_t>(58, &Panel::controls, 7);

constexpr auto PANEL_FIELDS = std::tuple{
    num(0, &Panel::kind),
    PANEL_COUNT_BEFORE_7,
    num(2, &Panel::panel_flags),
    num(4, &Panel::left),
    num(6, &Panel::top),
    num(8, &Panel::width),
    num(10, &Panel::height),
    run_time(12, 2), // the panel handle
    num(14, &Panel::background_colour),
    num(16, &Panel::frame_colour),
    num(18, &Panel::title_text_colour),
    num(20, &Panel::title_bar_colour),
    num(22, &Panel::title_font),
    run_time(24, 2),  // the active control (the loader sets -1)
    pointer(26),      // skipped block
    pointer(30),      // title
    pointer(34),      // controls
    run_time(38, 20), // panel list links, drawing port, screen rectangle
    PANEL_CONTROL_COUNT,
};
static_assert(tiles(PANEL_FIELDS, PANEL_RECORD_SIZE));

constexpr auto CONTROL_FIELDS = std::tuple{
    num(0, &Control::type),
    num(2, &Control::label_left),
    num(4, &Control::label_top),
    num(6, &Control::left),
    num(8, &Control::top),
    num(10, &Control::label_font),
    num(12, &Control::label_colour),
    num(14, &Control::control_flags),
    num(15, &Control::byte_15),
    num(16, &Control::control_id),
    pointer(18),      // skipped block
    pointer(22),      // label
    pointer(26),      // body
    run_time(30, 16), // body and label rectangles
};
static_assert(tiles(CONTROL_FIELDS, CONTROL_RECORD_SIZE));

// data_type has to stay ahead of default_value, whose decoding reads it. The minimum and maximum
// are raw and are kept for a string entry too. Files before version 4 end just before the pointer
// at 50.
constexpr auto ENTRY_FIELDS = std::tuple{
    num(0, &EntryBody::data_type),
    num(2, &EntryBody::format),
    num(3, &EntryBody::digits),
    num(4, &EntryBody::visible_width),
    num(5, &EntryBody::max_length),
    num(6, &EntryBody::field_colour),
    num(8, &EntryBody::text_colour),
    num(10, &EntryBody::value_font),
    pointer(12),     // text buffer
    run_time(16, 8), // current value
    value_unless_text(24, &EntryBody::default_value),
    raw(32, &EntryBody::minimum),
    raw(40, &EntryBody::maximum),
    num(48, &EntryBody::entry_flags),
    num(49, &EntryBody::byte_49),
    pointer(50), // the text shown
};

// Both values depend on data_type, so it must come before them. For a string switch both are zero
// in the model.
constexpr auto SWITCH_FIELDS = std::tuple{
    num(0, &SwitchBody::data_type),
    num(2, &SwitchBody::byte_2),
    num(3, &SwitchBody::state),
    run_time(4, 1), // the state last drawn
    num(5, &SwitchBody::default_state),
    num(6, &SwitchBody::body_colour),
    num(8, &SwitchBody::lever_colour),
    num(10, &SwitchBody::text_colour),
    num(12, &SwitchBody::text_font),
    pointer(14), // on text
    pointer(18), // off text
    value_unless_text(22, &SwitchBody::on_value),
    value_unless_text(30, &SwitchBody::off_value),
    run_time(38, 24), // the switch's rectangles
};

constexpr auto SELECTOR_CHOICE_COUNT = count<uint8_t>(CHOICE_COUNT_OFFSET, &SelectorBody::choices);
constexpr auto SELECTOR_FIELDS = std::tuple{
    num(0, &SelectorBody::data_type),
    num(2, &SelectorBody::byte_2),
    num(3, &SelectorBody::current),
    run_time(4, 1), // the index last drawn
    num(5, &SelectorBody::default_index),
    num(6, &SelectorBody::byte_6),
    SELECTOR_CHOICE_COUNT,
    num(8, &SelectorBody::marker_colour),
    num(10, &SelectorBody::text_colour),
    num(12, &SelectorBody::font),
    pointer(14),     // choices
    run_time(18, 8), // the marker column
};

// Must keep the selector's offset, since choice_count reads a ring's count through the selector's
// field.
constexpr auto RING_CHOICE_COUNT = count<uint8_t>(CHOICE_COUNT_OFFSET, &RingBody::choices);
constexpr auto RING_FIELDS = std::tuple{
    num(0, &RingBody::data_type),
    num(2, &RingBody::ring_style),
    num(3, &RingBody::current),
    run_time(4, 1), // the index last drawn
    num(5, &RingBody::default_index),
    num(6, &RingBody::ring_width),
    RING_CHOICE_COUNT,
    num(8, &RingBody::box_colour),
    num(10, &RingBody::text_colour),
    num(12, &RingBody::font),
    pointer(14),      // choices
    run_time(18, 24), // the arrow and text rectangles
};

constexpr auto BUTTON_FIELDS = std::tuple{
    num(0, &ButtonBody::byte_0),        num(1, &ButtonBody::button_width),
    num(2, &ButtonBody::button_colour), num(4, &ButtonBody::bytes_4),
    num(6, &ButtonBody::shortcut),      num(8, &ButtonBody::bytes_8),
};

constexpr auto LED_FIELDS = std::tuple{
    num(0, &LedBody::state),         run_time(1, 1), // the state last drawn
    num(2, &LedBody::default_state), num(3, &LedBody::byte_3),
    num(4, &LedBody::on_colour),     num(6, &LedBody::off_colour),
};

// The bar width at 84 lies outside the 84 bytes that files before version 6 hold, yet it is
// decoded at any version. The image therefore needs its full 86 bytes.
constexpr auto GAUGE_FIELDS = std::tuple{
    num(0, &GaugeBody::data_type),
    num(2, &GaugeBody::gauge_flags),
    num(3, &GaugeBody::digits),
    num(4, &GaugeBody::display_width),
    num(5, &GaugeBody::byte_5),
    num(6, &GaugeBody::bar_height),
    num(8, &GaugeBody::fill_colour),
    num(10, &GaugeBody::text_colour),
    num(12, &GaugeBody::empty_colour),
    num(14, &GaugeBody::font),
    run_time(16, 4), // level and level last drawn
    pointer(20),     // bottom label
    pointer(24),     // top label
    raw(28, &GaugeBody::minimum),
    raw(36, &GaugeBody::maximum),
    raw(44, &GaugeBody::span),
    run_time(52, 8), // current value
    raw(60, &GaugeBody::default_value),
    run_time(68, 16), // bar and display rectangles
    num(84, &GaugeBody::bar_width),
};

constexpr auto TEXT_FIELDS = std::tuple{
    num(0, &TextBody::text_flags),
    num(1, &TextBody::text_width),
    num(2, &TextBody::text_colour),
    num(4, &TextBody::font),
    pointer(6), // message
    num(10, &TextBody::background_colour),
};

constexpr auto TOGGLE_FIELDS = std::tuple{
    num(0, &ToggleBody::state),         run_time(1, 1), // the state last drawn
    num(2, &ToggleBody::default_state), num(3, &ToggleBody::byte_3),
    num(4, &ToggleBody::face_colour),   num(6, &ToggleBody::mark_colour),
};

// The line count is an ordinary number, not a Count, so encoding writes the member as it stands.
// Files before version 4 hold 74 bytes and so end after the first two of the six bytes at 72.
constexpr auto LIST_FIELDS = std::tuple{
    num(0, &ListBody::visible_rows),
    num(1, &ListBody::visible_columns),
    num(2, &ListBody::line_count),
    num(4, &ListBody::line_capacity),
    run_time(6, 8), // first line shown, selected line, scroll state
    num(14, &ListBody::frame_colour),
    num(16, &ListBody::text_colour),
    num(18, &ListBody::font),
    pointer(20),      // lines
    run_time(24, 48), // the scroll bar and the list rectangle
    raw(72, &ListBody::bytes_72),
};

constexpr auto PICTURE_FIELDS = std::tuple{
    pointer(0), // name of the file that holds the picture
    num(4, &PictureBody::image_width),
    num(6, &PictureBody::image_height),
    run_time(8, 4), // offset of the picture in that file
    num(12, &PictureBody::image_length),
};

constexpr auto TEXT_BOX_FIELDS = std::tuple{
    run_time(0, 1), // lines held
    num(1, &TextBoxBody::rows),
    num(2, &TextBoxBody::columns),
    num(3, &TextBoxBody::byte_3),
    run_time(4, 2),
    num(6, &TextBoxBody::box_colour),
    num(8, &TextBoxBody::text_colour),
    num(10, &TextBoxBody::font),
    pointer(12),     // line array
    run_time(16, 8), // the scrolling area
};

// Graph and strip chart controls both use this table, and the type word at 0 tells them apart in
// the image. Files before version 5 stop at 172, so the graph flags, the cursors and the last two
// pointers have no bytes there.
constexpr auto GRAPH_FIELDS = std::tuple{
    TypeWord{0},
    pointer(2), // graph title
    num(6, &GraphBody::title_font),
    num(8, &GraphBody::axis_name_font),
    num(10, &GraphBody::scale_font),
    num(12, &GraphBody::plot_width),
    num(14, &GraphBody::plot_height),
    num(16, &GraphBody::title_colour),
    num(18, &GraphBody::grid_colour),
    num(20, &GraphBody::axis_name_colour),
    num(22, &GraphBody::scale_colour),
    num(24, &GraphBody::plot_area_colour),
    num(26, &GraphBody::background_colour),
    run_time(28, 16), // plot area frame and plot area rectangles
    nested(44, &GraphBody::x_axis, AXIS_FIELDS, AXIS_RECORD_SIZE),
    nested(104, &GraphBody::y_axis, AXIS_FIELDS, AXIS_RECORD_SIZE),
    pointer(164),     // plot list, or the strip chart record
    run_time(168, 4), // plot list
    num(172, &GraphBody::graph_flags),
    num(174, &GraphBody::cursor_count),
    num(175, &GraphBody::active_cursor),
    nested(176, &GraphBody::cursors, CURSOR_FIELDS, CURSOR_RECORD_SIZE),
    pointer(516), // the panel that holds the control
    pointer(520), // the control's record
};

// The value is kept as raw bytes whatever its data type, because the type stands in the selector
// or ring body and cannot be tested from this table.
constexpr auto CHOICE_FIELDS = std::tuple{
    num(0, &Choice::unused),
    pointer(2), // text
    raw(6, &Choice::value),
};
static_assert(tiles(CHOICE_FIELDS, CHOICE_RECORD_SIZE));

constexpr auto STRIP_CHART_TRACE_COUNT = count<uint16_t>(14, &StripChartRecord::traces);
constexpr auto STRIP_CHART_FIELDS = std::tuple{
    raw(0, &StripChartRecord::bytes_0),
    num(6, &StripChartRecord::chart_flags),
    run_time(8, 4), // last and first point held
    num(12, &StripChartRecord::points),
    STRIP_CHART_TRACE_COUNT,
    run_time(16, 2), // x pixel of the first point
    raw(18, &StripChartRecord::bytes_18),
    run_time(20, 18), // scroll position, pixels per point
    pointer(38),      // traces
    raw(42, &StripChartRecord::bytes_42),
};
static_assert(tiles(STRIP_CHART_FIELDS, STRIP_CHART_RECORD_SIZE));

constexpr auto TRACE_FIELDS = std::tuple{
    num(0, &TraceRecord::trace_colour), num(2, &TraceRecord::trace_style),
    num(3, &TraceRecord::trace_point_style),
    pointer(4), // history
};
static_assert(tiles(TRACE_FIELDS, TRACE_RECORD_SIZE));

constexpr auto MENU_BAR_MENU_COUNT = count<uint8_t>(1, &MenuBar::menus);
constexpr auto MENU_BAR_FIELDS = std::tuple{
    num(0, &MenuBar::kind),
    MENU_BAR_MENU_COUNT,
    pointer(2), // skipped block
    num(6, &MenuBar::bar_colour),
    num(8, &MenuBar::text_colour),
    num(10, &MenuBar::frame_colour),
    pointer(12),     // menus
    run_time(16, 8), // the bar's rectangle
};
static_assert(tiles(MENU_BAR_FIELDS, MENU_BAR_RECORD_SIZE));

constexpr auto MENU_ITEM_COUNT = count<uint8_t>(4, &Menu::items);
constexpr auto MENU_FIELDS = std::tuple{
    pointer(0), // title
    MENU_ITEM_COUNT,
    num(5, &Menu::menu_flags),
    num(6, &Menu::id),
    pointer(8), // skipped block
    num(12, &Menu::hot_key),
    pointer(14),      // items
    run_time(18, 20), // title and drop-down rectangles, drop-down position
    raw(38, &Menu::bytes_38),
};
static_assert(tiles(MENU_FIELDS, MENU_RECORD_SIZE));

constexpr auto MENU_ITEM_FIELDS = std::tuple{
    pointer(0), // text
    num(4, &MenuItem::item_flags),
    num(5, &MenuItem::byte_5),
    num(6, &MenuItem::id),
    pointer(8), // skipped block
    num(12, &MenuItem::hot_key),
    num(14, &MenuItem::shortcut),
    run_time(16, 8), // the item's rectangle
};
static_assert(tiles(MENU_ITEM_FIELDS, MENU_ITEM_RECORD_SIZE));

// One field stands for the whole array, so the layout of a colour scheme is a single span.
constexpr auto SCHEME_FIELDS = std::tuple{Elements<Colour, COLOUR_SCHEME_WORDS>{0}};
static_assert(tiles(SCHEME_FIELDS, COLOUR_SCHEME_SIZE));

// The table of each record type.
template <class B> constexpr const auto& table_of() {
    // The branches not taken are discarded at compile time, which lets one function return a
    // different tuple type for each B. The result is a reference, so no table is copied.
    if constexpr (std::is_same_v<B, Panel>) {
        return PANEL_FIELDS;
    } else if constexpr (std::is_same_v<B, Control>) {
        return CONTROL_FIELDS;
    } else if constexpr (std::is_same_v<B, Choice>) {
        return CHOICE_FIELDS;
    } else if constexpr (std::is_same_v<B, StripChartRecord>) {
        return STRIP_CHART_FIELDS;
    } else if constexpr (std::is_same_v<B, TraceRecord>) {
        return TRACE_FIELDS;
    } else if constexpr (std::is_same_v<B, MenuBar>) {
        return MENU_BAR_FIELDS;
    } else if constexpr (std::is_same_v<B, Menu>) {
        return MENU_FIELDS;
    } else if constexpr (std::is_same_v<B, MenuItem>) {
        return MENU_ITEM_FIELDS;
    } else if constexpr (std::is_same_v<B, ColourScheme>) {
        return SCHEME_FIELDS;
    } else if constexpr (std::is_same_v<B, EntryBody>) {
        return ENTRY_FIELDS;
    } else if constexpr (std::is_same_v<B, SwitchBody>) {
        return SWITCH_FIELDS;
    } else if constexpr (std::is_same_v<B, SelectorBody>) {
        return SELECTOR_FIELDS;
    } else if constexpr (std::is_same_v<B, RingBody>) {
        return RING_FIELDS;
    } else if constexpr (std::is_same_v<B, ButtonBody>) {
        return BUTTON_FIELDS;
    } else if constexpr (std::is_same_v<B, LedBody>) {
        return LED_FIELDS;
    } else if constexpr (std::is_same_v<B, GaugeBody>) {
        return GAUGE_FIELDS;
    } else if constexpr (std::is_same_v<B, TextBody>) {
        return TEXT_FIELDS;
    } else if constexpr (std::is_same_v<B, ToggleBody>) {
        return TOGGLE_FIELDS;
    } else if constexpr (std::is_same_v<B, ListBody>) {
        return LIST_FIELDS;
    } else if constexpr (std::is_same_v<B, PictureBody>) {
        return PICTURE_FIELDS;
    } else if constexpr (std::is_same_v<B, TextBoxBody>) {
        return TEXT_BOX_FIELDS;
    } else {
        // A type with no branch above stops the build here instead of being read with the graph's
        // offsets.
        static_assert(std::is_same_v<B, GraphBody>);
        return GRAPH_FIELDS;
    }
}

// Apart from the graph's constant, these sizes repeat the full sizes in RECORD_SIZES as literals.
// A body that grows needs both places changed, since this assertion does not look at that array.
static_assert(tiles(ENTRY_FIELDS, 54) && tiles(SWITCH_FIELDS, 62) && tiles(SELECTOR_FIELDS, 26) &&
              tiles(RING_FIELDS, 42) && tiles(BUTTON_FIELDS, 10) && tiles(LED_FIELDS, 8) &&
              tiles(GAUGE_FIELDS, 86) && tiles(TEXT_FIELDS, 12) && tiles(TOGGLE_FIELDS, 8) &&
              tiles(LIST_FIELDS, 78) && tiles(PICTURE_FIELDS, 16) && tiles(TEXT_BOX_FIELDS, 24) &&
              tiles(GRAPH_FIELDS, GRAPH_BODY_SIZE));

template <const auto& Fields> std::vector<FieldSpan> layout_of(size_t size) {
    std::vector<FieldSpan> out;
    field_spans(Fields, 0, out);
    // Puts the spans in offset order whatever the order of the table, which is free to follow
    // other needs such as data_type coming first.
    std::sort(out.begin(), out.end(),
              [](const FieldSpan& a, const FieldSpan& b) { return a.at < b.at; });
    std::vector<FieldSpan> cut;
    for (FieldSpan s : out) {
        // Limits the full layout to the bytes a shorter, older record holds. For a version 3 list
        // `size` is 74, so the six-byte span at 72 is cut to two. For a version 3 entry it is 50,
        // and the pointer at 50 is dropped.
        if (s.at < size) {
            s.width = std::min(s.width, size - s.at);
            cut.push_back(s);
        }
    }
    return cut;
}

// Layouts by record kind.
using LayoutFn = std::vector<FieldSpan> (*)(size_t);
// Indexed by RecordKind like RECORD_SIZES, so the order must match the enum. The assertion below
// compares the number of entries, not their order.
constexpr LayoutFn LAYOUTS[] = {
    layout_of<PANEL_FIELDS>,    layout_of<CONTROL_FIELDS>,     layout_of<ENTRY_FIELDS>,
    layout_of<SWITCH_FIELDS>,   layout_of<SELECTOR_FIELDS>,    layout_of<RING_FIELDS>,
    layout_of<BUTTON_FIELDS>,   layout_of<LED_FIELDS>,         layout_of<GAUGE_FIELDS>,
    layout_of<TEXT_FIELDS>,     layout_of<TOGGLE_FIELDS>,      layout_of<LIST_FIELDS>,
    layout_of<PICTURE_FIELDS>,  layout_of<TEXT_BOX_FIELDS>,    layout_of<GRAPH_FIELDS>,
    layout_of<CHOICE_FIELDS>,   layout_of<STRIP_CHART_FIELDS>, layout_of<TRACE_FIELDS>,
    layout_of<MENU_BAR_FIELDS>, layout_of<MENU_FIELDS>,        layout_of<MENU_ITEM_FIELDS>,
    layout_of<SCHEME_FIELDS>,
};
static_assert(std::size(LAYOUTS) == static_cast<size_t>(LAST_RECORD_KIND) + 1);

} // namespace

size_t record_size(RecordKind kind, uint16_t version) {
    const RecordSizes& s = sizes_of(kind);
    // The version is not checked against a range: any number from `since` up gives the full size.
    // A gauge has 84 bytes in version 5 and 86 in version 6.
    return version >= s.since ? s.full : s.older;
}

size_t panel_record_size(uint16_t version) {
    return record_size(RecordKind::PANEL, version);
}

// The length an image needs for decode_body and encode_body, which use the full layout for any
// version. A result of 0 means the type has no body.
size_t body_full_size(int16_t type) {
    return has_body(type) ? sizes_of(body_kind(type)).full : 0;
}

// The bytes the body takes in the file, which can be fewer than body_full_size. For a version 6
// text body that is 10 against 12, and the last two bytes of the image do not come from the file.
size_t body_file_size(int16_t type, uint16_t version) {
    return has_body(type) ? record_size(body_kind(type), version) : 0;
}

// The alternative chosen here later decides which field table std::visit applies. A type without a
// case, unknown numbers included, gives std::monostate.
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
    // Both types hold a GraphBody, so the variant alone cannot tell them apart; encode_body needs
    // the type as a separate argument for that reason.
    case CONTROL_GRAPH:
    case CONTROL_STRIP_CHART:
        return GraphBody{};
    default:
        return std::monostate{};
    }
}

// Sets the members named in the table and leaves the lists and texts of `record` as they were. The
// 58 bytes of an old panel are enough, because the field at 58 is a Count, for which get reads
// nothing.
template <class R> void decode(const uint8_t* image, R& record) {
    get_fields(table_of<R>(), image, 0, record);
}

// The image must come zero-filled and hold the record's size for `version`. For a panel the
// version decides where the number of controls goes; the other records encoded here give the same
// bytes at any version.
template <class R> void encode(const R& record, uint8_t* image, uint16_t version) {
    put_fields(table_of<R>(), record, Encoding{version, 0}, image, 0);
}

// The templates are defined in this file, so other files can link just the types instantiated
// here. A new record type needs a line in both groups as well as a branch in table_of.
template void decode(const uint8_t*, Panel&);
template void decode(const uint8_t*, Control&);
template void decode(const uint8_t*, Choice&);
template void decode(const uint8_t*, StripChartRecord&);
template void decode(const uint8_t*, TraceRecord&);
template void decode(const uint8_t*, MenuBar&);
template void decode(const uint8_t*, Menu&);
template void decode(const uint8_t*, MenuItem&);
template void decode(const uint8_t*, ColourScheme&);
template void encode(const Panel&, uint8_t*, uint16_t);
template void encode(const Control&, uint8_t*, uint16_t);
template void encode(const Choice&, uint8_t*, uint16_t);
template void encode(const StripChartRecord&, uint8_t*, uint16_t);
template void encode(const TraceRecord&, uint8_t*, uint16_t);
template void encode(const MenuBar&, uint8_t*, uint16_t);
template void encode(const Menu&, uint8_t*, uint16_t);
template void encode(const MenuItem&, uint8_t*, uint16_t);
template void encode(const ColourScheme&, uint8_t*, uint16_t);

uint16_t panel_control_count(const uint8_t* p, uint16_t version) {
    // Version 6 reads the single byte at 1, version 7 the 16-bit number at 58. From version 7 on
    // `p` must therefore point to all 60 bytes of the panel record.
    return version > PANEL_COUNT_BEFORE_7.last_count_version
               ? count_in(PANEL_CONTROL_COUNT, p)
               : get_le<uint8_t>(p, PANEL_COUNT_BEFORE_7.at);
}

// Serves selector and ring bodies alike, since both hold the count at CHOICE_COUNT_OFFSET. For
// another body type the byte there means something else.
uint8_t choice_count(const uint8_t* body) {
    return count_in(SELECTOR_CHOICE_COUNT, body);
}

// Decoding drops the count, so the number of traces to read has to be taken from the image with
// this function. The menu and menu item counts below work the same way.
uint16_t strip_chart_trace_count(const uint8_t* image) {
    return count_in(STRIP_CHART_TRACE_COUNT, image);
}

uint8_t menu_bar_menu_count(const uint8_t* image) {
    return count_in(MENU_BAR_MENU_COUNT, image);
}

uint8_t menu_item_count(const uint8_t* image) {
    return count_in(MENU_ITEM_COUNT, image);
}

void decode_body(const uint8_t* image, int16_t type, ControlBody& body) {
    // Replaces whatever `body` held, so nothing of an earlier control survives and fields that
    // decoding skips have their default values.
    body = empty_body_for(type);
    std::visit(
        [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            // std::monostate has no field table, and asking table_of for one would fail to
            // compile. For such a type the image is not read, so it may be empty.
            if constexpr (!std::is_same_v<T, std::monostate>) {
                get_fields(table_of<T>(), image, 0, b);
            }
        },
        body);
}

// The held alternative selects the table, while `type` goes into the graph's first word and
// nothing else. The caller has to pass the type that belongs to the body.
void encode_body(const ControlBody& body, int16_t type, uint8_t* image) {
    std::visit(
        [&](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (!std::is_same_v<T, std::monostate>) {
                // Writes the full layout, so the image needs body_full_size(type) bytes,
                // zero-filled beforehand: pointers, run-time fields and string values are not
                // written.
                put_fields(table_of<T>(), b, Encoding{UIR_MAX_VERSION, type}, image, 0);
            }
        },
        body);
}

std::vector<FieldSpan> record_layout(RecordKind kind, uint16_t version) {
    std::vector<FieldSpan> spans = LAYOUTS[static_cast<size_t>(kind)](record_size(kind, version));
    // The table marks byte 1 as kept, which holds from version 7 on. In older panels it is the
    // number of controls, and the two count bytes at 58 have already been cut off by the 58-byte
    // size.
    if (kind == RecordKind::PANEL && version <= PANEL_COUNT_BEFORE_7.last_count_version) {
        for (FieldSpan& s : spans) {
            if (s.at == PANEL_COUNT_BEFORE_7.at) {
                s.role = FieldRole::COUNT;
            }
        }
    }
    return spans;
}

} // namespace uir::records
