#pragma once
// The in-memory records of a panel resource file: panels, controls, their
// bodies, graphs and strip charts, menu bars, fonts and display entries.
//
// Everything here is plain data that owns its strings, arrays and bodies.
// Fields carry the names the file format gives them. Fields that hold a
// pointer in the file are not kept (the loader overwrites them anyway); they
// become the owned members (strings, vectors, bodies). Bytes whose role is
// open are kept as read, so that the writer can put them back unchanged.
// Run-time bytes of the file (rectangles, levels, scroll state) are not kept:
// the loader ignores them and the writer stores zeros there. Where each
// member lies in its record is said once, by the record's field table in
// uir/records.cpp.
//
// Values are as the loader leaves them after reading: for old file versions
// the version rules (multiplications, doublings, gauge bar width, text
// background colour) have been applied, so a toolkit never needs to know the
// version. The writer undoes those rules for old versions.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/colour.h"
#include "common/error_codes.h"

namespace uir {

// The loader returns the toolkit's error codes as its own.
using namespace common::error_codes;

// ---------------------------------------------------------------------------
// Constants of the format.

inline constexpr uint16_t UIR_MAGIC1 = 0xB607;
inline constexpr uint16_t UIR_MAGIC2 = 0xF9A2;
inline constexpr uint16_t UIR_MAX_VERSION = 7;
inline constexpr int HEADER_SIZE = 30;
inline constexpr int FONT_SLOT_COUNT = 16;
inline constexpr int COLOUR_SCHEME_WORDS = 23; // 46 bytes

// The colour fields hold colour values (common/colour.h).
using Colour = common::Colour;

// A font number, 0 to 15; outside that range font 0; -1 the current font.
using FontNumber = int16_t;

// A stored string: exactly the n bytes of the file, normally the text with
// its terminating zero byte. std::nullopt is "no string" (n = 0).
using FileString = std::optional<std::string>;

// The text of a stored string, up to its first zero byte ("" for none).
inline std::string_view text_of(const FileString& s) {
    if (!s) {
        return {};
    }
    std::string_view v(*s);
    auto zero = v.find('\0');
    return zero == std::string_view::npos ? v : v.substr(0, zero);
}

// The stored form of a text: its bytes plus the terminating zero byte.
inline FileString make_text(std::string_view text) {
    std::string s(text);
    s.push_back('\0');
    return s;
}

// Stores `text` as make_text does, in the string already there, first
// making room for `capacity` bytes: a text that fits allocates nothing.
inline void assign_text(FileString& s, std::string_view text, std::size_t capacity = 0) {
    if (!s) {
        s.emplace();
    }
    s->reserve(std::max(capacity, text.size() + 1));
    s->assign(text);
    s->push_back('\0');
}

// Kinds of object load_resource reads.
enum class ResourceKind : int16_t { KIND_PANEL = 0, KIND_MENU_BAR = 1 };

// ---------------------------------------------------------------------------
// Control types and data types.

inline constexpr int16_t CONTROL_ENTRY = 1;
inline constexpr int16_t CONTROL_SWITCH = 2;
inline constexpr int16_t CONTROL_SELECTOR = 3;
inline constexpr int16_t CONTROL_RING = 4;
inline constexpr int16_t CONTROL_BUTTON = 5;
inline constexpr int16_t CONTROL_LED = 6;
inline constexpr int16_t CONTROL_GAUGE = 7;
inline constexpr int16_t CONTROL_TEXT = 8;
inline constexpr int16_t CONTROL_TOGGLE = 9;
inline constexpr int16_t CONTROL_LIST = 10;
inline constexpr int16_t CONTROL_PICTURE = 11;
inline constexpr int16_t CONTROL_TEXT_BOX = 12;
inline constexpr int16_t CONTROL_DECORATION = 13;
inline constexpr int16_t CONTROL_GRAPH = 14;
inline constexpr int16_t CONTROL_STRIP_CHART = 15;

inline constexpr uint16_t VALUE_INT16 = 0;
inline constexpr uint16_t VALUE_INT32 = 1;
inline constexpr uint16_t VALUE_DOUBLE = 2;
inline constexpr uint16_t VALUE_STRING = 3;
inline constexpr uint16_t VALUE_FLOAT = 4;

// Input modes (input_mode()).
inline constexpr int MODE_NORMAL = 0;
inline constexpr int MODE_INDICATOR = 1;
inline constexpr int MODE_EVENT = 2;
inline constexpr int MODE_CHECKED_EVENT = 3;

// A value field: 8 bytes, the value little-endian in its first 2, 4, 8 or 4
// bytes by data type. For VALUE_STRING the bytes are the file's pointer
// (zero after loading) and `text` holds the string read after the body.
struct Value {
    std::array<uint8_t, 8> raw{};
    FileString text; // VALUE_STRING only
    bool operator==(const Value&) const = default;
};

// Conversions between a Value and a number by data type. Integers convert
// toward zero, held within their range (NaN gives 0); VALUE_STRING gives 0
// and sets nothing.
double value_as_double(const Value& v, uint16_t data_type);
Value make_value(double number, uint16_t data_type);

// ---------------------------------------------------------------------------
// Bodies of control types 1 to 13.

// Type 1: text entry field (54 bytes; 50 before version 4).
struct EntryBody {
    uint16_t data_type = 0;
    uint8_t format = 0;        // integer: 0 %d 1 %X 2 %o 3 %u 4 %c; real: 0 %f 1 %e
    uint8_t digits = 0;        // digits after the point for reals
    uint8_t visible_width = 0; // width in characters of value_font
    uint8_t max_length = 0;    // longest text held
    Colour field_colour = 0;   // field background
    Colour text_colour = 0;    // text
    FontNumber value_font = 0;
    Value default_value; // text read after the body for VALUE_STRING
    Value minimum;
    Value maximum;
    uint8_t entry_flags = 0; // 0 blank on reset, 1 no min, 2 no max, 3 may be empty, 4 empty
    uint8_t byte_49 = 0;     // open, kept as read
    // Not in the file: the text buffer of max_length + 1 zero bytes the
    // loader allocates, and the current value (run time; zero after loading).
    std::string text_buffer;
    Value current_value;
    bool operator==(const EntryBody&) const = default;
};

// Bits of entry_flags.
inline constexpr uint8_t ENTRY_BLANK_ON_RESET = 0x01; // reset leaves the field empty
inline constexpr uint8_t ENTRY_NO_MINIMUM = 0x02;
inline constexpr uint8_t ENTRY_NO_MAXIMUM = 0x04;
inline constexpr uint8_t ENTRY_MAY_BE_EMPTY = 0x08;
inline constexpr uint8_t ENTRY_EMPTY = 0x10; // run time: the field shows no value

inline bool entry_flag(const EntryBody& b, uint8_t bit) {
    return (b.entry_flags & bit) != 0;
}
inline void set_entry_empty(EntryBody& b, bool empty) {
    b.entry_flags =
        static_cast<uint8_t>(empty ? b.entry_flags | ENTRY_EMPTY : b.entry_flags & ~ENTRY_EMPTY);
}

// Type 2: binary switch (62 bytes).
struct SwitchBody {
    uint16_t data_type = 0;
    uint8_t byte_2 = 0; // open
    uint8_t state = 0;  // 0 off, 1 on (as read; reset takes default_state)
    uint8_t default_state = 0;
    Colour body_colour = 0;
    Colour lever_colour = 0;
    Colour text_colour = 0; // on and off texts
    FontNumber text_font = 0;
    FileString on_text;  // drawn above the switch
    FileString off_text; // drawn below the switch
    Value on_value;
    Value off_value;
    bool operator==(const SwitchBody&) const = default;
};

// One choice of a selector or ring (14 bytes in memory).
struct Choice {
    uint16_t unused = 0; // first u16, not used (zero for VALUE_STRING)
    FileString text;
    Value value;
    bool operator==(const Choice&) const = default;
};

// Type 3: selector, all choices shown (26 bytes).
struct SelectorBody {
    uint16_t data_type = 0;
    uint8_t byte_2 = 0;  // open
    uint8_t current = 0; // index of the current choice, as read
    uint8_t default_index = 0;
    uint8_t byte_6 = 0; // open
    // choice_count is choices.size().
    Colour marker_colour = 0;
    Colour text_colour = 0;
    FontNumber font = 0;
    std::vector<Choice> choices;
    bool operator==(const SelectorBody&) const = default;
};

// Type 4: ring, one choice shown (42 bytes).
struct RingBody {
    uint16_t data_type = 0;
    uint8_t ring_style = 0; // 1 colour ring
    uint8_t current = 0;    // as read; kept when default_index is out of range
    uint8_t default_index = 0;
    uint8_t ring_width = 0; // characters; 0 widest choice
    // choice_count is choices.size().
    Colour box_colour = 0;
    Colour text_colour = 0;
    FontNumber font = 0;
    std::vector<Choice> choices;
    bool operator==(const RingBody&) const = default;
};

// Type 5: command button (10 bytes); the label is its text.
struct ButtonBody {
    uint8_t byte_0 = 0;       // open
    uint8_t button_width = 0; // characters; 0 label width
    Colour button_colour = 0; // face
    uint16_t bytes_4 = 0;     // open
    uint16_t shortcut = 0;    // index into the key name table; 0 none
    uint16_t bytes_8 = 0;     // open
    bool operator==(const ButtonBody&) const = default;
};

// Type 6: round lamp (8 bytes).
struct LedBody {
    uint8_t state = 0; // as read; reset takes default_state
    uint8_t default_state = 0;
    uint8_t byte_3 = 0; // open
    Colour on_colour = 0;
    Colour off_colour = 0;
    bool operator==(const LedBody&) const = default;
};

// Type 7: vertical bar gauge (86 bytes; 84 before version 6).
struct GaugeBody {
    uint16_t data_type = 0;
    uint8_t gauge_flags = 0; // 0 digital display, 1 labels (bits 2-4 run time)
    uint8_t digits = 0;
    uint8_t display_width = 0;
    uint8_t byte_5 = 0;     // open
    int16_t bar_height = 0; // vertical units (x100 applied for version 2 and older)
    Colour fill_colour = 0;
    Colour text_colour = 0;
    Colour empty_colour = 0;
    FontNumber font = 0;
    FileString bottom_label;
    FileString top_label;
    Value minimum;
    Value maximum;
    Value span;
    Value default_value;
    int16_t bar_width = 0; // horizontal units; computed for version 5 and older
    Value current_value;   // run time, not in the file (zero after loading)
    bool operator==(const GaugeBody&) const = default;
};

// Bits of gauge_flags; the out-of-range marks and "shown" are run time.
inline constexpr uint8_t GAUGE_DIGITAL_DISPLAY = 0x01;
inline constexpr uint8_t GAUGE_LABELS = 0x02;
inline constexpr uint8_t GAUGE_BELOW_RANGE = 0x04;
inline constexpr uint8_t GAUGE_ABOVE_RANGE = 0x08;
inline constexpr uint8_t GAUGE_SHOWN = 0x10;

inline bool gauge_flag(const GaugeBody& b, uint8_t bit) {
    return (b.gauge_flags & bit) != 0;
}

// Type 8: text message (12 bytes; 10 before version 7).
struct TextBody {
    uint8_t text_flags = 0; // 1 framed, 2 transparent, 4-5 alignment (bit 3 run time)
    uint8_t text_width = 0; // characters; 0 text width
    Colour text_colour = 0;
    FontNumber font = 0;
    FileString message;
    Colour background_colour = 0; // the panel's for version 6 and older
    bool operator==(const TextBody&) const = default;
};

// Bits of text_flags, and the alignment in bits 4 and 5.
inline constexpr uint8_t TEXT_FRAMED = 0x02;
inline constexpr uint8_t TEXT_TRANSPARENT = 0x04;
inline constexpr int TEXT_ALIGN_SHIFT = 4;
inline constexpr int TEXT_ALIGN_LEFT = 0;
inline constexpr int TEXT_ALIGN_CENTRE = 1;
inline constexpr int TEXT_ALIGN_RIGHT = 2;

inline bool text_flag(const TextBody& b, uint8_t bit) {
    return (b.text_flags & bit) != 0;
}
inline int text_alignment(const TextBody& b) {
    return (b.text_flags >> TEXT_ALIGN_SHIFT) & 3;
}

// Type 9: toggle button (8 bytes).
struct ToggleBody {
    uint8_t state = 0; // as read; reset takes default_state
    uint8_t default_state = 0;
    uint8_t byte_3 = 0; // open
    Colour face_colour = 0;
    Colour mark_colour = 0;
    bool operator==(const ToggleBody&) const = default;
};

// Type 10: list box (78 bytes; 74 before version 4).
struct ListBody {
    uint8_t visible_rows = 0;
    uint8_t visible_columns = 0;
    uint16_t line_count = 0;    // lines stored after the body
    uint16_t line_capacity = 0; // as read (the array holds at least line_count)
    Colour frame_colour = 0;    // frame and scroll bar
    Colour text_colour = 0;
    FontNumber font = 0;
    std::array<uint8_t, 6> bytes_72{}; // open (the last four absent before version 4)
    // max(line_capacity, line_count) entries; the first line_count are read,
    // the rest are null.
    std::vector<FileString> lines;
    // Run time, not in the file (0 after loading).
    int16_t top_line = 0;
    int16_t selected_line = 0;
    bool operator==(const ListBody&) const = default;
};

// Type 11: picture (16 bytes, then image_length bytes of PCX data).
struct PictureBody {
    int16_t image_width = 0;
    int16_t image_height = 0;
    uint32_t image_length = 0;
    // Set by the loader: the resource file's name as opened (trailing blanks
    // removed) and the file position of the picture data.
    std::string file_name;
    uint64_t picture_offset = 0;
    // Writer input only: the picture bytes to store. The loader never reads
    // them; when this is empty the writer copies image_length bytes from
    // file_name at picture_offset.
    std::vector<uint8_t> image_data;
    bool operator==(const PictureBody&) const = default;
};

// Type 12: scrolling text box (24 bytes).
struct TextBoxBody {
    uint8_t rows = 0;    // lines shown and held
    uint8_t columns = 0; // characters per line
    uint8_t byte_3 = 0;  // open
    Colour box_colour = 0;
    Colour text_colour = 0;
    FontNumber font = 0;
    // Run time: the lines held (at most rows); empty after loading.
    std::vector<std::string> lines;
    bool operator==(const TextBoxBody&) const = default;
};

// ---------------------------------------------------------------------------
// Graph and strip chart (types 14 and 15): one 524-byte body (172 before
// version 5), the three strings, and for type 15 the strip chart record.

// Bits of axis_flags; bits 7 to 10 hold the scale label step (at least 1).
inline constexpr uint16_t AXIS_GRID = 1u << 0;
inline constexpr uint16_t AXIS_SCALE_NUMBERS = 1u << 1;
inline constexpr uint16_t AXIS_AUTOSCALE = 1u << 2;
inline constexpr uint16_t AXIS_LOG = 1u << 3;
inline constexpr uint16_t AXIS_EXPONENT_FORM = 1u << 4;
inline constexpr uint16_t AXIS_AUTO_DIVISIONS = 1u << 5;
inline constexpr uint16_t AXIS_MINOR_TICKS = 1u << 12;
inline constexpr uint16_t AXIS_AUTO_DIGITS = 1u << 13;
inline constexpr int AXIS_LABEL_STEP_SHIFT = 7;

struct AxisRecord {
    uint16_t axis_flags = 0; // bits 6 and 11 are run time but kept as read
    int16_t axis_divisions = 0;
    int16_t axis_digits = 0;
    int16_t axis_exponent = 0;
    double axis_minimum = 0.0;
    double axis_maximum = 0.0;
    FileString axis_name; // the string the axis's name pointer stands for
    bool operator==(const AxisRecord&) const = default;
};

struct CursorRecord {
    int16_t cursor_mode = 0;     // 0 free, 1 snapped
    int16_t point_style = 0;     // 0 to 11
    int16_t crosshair_style = 0; // 0 to 4
    Colour cursor_colour = 0;
    bool operator==(const CursorRecord&) const = default;
};

// Bits of trace_style.
inline constexpr uint8_t TRACE_HIDDEN = 0x80;
inline constexpr uint8_t TRACE_STYLE_MASK = 0x3F;

struct TraceRecord {
    Colour trace_colour = 0;
    uint8_t trace_style = 0;       // bit 7 hidden; bits 0-5 line style
    uint8_t trace_point_style = 0; // marker for styles 1 and 2
    std::vector<int16_t> history;  // `points` zero rows, allocated by the loader
    bool operator==(const TraceRecord&) const = default;
};

// chart_flags bit 1: the chart holds no points (nothing is drawn).
inline constexpr uint16_t STRIP_CHART_EMPTY = 1u << 1;

struct StripChartRecord {
    std::array<uint8_t, 6> bytes_0{}; // stored as read
    uint16_t chart_flags = 0;         // bit 1 no points (kept as read)
    uint16_t points = 0;              // points kept per trace
    // trace_count is traces.size().
    std::array<uint8_t, 2> bytes_18{};  // open
    std::array<uint8_t, 30> bytes_42{}; // stored as read
    std::vector<TraceRecord> traces;
    bool operator==(const StripChartRecord&) const = default;
};

// Bits of graph_flags (bits 2 to 5 hold the frame style).
inline constexpr uint16_t GRAPH_OWN_COPY = 1u << 0;
inline constexpr uint16_t GRAPH_PLOT_AREA_ONLY = 1u << 6;
inline constexpr int GRAPH_FRAME_SHIFT = 2;

struct GraphBody {
    FileString graph_title;
    FontNumber title_font = 0;
    FontNumber axis_name_font = 0;
    FontNumber scale_font = 0;
    int16_t plot_width = 0;  // horizontal units (x100 for version 2 and older)
    int16_t plot_height = 0; // vertical units
    Colour title_colour = 0;
    Colour grid_colour = 0;
    Colour axis_name_colour = 0;
    Colour scale_colour = 0;
    Colour plot_area_colour = 0;
    Colour background_colour = 0;
    AxisRecord x_axis;
    AxisRecord y_axis;
    // From here the body is absent before version 5 (reads as zero).
    uint16_t graph_flags = 0;  // 0 own copy, 1 open, 2-5 frame style, 6 plot area only
    uint8_t cursor_count = 0;  // 0 to 10 (as read; only the first 10 exist)
    uint8_t active_cursor = 0; // taken as stored
    std::array<CursorRecord, 10> cursors{};
    // Type 15 only.
    std::optional<StripChartRecord> strip_chart;
    bool operator==(const GraphBody&) const = default;
};

// The body of a control by type; std::monostate for type 13 and for any type
// outside 1 to 15 (no body in the file).
using ControlBody =
    std::variant<std::monostate, EntryBody, SwitchBody, SelectorBody, RingBody, ButtonBody, LedBody,
                 GaugeBody, TextBody, ToggleBody, ListBody, PictureBody, TextBoxBody, GraphBody>;

// ---------------------------------------------------------------------------
// Panel and control records.

// ControlRecord, 46 bytes, followed by label, skipped block and body.
struct Control {
    int16_t type = 0;       // 1 to 15
    int16_t label_left = 0; // type 13: width of the decoration
    int16_t label_top = 0;  // type 13: height of the decoration
    int16_t left = 0;
    int16_t top = 0;
    FontNumber label_font = 0;
    Colour label_colour = 0;
    uint8_t control_flags = 0; // CONTROL_* bits and the input mode (below)
    uint8_t byte_15 = 0;       // open
    int16_t control_id = 0;    // reported by events; should equal the index
    FileString label;
    ControlBody body;
    bool operator==(const Control&) const = default;
};

// PanelRecord, 60 bytes (58 for version 6 and older), followed by the title,
// the skipped block and the controls.
struct Panel {
    uint8_t kind = 0;         // 0 in files
    uint8_t byte_1 = 0;       // version 6 and older: the control count; else open
    uint16_t panel_flags = 0; // PANEL_* bits and the frame style (below)
    int16_t left = 0;         // negative: centred
    int16_t top = 0;          // negative: centred
    int16_t width = 0;
    int16_t height = 0;
    Colour background_colour = 0;
    Colour frame_colour = 0;
    Colour title_text_colour = 0;
    Colour title_bar_colour = 0;
    FontNumber title_font = 0;
    int16_t active_control = -1; // the loader sets -1
    FileString title;
    std::vector<Control> controls; // control_count is controls.size()
    bool operator==(const Panel&) const = default;
};

// Bits of control_flags, read and built only through these.
inline constexpr uint8_t CONTROL_ENABLED = 0x01;     // else drawn dimmed, takes no focus
inline constexpr uint8_t CONTROL_LABEL_BOXED = 0x08; // label in a raised box
inline constexpr uint8_t CONTROL_HIDDEN = 0x10;      // not drawn, takes no focus
inline constexpr int CONTROL_MODE_SHIFT = 1;         // bits 1 and 2: the input mode

inline bool control_enabled(const Control& c) {
    return (c.control_flags & CONTROL_ENABLED) != 0;
}
inline bool control_hidden(const Control& c) {
    return (c.control_flags & CONTROL_HIDDEN) != 0;
}
inline bool label_boxed(const Control& c) {
    return (c.control_flags & CONTROL_LABEL_BOXED) != 0;
}
// MODE_NORMAL, MODE_INDICATOR, MODE_EVENT or MODE_CHECKED_EVENT.
inline int input_mode(const Control& c) {
    return (c.control_flags >> CONTROL_MODE_SHIFT) & 3;
}
inline constexpr uint8_t make_control_flags(bool enabled, int mode, bool label_boxed, bool hidden) {
    return static_cast<uint8_t>((enabled ? CONTROL_ENABLED : 0) | (mode & 3) << CONTROL_MODE_SHIFT |
                                (label_boxed ? CONTROL_LABEL_BOXED : 0) |
                                (hidden ? CONTROL_HIDDEN : 0));
}

// Bits of panel_flags, read and built only through these.
inline constexpr uint16_t PANEL_DISPLAYED = 0x0001;     // run time
inline constexpr uint16_t PANEL_ACTIVE = 0x0002;        // run time: the active panel
inline constexpr uint16_t PANEL_TITLE_BAR = 0x0004;     // has a title bar
inline constexpr uint16_t PANEL_RUN_TIME = 0x0008;      // run time, open
inline constexpr uint16_t PANEL_ACCEPTS_INPUT = 0x0010; // else the title bar is dimmed
inline constexpr uint16_t PANEL_IN_PIXELS = 0x0020;     // coordinates already in pixels
inline constexpr int PANEL_FRAME_SHIFT = 7;             // bits 7 and 8: the frame style

inline bool has_title_bar(const Panel& p) {
    return (p.panel_flags & PANEL_TITLE_BAR) != 0;
}
inline bool accepts_input(const Panel& p) {
    return (p.panel_flags & PANEL_ACCEPTS_INPUT) != 0;
}
inline bool in_pixels(const Panel& p) {
    return (p.panel_flags & PANEL_IN_PIXELS) != 0;
}
// 0 plain, 1 raised edge with two lines, 2 none, 3 three raised edges.
inline int frame_style(const Panel& p) {
    return (p.panel_flags >> PANEL_FRAME_SHIFT) & 3;
}
inline void set_panel_flag(Panel& p, uint16_t bit, bool on) {
    p.panel_flags = static_cast<uint16_t>(on ? p.panel_flags | bit : p.panel_flags & ~bit);
}
// The flags a loaded panel has: the run-time bits clear, "accepts input" set.
inline constexpr uint16_t loaded_panel_flags(uint16_t flags) {
    constexpr uint16_t run_time = PANEL_DISPLAYED | PANEL_ACTIVE | PANEL_RUN_TIME | PANEL_IN_PIXELS;
    return static_cast<uint16_t>((flags & ~run_time) | PANEL_ACCEPTS_INPUT);
}
inline constexpr uint16_t make_panel_flags(bool title_bar, int frame_style) {
    return static_cast<uint16_t>((title_bar ? PANEL_TITLE_BAR : 0) | PANEL_ACCEPTS_INPUT |
                                 (frame_style & 3) << PANEL_FRAME_SHIFT);
}

// ---------------------------------------------------------------------------
// Menu bar records.

// MenuItemRecord, 24 bytes, followed by its text and skipped block.
struct MenuItem {
    FileString text;
    uint8_t item_flags = 0; // 0 enabled, 1 checked, 2-3 == 1 separator below
    uint8_t byte_5 = 0;     // not used
    int16_t id = 0;
    uint16_t hot_key = 0;  // Alt+letter key code; 0 none
    uint16_t shortcut = 0; // index into the key name table; 0 none
    bool operator==(const MenuItem&) const = default;
};

// Bits of item_flags; bits 2 and 3 equal to 1 draw a separator below.
inline constexpr uint8_t ITEM_ENABLED = 0x01;
inline constexpr uint8_t ITEM_CHECKED = 0x02;
inline constexpr uint8_t ITEM_SEPARATOR_MASK = 0x0C;
inline constexpr uint8_t ITEM_SEPARATOR = 0x04;

inline bool item_enabled(const MenuItem& i) {
    return (i.item_flags & ITEM_ENABLED) != 0;
}
inline bool item_checked(const MenuItem& i) {
    return (i.item_flags & ITEM_CHECKED) != 0;
}
inline bool separator_below(const MenuItem& i) {
    return (i.item_flags & ITEM_SEPARATOR_MASK) == ITEM_SEPARATOR;
}

// MenuRecord, 42 bytes, followed by title, skipped block and items.
struct Menu {
    FileString title;
    // item_count is items.size(); 0 makes the title a command.
    uint8_t menu_flags = 0;            // bit 0 enabled
    int16_t id = 0;                    // reported when a menu without items is picked
    uint16_t hot_key = 0;              // Alt+letter code; 0 none
    std::array<uint8_t, 4> bytes_38{}; // not used
    std::vector<MenuItem> items;
    bool operator==(const Menu&) const = default;
};

// Bit of menu_flags.
inline constexpr uint8_t MENU_ENABLED = 0x01;

inline bool menu_enabled(const Menu& m) {
    return (m.menu_flags & MENU_ENABLED) != 0;
}

// MenuBarRecord, 24 bytes, followed by its skipped block and menus.
struct MenuBar {
    uint8_t kind = 0; // 0 in files; 1 built by the toolkit
    // menu_count is menus.size().
    Colour bar_colour = 0;
    Colour text_colour = 0;
    Colour frame_colour = 0;
    std::vector<Menu> menus;
    bool operator==(const MenuBar&) const = default;
};

// ---------------------------------------------------------------------------
// Colour scheme, font slots, display entries.

// The 23 words of a ColourScheme (in file order).
using ColourScheme = std::array<Colour, COLOUR_SCHEME_WORDS>;

inline constexpr ColourScheme DEFAULT_COLOUR_SCHEME = {
    0x0000, 0x0F0F, 0x0F00, 0x0F00, 0x0F0F, 0x0003, 0x0F0F, 0x0001, 0x0F0F, 0x0003, 0x0F00, 0x0F00,
    0x0F00, 0x0007, 0x0F0F, 0x0001, 0x0F00, 0x0F00, 0x0F00, 0x0F0F, 0x0003, 0x0007, 0x0F00};

// A display directory entry: key 0 carries a colour scheme, key k >= 1 the
// system font for the display family with font key k.
struct DisplayEntry {
    uint16_t key = 0;
    ColourScheme scheme = DEFAULT_COLOUR_SCHEME; // key 0
    std::vector<uint8_t> font_data;              // key >= 1
    bool operator==(const DisplayEntry&) const = default;
};

// A font directory entry as the file holds it.
struct FontEntry {
    bool present = false;           // false: directory offset 0
    std::vector<uint8_t> font_data; // empty with present: a block of size 0
    bool operator==(const FontEntry&) const = default;
};

// A whole resource file: what the writer writes and read_resource_file reads.
struct ResourceFile {
    uint16_t version = UIR_MAX_VERSION;
    std::vector<FontEntry> fonts; // font directory, any length
    std::vector<DisplayEntry> displays;
    std::vector<Panel> panels;
    std::vector<MenuBar> menu_bars;
    bool operator==(const ResourceFile&) const = default;
};

} // namespace uir
