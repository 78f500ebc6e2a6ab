#pragma once
// The fixed-size records of the format: their sizes per file version and the
// field-by-field conversion between a record's byte image and the model.
// Each record is described once, by a table of its fields (offset, width,
// model member or role) in records.cpp; decoding and encoding both walk that
// table, so the reader and the writer cannot disagree on an offset. The
// tables are checked at compile time to cover their record's bytes exactly.
//
// Decoders take a zero-filled image of the record's full size (a shorter
// record of an old version has been read into its front) and fill only the
// fixed fields; strings, arrays and what follows a body are read by the
// caller. Encoders write the full-size image; the caller writes as many of
// its bytes as the version holds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uir/model.h"

namespace uir::records {

inline constexpr size_t PANEL_RECORD_SIZE = 60;
inline constexpr size_t CONTROL_RECORD_SIZE = 46;
inline constexpr size_t MENU_BAR_RECORD_SIZE = 24;
inline constexpr size_t MENU_RECORD_SIZE = 42;
inline constexpr size_t MENU_ITEM_RECORD_SIZE = 24;
inline constexpr size_t CHOICE_RECORD_SIZE = 14;
inline constexpr size_t GRAPH_BODY_SIZE = 524;
inline constexpr size_t STRIP_CHART_RECORD_SIZE = 72;
inline constexpr size_t TRACE_RECORD_SIZE = 8;
inline constexpr size_t COLOUR_SCHEME_SIZE = 46;
inline constexpr size_t MAX_BODY_SIZE = GRAPH_BODY_SIZE;

// Bytes of the PanelRecord in a file of that version (60, or 58 up to 6).
size_t panel_record_size(uint16_t version);

// Full in-memory size of a type's body, and the bytes the file holds for
// it in that version; both 0 for type 13 and types outside 1 to 15.
size_t body_full_size(int16_t type);
size_t body_file_size(int16_t type, uint16_t version);

// A ControlBody alternative for the type (std::monostate for no body).
ControlBody empty_body_for(int16_t type);

// The codec of each fixed-size record: Panel, Control, Choice,
// StripChartRecord, TraceRecord, MenuBar, Menu, MenuItem and ColourScheme.
// Only the panel record's encoding depends on the version (its control
// count); lists' lengths are written from the lists and read with the count
// functions below.
template <class R> void decode(const uint8_t* image, R& record);
template <class R> void encode(const R& record, uint8_t* image, uint16_t version = UIR_MAX_VERSION);

// Bodies of types 1 to 15 (graph and strip chart share GraphBody).
void decode_body(const uint8_t* image, int16_t type, ControlBody& body);
void encode_body(const ControlBody& body, int16_t type, uint8_t* image);

// Lengths of the lists that follow a record, as its image states them.
// Panel: byte 1 up to version 6, the u16 at 58 in version 7.
uint16_t panel_control_count(const uint8_t* image, uint16_t version);
uint8_t choice_count(const uint8_t* selector_or_ring_body);
uint16_t strip_chart_trace_count(const uint8_t* image);
uint8_t menu_bar_menu_count(const uint8_t* image);
uint8_t menu_item_count(const uint8_t* image);

// What a byte span of a record holds.
enum class FieldRole : uint8_t {
    KEPT,     // a model member, read and written as it is
    COUNT,    // a list's length: the writer takes it from the list, the reader hands it out
    TYPE,     // the control's type, written by the writer, ignored by the reader
    POINTER,  // a pointer in memory: ignored on reading, zero on writing
    RUN_TIME, // computed at run time: ignored on reading, zero on writing
};

struct FieldSpan {
    size_t at = 0;
    size_t width = 0;
    FieldRole role = FieldRole::KEPT;
    bool operator==(const FieldSpan&) const = default;
};

enum class RecordKind : uint8_t {
    PANEL,
    CONTROL,
    ENTRY,
    SWITCH,
    SELECTOR,
    RING,
    BUTTON,
    LED,
    GAUGE,
    TEXT,
    TOGGLE,
    LIST,
    PICTURE,
    TEXT_BOX,
    GRAPH, // also the strip chart's body
    CHOICE,
    STRIP_CHART,
    TRACE,
    MENU_BAR,
    MENU,
    MENU_ITEM,
    COLOUR_SCHEME,
};
inline constexpr RecordKind LAST_RECORD_KIND = RecordKind::COLOUR_SCHEME;

// Bytes of the record in a file of that version.
size_t record_size(RecordKind kind, uint16_t version);
// The record's field table as spans in offset order, cut to the record's
// size in that version; nested records are given field by field.
std::vector<FieldSpan> record_layout(RecordKind kind, uint16_t version);

} // namespace uir::records
