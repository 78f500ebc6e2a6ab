// Each record's field table against the format: it covers the record's bytes
// once, it drops exactly the pointer and run-time bytes, and a record decoded
// and encoded again gives back every byte it keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uir/records.h"

namespace {

using namespace uir;
using namespace uir::records;

// A byte range is an offset and a width within one record. The defaulted equality lets whole
// vectors of ranges go straight into EXPECT_EQ.
struct Range {
    size_t at;
    size_t width;
    bool operator==(const Range&) const = default;
};
// googletest finds this by argument-dependent lookup and uses it in failure messages, so a range
// shows as "24+34" instead of a dump of its bytes. It has to stay in the same namespace as Range.
void PrintTo(const Range& r, std::ostream* os) {
    *os << r.at << "+" << r.width;
}

// One row is a record kind in one version, with its layout written out by hand so that the table
// under test is not checked against itself. The last two members have defaults, so a row without
// text values can stop after `counts`.
struct LayoutCase {
    const char* name;
    RecordKind kind;
    uint16_t version;
    int16_t type; // bodies: the control type
    size_t size;
    std::vector<Range> dropped;          // pointers and run-time bytes, as the format lists them
    std::vector<Range> counts;           // list lengths
    uint16_t data_type = 0;              // written at offset 0 when `text_values` is not empty
    std::vector<Range> text_values = {}; // value fields that hold a text pointer then
};

// Offsets are those of the 524-byte body. The 172-byte body of version 4 uses the same list,
// because merged() discards what lies past the record's end.
std::vector<Range> graph_dropped() {
    std::vector<Range> r = {{2, 4}, {28, 16}};
    // The two axes are 60 bytes long and start at 44 and 104. For the first this gives 52+8, 76+24
    // and 100+4; the last two touch and merge into 76+28.
    for (size_t axis : {44u, 104u}) {
        r.insert(r.end(), {{axis + 8, 8}, {axis + 32, 24}, {axis + 56, 4}});
    }
    r.insert(r.end(), {{164, 4}, {168, 4}});
    // Ten cursors of 34 bytes run from 176 to 516. Cursor 9 starts at 482, so its last two ranges
    // are 510+4 and 514+2, which join the two fields after the array into 510+14.
    for (size_t i = 0; i < 10; ++i) {
        size_t c = 176 + 34 * i;
        r.insert(r.end(), {{c + 6, 20}, {c + 28, 4}, {c + 32, 2}});
    }
    r.insert(r.end(), {{516, 4}, {520, 4}});
    return r;
}

// Both panel versions share this list since the offsets up to 58 agree. From 24 on the ranges
// touch and merge to 24+34, which ends exactly where the version 6 record ends and the version 7
// count begins.
const std::vector<Range> PANEL_DROPPED = {{12, 2}, {24, 2}, {26, 4}, {30, 4}, {34, 4},
                                          {38, 4}, {42, 4}, {46, 4}, {50, 8}};

// A row "of text" repeats the dropped ranges of its plain row: the field table depends on kind and
// version alone, not on the data type stored in the record. The bytes that become pointers for
// strings are therefore listed apart, in `text_values`.
std::vector<LayoutCase> cases() {
    return {
        {"panel v7", RecordKind::PANEL, 7, 0, 60, PANEL_DROPPED, {{58, 2}}},
        {"panel v6", RecordKind::PANEL, 6, 0, 58, PANEL_DROPPED, {{1, 1}}},
        {"control", RecordKind::CONTROL, 7, 0, 46, {{18, 4}, {22, 4}, {26, 4}, {30, 16}}, {}},
        {"entry", RecordKind::ENTRY, 7, CONTROL_ENTRY, 54, {{12, 4}, {16, 8}, {50, 4}}, {}},
        {"entry v3", RecordKind::ENTRY, 3, CONTROL_ENTRY, 50, {{12, 4}, {16, 8}}, {}},
        {"entry of text",
         RecordKind::ENTRY,
         7,
         CONTROL_ENTRY,
         54,
         {{12, 4}, {16, 8}, {50, 4}},
         {},
         VALUE_STRING,
         {{24, 8}}},
        {"switch", RecordKind::SWITCH, 7, CONTROL_SWITCH, 62, {{4, 1}, {14, 8}, {38, 24}}, {}},
        {"switch of text",
         RecordKind::SWITCH,
         7,
         CONTROL_SWITCH,
         62,
         {{4, 1}, {14, 8}, {38, 24}},
         {},
         VALUE_STRING,
         {{22, 16}}},
        {"selector",
         RecordKind::SELECTOR,
         7,
         CONTROL_SELECTOR,
         26,
         {{4, 1}, {14, 4}, {18, 8}},
         {{7, 1}}},
        {"ring", RecordKind::RING, 7, CONTROL_RING, 42, {{4, 1}, {14, 4}, {18, 24}}, {{7, 1}}},
        {"button", RecordKind::BUTTON, 7, CONTROL_BUTTON, 10, {}, {}},
        {"led", RecordKind::LED, 7, CONTROL_LED, 8, {{1, 1}}, {}},
        {"gauge",
         RecordKind::GAUGE,
         7,
         CONTROL_GAUGE,
         86,
         {{16, 2}, {18, 2}, {20, 4}, {24, 4}, {52, 8}, {68, 8}, {76, 8}},
         {}},
        {"gauge v5",
         RecordKind::GAUGE,
         5,
         CONTROL_GAUGE,
         84,
         {{16, 2}, {18, 2}, {20, 4}, {24, 4}, {52, 8}, {68, 8}, {76, 8}},
         {}},
        {"text", RecordKind::TEXT, 7, CONTROL_TEXT, 12, {{6, 4}}, {}},
        {"text v6", RecordKind::TEXT, 6, CONTROL_TEXT, 10, {{6, 4}}, {}},
        {"toggle", RecordKind::TOGGLE, 7, CONTROL_TOGGLE, 8, {{1, 1}}, {}},
        {"list",
         RecordKind::LIST,
         7,
         CONTROL_LIST,
         78,
         {{6, 2}, {8, 2}, {10, 4}, {20, 4}, {24, 40}, {64, 8}},
         {}},
        {"list v3",
         RecordKind::LIST,
         3,
         CONTROL_LIST,
         74,
         {{6, 2}, {8, 2}, {10, 4}, {20, 4}, {24, 40}, {64, 8}},
         {}},
        {"picture", RecordKind::PICTURE, 7, CONTROL_PICTURE, 16, {{0, 4}, {8, 4}}, {}},
        {"text box",
         RecordKind::TEXT_BOX,
         7,
         CONTROL_TEXT_BOX,
         24,
         {{0, 1}, {4, 2}, {12, 4}, {16, 8}},
         {}},
        {"graph", RecordKind::GRAPH, 7, CONTROL_GRAPH, 524, graph_dropped(), {}},
        {"strip chart body", RecordKind::GRAPH, 7, CONTROL_STRIP_CHART, 524, graph_dropped(), {}},
        {"graph v4", RecordKind::GRAPH, 4, CONTROL_GRAPH, 172, graph_dropped(), {}},
        {"choice", RecordKind::CHOICE, 7, 0, 14, {{2, 4}}, {}},
        {"strip chart",
         RecordKind::STRIP_CHART,
         7,
         0,
         72,
         {{8, 4}, {16, 2}, {20, 8}, {28, 2}, {30, 8}, {38, 4}},
         {{14, 2}}},
        {"trace", RecordKind::TRACE, 7, 0, 8, {{4, 4}}, {}},
        {"menu bar", RecordKind::MENU_BAR, 7, 0, 24, {{2, 4}, {12, 4}, {16, 8}}, {{1, 1}}},
        {"menu",
         RecordKind::MENU,
         7,
         0,
         42,
         {{0, 4}, {8, 4}, {14, 4}, {18, 8}, {26, 8}, {34, 4}},
         {{4, 1}}},
        {"menu item", RecordKind::MENU_ITEM, 7, 0, 24, {{0, 4}, {8, 4}, {16, 8}}, {}},
        {"colour scheme", RecordKind::COLOUR_SCHEME, 7, 0, 46, {}, {}},
    };
}

// Adjacent ranges as one, cut to the record's size.
std::vector<Range> merged(std::vector<Range> r, size_t size) {
    // Sorting by offset comes first because the loop compares a range with the last one written
    // and with no earlier one.
    std::sort(r.begin(), r.end(), [](const Range& a, const Range& b) { return a.at < b.at; });
    std::vector<Range> out;
    for (Range x : r) {
        // This test also protects the subtraction below: with unsigned sizes, `size - x.at` would
        // wrap to a huge number for a range that starts past the end. For the 172-byte graph it
        // removes 182+20, for instance.
        if (x.at >= size) {
            continue;
        }
        x.width = std::min(x.width, size - x.at);
        // Ranges join when one ends where the next starts: 24+2 and 26+4 become 24+6. Overlapping
        // ranges stay separate, so an overlap is not hidden by the merge.
        if (!out.empty() && out.back().at + out.back().width == x.at) {
            out.back().width += x.width;
        } else {
            out.push_back(x);
        }
    }
    return out;
}

// Flags are indexed by the enum value, which relies on the kinds being numbered from 0 to
// LAST_RECORD_KIND without holes. A kind with no row leaves its flag false and fails the count.
TEST(RecordLayout, EveryKindHasACase) {
    std::vector<bool> seen(static_cast<size_t>(LAST_RECORD_KIND) + 1);
    for (const LayoutCase& c : cases()) {
        seen[static_cast<size_t>(c.kind)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

TEST(RecordLayout, TablesCoverTheRecordOnceAndDropOnlyPointersAndRunTimeBytes) {
    for (const LayoutCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record_size(c.kind, c.version), c.size);
        std::vector<FieldSpan> spans = record_layout(c.kind, c.version);
        // End of the previous span. Requiring the next span to start here, and the last one to end
        // at the record's size, rules out gaps, overlaps and wrong order in one pass.
        size_t next = 0;
        std::vector<Range> dropped;
        std::vector<Range> counts;
        bool type_word = false;
        for (const FieldSpan& s : spans) {
            EXPECT_EQ(s.at, next) << "gap or overlap at " << next;
            EXPECT_GT(s.width, 0u);
            next = s.at + s.width;
            // The two roles are pooled, as the hand-written lists do not tell them apart. A field
            // moved from one role to the other would still pass.
            if (s.role == FieldRole::POINTER || s.role == FieldRole::RUN_TIME) {
                dropped.push_back({s.at, s.width});
            } else if (s.role == FieldRole::COUNT) {
                counts.push_back({s.at, s.width});
            } else if (s.role == FieldRole::TYPE) {
                type_word = s.at == 0 && s.width == 2;
            }
        }
        EXPECT_EQ(next, c.size);
        // Both sides are merged because a table may split a dropped area into other fields than
        // the row does; what counts is the set of bytes. Counts are compared unmerged, so their
        // offset and width must match exactly.
        EXPECT_EQ(merged(dropped, c.size), merged(c.dropped, c.size));
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(type_word, c.kind == RecordKind::GRAPH);
    }
}

using Image = std::vector<uint8_t>;

// The lists are resized between decoding and encoding, because the count bytes have to come back
// from the length of a list. Without that step a record stating 3 entries would be encoded with an
// empty list.
template <class R, class Lists>
void through_model(const uint8_t* p, uint8_t* out, uint16_t version, Lists lists) {
    R record{};
    decode(p, record);
    lists(record);
    encode(record, out, version);
}

// Decodes `in` (the bytes of the version) into the model, gives its lists the
// lengths the record states, as the reader does, and encodes it again.
Image round_trip(const LayoutCase& c, const Image& in) {
    // Both buffers have the largest body size, since decode_body() and encode_body() are given no
    // version and cannot know that a body is a short one. The zero padding stands in for the
    // fields an older version lacks.
    Image full(MAX_BODY_SIZE, 0);
    std::copy(in.begin(), in.end(), full.begin());
    Image image(MAX_BODY_SIZE, 0);
    const uint8_t* p = full.data();
    uint8_t* out = image.data();
    const auto no_lists = [](auto&) {};
    switch (c.kind) {
    case RecordKind::PANEL:
        through_model<Panel>(p, out, c.version, [&](Panel& r) {
            r.controls.resize(panel_control_count(p, c.version));
        });
        break;
    case RecordKind::CONTROL:
        through_model<Control>(p, out, c.version, no_lists);
        break;
    case RecordKind::CHOICE:
        through_model<Choice>(p, out, c.version, no_lists);
        break;
    case RecordKind::STRIP_CHART:
        through_model<StripChartRecord>(p, out, c.version, [&](StripChartRecord& r) {
            r.traces.resize(strip_chart_trace_count(p));
        });
        break;
    case RecordKind::TRACE:
        through_model<TraceRecord>(p, out, c.version, no_lists);
        break;
    case RecordKind::MENU_BAR:
        through_model<MenuBar>(p, out, c.version,
                               [&](MenuBar& r) { r.menus.resize(menu_bar_menu_count(p)); });
        break;
    case RecordKind::MENU:
        through_model<Menu>(p, out, c.version,
                            [&](Menu& r) { r.items.resize(menu_item_count(p)); });
        break;
    case RecordKind::MENU_ITEM:
        through_model<MenuItem>(p, out, c.version, no_lists);
        break;
    case RecordKind::COLOUR_SCHEME:
        through_model<ColourScheme>(p, out, c.version, no_lists);
        break;
    // The remaining kinds are control bodies held in one variant, and the control type selects the
    // alternative. Selector and ring are the two whose count has to be turned into a list length
    // here.
    default: {
        ControlBody body;
        decode_body(p, c.type, body);
        if (auto* s = std::get_if<SelectorBody>(&body)) {
            s->choices.resize(choice_count(p));
        } else if (auto* r = std::get_if<RingBody>(&body)) {
            r->choices.resize(choice_count(p));
        }
        encode_body(body, c.type, out);
        break;
    }
    }
    // Cuts off the padding, so that the comparison covers just the bytes of the row's version,
    // such as 50 of an entry in version 3.
    image.resize(in.size());
    return image;
}

TEST(RecordLayout, DecodingAndEncodingGiveBackEveryKeptByte) {
    for (const LayoutCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // Distinct non-zero bytes wherever the record keeps something.
        Image sample(c.size);
        // The values run from 1 to 251, so a lost byte shows up as zero. As 7 and 251 share no
        // factor, none repeats within 251 bytes, which also exposes swapped fields: bytes 0, 1 and
        // 36 get 1, 8 and 2.
        for (size_t i = 0; i < c.size; ++i) {
            sample[i] = static_cast<uint8_t>(1 + (i * 7) % 251);
        }
        // Dropped bytes are encoded as zero, so they must be zero in the sample too for the whole
        // images to compare equal. Value bytes that hold a text pointer are treated the same way.
        std::vector<Range> zero = c.dropped;
        zero.insert(zero.end(), c.text_values.begin(), c.text_values.end());
        for (const Range& r : merged(zero, c.size)) {
            std::fill_n(sample.begin() + static_cast<std::ptrdiff_t>(r.at), r.width, 0);
        }
        // Written low byte first, and after the pattern, so that the decoder sees the string type
        // and handles the value bytes as a pointer.
        if (!c.text_values.empty()) {
            sample[0] = static_cast<uint8_t>(c.data_type);
            sample[1] = static_cast<uint8_t>(c.data_type >> 8);
        }
        // The pattern would make absurd counts: bytes 58 and 59 of a version 7 panel would be 156
        // and 163, which is 41884 controls. Three entries are enough to show that the count
        // survives.
        for (const Range& r : c.counts) {
            std::fill_n(sample.begin() + static_cast<std::ptrdiff_t>(r.at), r.width, 0);
            sample[r.at] = 3;
        }
        // The encoder writes the control type it is given into this word, so the sample must
        // already hold it. Setting the high byte to 0 requires a type below 256.
        if (c.kind == RecordKind::GRAPH) {
            sample[0] = static_cast<uint8_t>(c.type);
            sample[1] = 0;
        }
        EXPECT_EQ(round_trip(c, sample), sample);
    }
}

} // namespace
