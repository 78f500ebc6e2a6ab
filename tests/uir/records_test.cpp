// The reader against hand-laid bytes: version rules of panels and controls,
// every body and what follows it, graphs, strip charts and menu bars.

#include <gtest/gtest.h>

#include "tests/uir/byte_builder.h"
#include "uir/reader.h"

namespace {

using namespace uir;
using uir_test::ByteBuilder;

// lamp() writes this colour and expect_lamp() looks for it. It is not zero, so a body read from
// blank bytes cannot match by accident.
constexpr Colour LED_ON = 0x0F0C;

// The mode must be one that find_display_mode() knows, because the result is dereferenced at once.
// The gauge cases use 24, 64, 72 and 96; the other tests keep the default.
LoadContext ready_context(int display_mode = 72) {
    LoadContext c;
    c.display_mode = *common::find_display_mode(display_mode);
    c.fonts[0].data = {1}; // a system font is present: no disk access
    c.font_dir = "/nonexistent-dravik-fonts";
    return c;
}

// A failed load is reported here, but the test goes on with an empty panel. Callers therefore
// fetch controls with at(), which throws on a missing index instead of reading outside the vector.
Panel load_panel(const ByteBuilder& b, int display_mode = 72, std::string_view name = "t.UIR") {
    LoadContext ctx = ready_context(display_mode);
    LoadResult r = load_resource_from_memory(b.bytes, name, 0, ResourceKind::KIND_PANEL, ctx);
    EXPECT_EQ(r.error, UI_OK);
    return r.panel.value_or(Panel{});
}

// A lamp control after the control under test: it is only read right when
// the reader stopped exactly at the end of what came before.
void lamp(ByteBuilder& b, int16_t id) {
    // The id must equal the control's index in the panel, because expect_lamp() compares the label
    // with "L" followed by that index.
    b.control(CONTROL_LED, id);
    size_t at = b.record(8);
    b.set16(at + 4, LED_ON);
}

// Checking type, label and colour together makes a reader that is off by even a few bytes fail
// here. A failed ASSERT leaves this helper but not the calling test, so callers need their own
// checks before they index further.
void expect_lamp(const Panel& p, size_t index) {
    ASSERT_GT(p.controls.size(), index);
    const Control& c = p.controls[index];
    EXPECT_EQ(c.type, CONTROL_LED);
    EXPECT_EQ(text_of(c.label), "L" + std::to_string(index));
    const auto* led = std::get_if<LedBody>(&c.body);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->on_colour, LED_ON);
}

// ---------------------------------------------------------------------------

struct PanelRule {
    // One set of stored bytes is used for the whole suite; a row states what the reader must make
    // of it in its version.
    uint16_t version;
    int16_t left, top, width, height;             // expected panel values
    int16_t label_left, label_top, c_left, c_top; // expected control values
};

class PanelVersionRules : public ::testing::TestWithParam<PanelRule> {};

// The panel stores -1, 3, 50, 40 and the control 5, 1, 7, -3. Up to version 2 the panel's values
// are multiplied by 100 and the control's by 2, giving 300, 5000, 4000 and 10, 2, 14, -6. From
// version 3 on they are taken as stored.
TEST_P(PanelVersionRules, CoordinatesCountAndFlagsFollowTheVersion) {
    const PanelRule& rule = GetParam();
    ByteBuilder b;
    b.header_for_one(rule.version);
    size_t at = b.panel(rule.version, 1);
    // 0x002F has bits 0, 1, 2, 3 and 5 set. Bit 2 is the one that must survive; together with bit
    // 4, which the reader sets, that gives the 0x0014 expected below.
    b.set16(at + 2, 0x002F); // run-time bits set in the file
    // A left of -1 is a special value that must come through unscaled: even in version 2 the panel
    // keeps -1 and does not get -100.
    b.set16(at + 4, static_cast<uint16_t>(-1));
    b.set16(at + 6, 3);
    b.set16(at + 8, 50);
    b.set16(at + 10, 40);
    b.set16(at + 24, 7); // active_control in the file: replaced
    if (rule.version >= 7) {
        b.set8(at + 1, 9); // byte 1 is no count in version 7
    }
    // The control and its lamp body are laid out by hand instead of through lamp(), because the
    // test needs the control's offset to fill in its coordinates.
    size_t c = b.control(CONTROL_LED, 0);
    b.set16(c + 2, 5);
    b.set16(c + 4, 1);
    b.set16(c + 6, 7);
    b.set16(c + 8, static_cast<uint16_t>(-3));
    size_t body = b.record(8);
    b.set16(body + 4, LED_ON);

    Panel p = load_panel(b);
    EXPECT_EQ(p.left, rule.left);
    EXPECT_EQ(p.top, rule.top);
    EXPECT_EQ(p.width, rule.width);
    EXPECT_EQ(p.height, rule.height);
    EXPECT_EQ(p.panel_flags, 0x0014); // bits 0, 1, 3, 5 cleared, bit 4 set
    EXPECT_EQ(p.active_control, -1);
    EXPECT_EQ(text_of(p.title), "Panel");
    expect_lamp(p, 0);
    // Needed although expect_lamp() has already looked at control 0: its ASSERT does not end this
    // test, and the lines below index the vector directly.
    ASSERT_EQ(p.controls.size(), 1u);
    EXPECT_EQ(p.controls[0].label_left, rule.label_left);
    EXPECT_EQ(p.controls[0].label_top, rule.label_top);
    EXPECT_EQ(p.controls[0].left, rule.c_left);
    EXPECT_EQ(p.controls[0].top, rule.c_top);
}

// Versions 2 and 3 sit on either side of the scaling change, 6 and 7 on either side of the change
// in the count's place and width. Version 0 is the lowest one.
INSTANTIATE_TEST_SUITE_P(Versions, PanelVersionRules,
                         ::testing::Values(PanelRule{0, -1, 300, 5000, 4000, 10, 2, 14, -6},
                                           PanelRule{2, -1, 300, 5000, 4000, 10, 2, 14, -6},
                                           PanelRule{3, -1, 3, 50, 40, 5, 1, 7, -3},
                                           PanelRule{6, -1, 3, 50, 40, 5, 1, 7, -3},
                                           PanelRule{7, -1, 3, 50, 40, 5, 1, 7, -3}));

// Plain 16-bit wraparound would turn 40000 into -25536 and -40000 into 25536, swapping the signs.
// The limits keep a huge panel huge and a negative height negative.
TEST(PanelRecord, VersionTwoMultiplicationSaturatesInsteadOfOverflowing) {
    ByteBuilder b;
    b.header_for_one(2);
    size_t at = b.panel(2, 0);
    b.set16(at + 8, 400);                          // 40000 does not fit an s16
    b.set16(at + 10, static_cast<uint16_t>(-400)); // nor does -40000
    Panel p = load_panel(b);
    EXPECT_EQ(p.width, 32767);
    EXPECT_EQ(p.height, -32768);
}

// The file ends after the panel, so a reader that fetched a control regardless of the count would
// run into the end and report an error.
TEST(PanelRecord, PanelWithoutControlsLoads) {
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 0);
    Panel p = load_panel(b);
    EXPECT_TRUE(p.controls.empty());
    EXPECT_EQ(p.active_control, -1);
}

// ---------------------------------------------------------------------------

struct EntryCase {
    uint16_t version;
    size_t body_bytes;
};
class EntryBodies : public ::testing::TestWithParam<EntryCase> {};

// The string starts directly after the body, so its place depends on the right body size: a reader
// that took 54 bytes in version 3 would swallow the first four bytes of what follows.
TEST_P(EntryBodies, StringDefaultFollowsTheBodyOfTheVersionsSize) {
    const EntryCase& e = GetParam();
    ByteBuilder b;
    b.header_for_one(e.version);
    b.panel(e.version, 2);
    b.control(CONTROL_ENTRY, 0);
    size_t body = b.record(e.body_bytes);
    b.set16(body + 0, VALUE_STRING);
    // A maximum of 5 characters gives a buffer of 6 zero bytes, one more than the text needs. The
    // default text goes into default_value and is not copied into this buffer.
    b.set8(body + 5, 5);     // max_length
    b.set8(body + 24, 0x99); // the pointer bytes of default_value: ignored
    // Offset 48 lies inside both the 50-byte and the 54-byte body, so the flags can be checked in
    // every version of the suite.
    b.set8(body + 48, 0x0B);
    b.str("dflt");
    lamp(b, 1);

    Panel p = load_panel(b);
    const auto* entry = std::get_if<EntryBody>(&p.controls.at(0).body);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(text_of(entry->default_value.text), "dflt");
    EXPECT_EQ(entry->default_value.raw, (std::array<uint8_t, 8>{}));
    EXPECT_EQ(entry->text_buffer, std::string(6, '\0'));
    EXPECT_EQ(entry->entry_flags, 0x0B);
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, EntryBodies,
                         ::testing::Values(EntryCase{0, 50}, EntryCase{3, 50}, EntryCase{4, 54},
                                           EntryCase{7, 54}));

// The counterpart of the string case: bytes 24 and up now hold the value itself, and the next
// control follows at once. A reader that expected a string here would consume the start of the
// lamp.
TEST(EntryBody, NumericEntryHasNoStringAfterItsBody) {
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 2);
    b.control(CONTROL_ENTRY, 0);
    size_t body = b.record(54);
    b.set16(body + 0, VALUE_INT16);
    b.set16(body + 24, 42);
    lamp(b, 1);
    Panel p = load_panel(b);
    const auto& entry = std::get<EntryBody>(p.controls.at(0).body);
    EXPECT_EQ(value_as_double(entry.default_value, VALUE_INT16), 42);
    expect_lamp(p, 1);
}

// ---------------------------------------------------------------------------

struct SwitchCase {
    uint16_t data_type;
    int strings; // strings after the body
};
class SwitchBodies : public ::testing::TestWithParam<SwitchCase> {};

// The strings come in a fixed order: on text, off text, then on value and off value if the data
// type is a string. Four different texts make a swapped pair visible.
TEST_P(SwitchBodies, OnAndOffTextsAndForStringsTheirValuesFollow) {
    const SwitchCase& s = GetParam();
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 2);
    b.control(CONTROL_SWITCH, 0);
    size_t body = b.record(62);
    b.set16(body + 0, s.data_type);
    b.set8(body + 5, 1);
    // The same two bytes serve both cases. For an integer they are the on value 2; for strings
    // they are part of a pointer, which the reader must clear, hence the all-zero `raw` expected
    // below.
    b.set16(body + 22, 2); // on_value (or pointer bytes for strings)
    const char* texts[] = {"on", "off", "von", "voff"};
    for (int i = 0; i < s.strings; ++i) {
        b.str(texts[i]);
    }
    lamp(b, 1);
    Panel p = load_panel(b);
    const auto& sw = std::get<SwitchBody>(p.controls.at(0).body);
    EXPECT_EQ(text_of(sw.on_text), "on");
    EXPECT_EQ(text_of(sw.off_text), "off");
    EXPECT_EQ(sw.default_state, 1);
    if (s.data_type == VALUE_STRING) {
        EXPECT_EQ(text_of(sw.on_value.text), "von");
        EXPECT_EQ(text_of(sw.off_value.text), "voff");
        EXPECT_EQ(sw.on_value.raw, (std::array<uint8_t, 8>{}));
    } else {
        EXPECT_EQ(value_as_double(sw.on_value, s.data_type), 2);
        // A numeric value must have no text at all, which also shows that the reader did not take
        // a third string from the file.
        EXPECT_FALSE(sw.on_value.text);
    }
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(DataTypes, SwitchBodies,
                         ::testing::Values(SwitchCase{VALUE_INT16, 2},
                                           SwitchCase{VALUE_STRING, 4}));

// ---------------------------------------------------------------------------

struct ChoiceCase {
    int16_t type;
    uint16_t data_type;
};
class ChoiceLists : public ::testing::TestWithParam<ChoiceCase> {};

// The data type decides the form of a choice: with strings it is a value string and a text string
// and no record, otherwise a 14-byte record and a text string. Selector and ring share this rule
// and the first eight bytes of the body.
TEST_P(ChoiceLists, ChoicesAreRecordsWithTextsOrValueAndTextStrings) {
    const ChoiceCase& c = GetParam();
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 2);
    b.control(c.type, 0);
    size_t body = b.record(c.type == CONTROL_SELECTOR ? 26 : 42);
    b.set16(body + 0, c.data_type);
    b.set8(body + 3, 2); // current
    b.set8(body + 5, 1); // default_index
    b.set8(body + 7, 3); // choice_count
    for (int i = 0; i < 3; ++i) {
        if (c.data_type == VALUE_STRING) {
            b.str("value" + std::to_string(i));
        } else {
            size_t rec = b.record(14);
            // This word is stored in the record but has no use as a value. The reader keeps it,
            // while a choice made of two strings has no record to take it from and reports 0.
            b.set16(rec + 0, 0x7700);
            // Gives the values 0, 32 and 64. Writing the low half is enough for the 32-bit case as
            // well, since the rest of the record stays zero.
            b.set16(rec + 6, static_cast<uint16_t>(32 * i));
        }
        b.str("text" + std::to_string(i));
    }
    lamp(b, 1);
    Panel p = load_panel(b);
    // Both body types hold the same kind of list, so the pointer lets one loop check either. It
    // points into `p`, which must outlive it.
    const std::vector<Choice>* choices = nullptr;
    if (c.type == CONTROL_SELECTOR) {
        const auto& s = std::get<SelectorBody>(p.controls.at(0).body);
        EXPECT_EQ(s.current, 2);
        EXPECT_EQ(s.default_index, 1);
        choices = &s.choices;
    } else {
        const auto& r = std::get<RingBody>(p.controls.at(0).body);
        EXPECT_EQ(r.current, 2);
        choices = &r.choices;
    }
    ASSERT_EQ(choices->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Choice& ch = (*choices)[static_cast<size_t>(i)];
        EXPECT_EQ(text_of(ch.text), "text" + std::to_string(i));
        if (c.data_type == VALUE_STRING) {
            EXPECT_EQ(text_of(ch.value.text), "value" + std::to_string(i));
            EXPECT_EQ(ch.unused, 0);
        } else {
            EXPECT_EQ(value_as_double(ch.value, c.data_type), 32 * i);
            EXPECT_EQ(ch.unused, 0x7700);
        }
    }
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChoiceLists,
                         ::testing::Values(ChoiceCase{CONTROL_SELECTOR, VALUE_STRING},
                                           ChoiceCase{CONTROL_SELECTOR, VALUE_INT16},
                                           ChoiceCase{CONTROL_RING, VALUE_INT32},
                                           ChoiceCase{CONTROL_RING, VALUE_STRING}));

// ---------------------------------------------------------------------------

struct GaugeCase {
    uint16_t version;
    int display_mode;
    int16_t stored_height;
    int16_t stored_width; // at offset 84 (86-byte bodies only)
    int16_t bar_height;   // expected
    int16_t bar_width;    // expected
};
class GaugeBodies : public ::testing::TestWithParam<GaugeCase> {};

// The stored height 30 becomes 3000 in version 2 and stays 30 from version 3 on. The width is
// stored from version 6 on, in the two extra bytes at 84; before that the reader works it out from
// the display mode.
TEST_P(GaugeBodies, BarSizesFollowTheVersion) {
    const GaugeCase& g = GetParam();
    ByteBuilder b;
    b.header_for_one(g.version);
    b.panel(g.version, 2);
    b.control(CONTROL_GAUGE, 0);
    size_t body = b.record(g.version >= 6 ? 86 : 84);
    b.set16(body + 6, static_cast<uint16_t>(g.stored_height));
    if (g.version >= 6) {
        b.set16(body + 84, static_cast<uint16_t>(g.stored_width));
    }
    b.str("bottom");
    b.str("top");
    lamp(b, 1);
    // The display mode matters below version 6, where one file gives 313, 250, 195 or 278
    // depending on the screen. With a stored width of 77 it must have no influence.
    Panel p = load_panel(b, g.display_mode);
    const auto& gauge = std::get<GaugeBody>(p.controls.at(0).body);
    EXPECT_EQ(gauge.bar_height, g.bar_height);
    EXPECT_EQ(gauge.bar_width, g.bar_width);
    EXPECT_EQ(text_of(gauge.bottom_label), "bottom");
    EXPECT_EQ(text_of(gauge.top_label), "top");
    expect_lamp(p, 1);
}

// 20 pixels in units of 1/10000 of the screen width, rounded half up:
// 640 -> 312.5 -> 313, 800 -> 250, 1024 -> 195.3 -> 195, 720 -> 277.8 -> 278.
INSTANTIATE_TEST_SUITE_P(
    Versions, GaugeBodies,
    ::testing::Values(GaugeCase{2, 72, 30, 0, 3000, 313}, GaugeCase{5, 72, 30, 0, 30, 313},
                      GaugeCase{5, 96, 30, 0, 30, 250}, GaugeCase{5, 64, 30, 0, 30, 195},
                      GaugeCase{5, 24, 30, 0, 30, 278}, GaugeCase{6, 72, 30, 77, 30, 77},
                      GaugeCase{7, 72, 30, 77, 30, 77}));

// ---------------------------------------------------------------------------

struct TextCase {
    uint16_t version;
    Colour expected_background;
};
class TextBodies : public ::testing::TestWithParam<TextCase> {};

// The 10-byte body up to version 6 has no background colour, so the text takes 0x0F05 from the
// panel. In version 7 the body's own 0x0F0B at offset 10 wins, although the panel still holds the
// other colour.
TEST_P(TextBodies, OldTextMessagesTakeThePanelBackground) {
    const TextCase& t = GetParam();
    ByteBuilder b;
    b.header_for_one(t.version);
    b.panel(t.version, 2, 0x0F05);
    b.control(CONTROL_TEXT, 0);
    size_t body = b.record(t.version >= 7 ? 12 : 10);
    if (t.version >= 7) {
        b.set16(body + 10, 0x0F0B);
    }
    b.str("hello");
    lamp(b, 1);
    Panel p = load_panel(b);
    const auto& text = std::get<TextBody>(p.controls.at(0).body);
    EXPECT_EQ(text.background_colour, t.expected_background);
    EXPECT_EQ(text_of(text.message), "hello");
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, TextBodies,
                         ::testing::Values(TextCase{6, 0x0F05}, TextCase{0, 0x0F05},
                                           TextCase{7, 0x0F0B}));

// ---------------------------------------------------------------------------

struct ListCase {
    uint16_t version;
    uint16_t line_count;
    uint16_t line_capacity;
    size_t entries; // expected size of the line array
};
class ListBodies : public ::testing::TestWithParam<ListCase> {};

// The file holds as many strings as `line_count`, but the array is as long as the larger of count
// and capacity: 2 lines with capacity 5 give 5 places, 3 lines with capacity 1 give 3.
TEST_P(ListBodies, LinesFillTheFrontOfAnArrayOfTheCapacity) {
    const ListCase& l = GetParam();
    ByteBuilder b;
    b.header_for_one(l.version);
    b.panel(l.version, 2);
    b.control(CONTROL_LIST, 0);
    size_t body = b.record(l.version >= 4 ? 78 : 74);
    b.set16(body + 2, l.line_count);
    b.set16(body + 4, l.line_capacity);
    b.set16(body + 6, 5); // first line shown: run time
    for (int i = 0; i < l.line_count; ++i) {
        b.str("line" + std::to_string(i));
    }
    lamp(b, 1);
    Panel p = load_panel(b);
    const auto& list = std::get<ListBody>(p.controls.at(0).body);
    ASSERT_EQ(list.lines.size(), l.entries);
    for (size_t i = 0; i < l.entries; ++i) {
        if (i < l.line_count) {
            EXPECT_EQ(text_of(list.lines[i]), "line" + std::to_string(i));
        } else {
            // Places past the stored lines must hold no string, which is different from holding an
            // empty one.
            EXPECT_FALSE(list.lines[i]) << i;
        }
    }
    // The file says 5, but the first line shown is run-time state and must start at 0 after
    // loading.
    EXPECT_EQ(list.top_line, 0);
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(Capacities, ListBodies,
                         ::testing::Values(ListCase{7, 2, 5, 5}, ListCase{3, 2, 5, 5},
                                           ListCase{7, 0, 0, 0},
                                           // A capacity below the count still
                                           // gives every line a place.
                                           ListCase{7, 3, 1, 3}));

// ---------------------------------------------------------------------------

class PictureBodies : public ::testing::TestWithParam<uint32_t> {};

// The picture's bytes stay in the file: the reader notes the file name, offset and length, leaves
// image_data empty and moves on by the length. With length 0 the offset is still the position
// right after the body.
TEST_P(PictureBodies, PictureDataIsRecordedAndSkipped) {
    uint32_t length = GetParam();
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 2);
    b.control(CONTROL_PICTURE, 0);
    size_t body = b.record(16);
    b.set16(body + 4, 3);
    b.set16(body + 6, 2);
    b.set32(body + 8, 0xDEADBEEF); // run-time offset in the file: replaced
    b.set32(body + 12, length);
    // Taken before the data is added, this is the absolute position in the file that the reader
    // must put in place of the stored offset.
    size_t data_at = b.size();
    b.zeros(length);
    lamp(b, 1);
    // The trailing blanks test that the name is trimmed before it goes into the picture body.
    Panel p = load_panel(b, 72, "pic.UIR  ");
    const auto& pic = std::get<PictureBody>(p.controls.at(0).body);
    EXPECT_EQ(pic.image_length, length);
    EXPECT_EQ(pic.picture_offset, data_at);
    EXPECT_EQ(pic.file_name, "pic.UIR");
    EXPECT_TRUE(pic.image_data.empty());
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PictureBodies, ::testing::Values(0u, 1u, 300u));

// Nine bytes follow where ten are promised. Skipping reads nothing from the data, so the reader
// has to compare the length with what is left; otherwise a truncated file would pass for a good
// one.
TEST(PictureBody, PictureDataPastTheEndOfTheFileIsAReadError) {
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 1);
    b.control(CONTROL_PICTURE, 0);
    size_t body = b.record(16);
    b.set32(body + 12, 10);
    b.zeros(9);
    LoadContext ctx = ready_context();
    EXPECT_EQ(load_resource_from_memory(b.bytes, "p", 0, ResourceKind::KIND_PANEL, ctx).error,
              UI_ERR_FILE_READ);
}

// ---------------------------------------------------------------------------

TEST(SimpleBodies, ButtonToggleAndTextBoxAddNothing) {
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 4);
    b.control(CONTROL_BUTTON, 0);
    size_t button = b.record(10);
    b.set16(button + 6, 43);
    b.control(CONTROL_TOGGLE, 1);
    size_t toggle = b.record(8);
    b.set8(toggle + 2, 1);
    b.control(CONTROL_TEXT_BOX, 2);
    size_t box = b.record(24);
    // The 9 must not be taken as a number of lines to read: no lines follow in the file, and the
    // text box has to come out with none.
    b.set8(box + 0, 9); // lines held: run time
    b.set8(box + 1, 4);
    b.set8(box + 2, 40);
    lamp(b, 3);
    Panel p = load_panel(b);
    EXPECT_EQ(std::get<ButtonBody>(p.controls.at(0).body).shortcut, 43);
    EXPECT_EQ(std::get<ToggleBody>(p.controls.at(1).body).default_state, 1);
    const auto& tb = std::get<TextBoxBody>(p.controls.at(2).body);
    EXPECT_EQ(tb.rows, 4);
    EXPECT_EQ(tb.columns, 40);
    EXPECT_TRUE(tb.lines.empty());
    expect_lamp(p, 3);
}

class BodilessTypes : public ::testing::TestWithParam<int16_t> {};

// An unknown type is not an error: the control keeps the stored type, gets an empty body, and
// reading continues with the next control. The values 0, -1 and 1000 check that the type is not
// used as an unchecked index.
TEST_P(BodilessTypes, NothingFollowsTheSkippedBlock) {
    ByteBuilder b;
    b.header_for_one(7);
    b.panel(7, 2);
    b.control(GetParam(), 0);
    lamp(b, 1);
    Panel p = load_panel(b);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(p.controls.at(0).body));
    EXPECT_EQ(p.controls.at(0).type, GetParam());
    expect_lamp(p, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, BodilessTypes,
                         ::testing::Values(CONTROL_DECORATION, int16_t{0}, int16_t{16}, int16_t{-1},
                                           int16_t{1000}));

// ---------------------------------------------------------------------------

struct GraphCase {
    uint16_t version;
    int16_t type;
    uint8_t cursor_count; // stored at 174 (524-byte bodies only)
    uint16_t trace_count; // strip charts
    int16_t plot_width;   // expected after the version rule (stored 50)
};
class GraphBodies : public ::testing::TestWithParam<GraphCase> {};

// The order is body, title, x axis name, y axis name, and for a strip chart its record and then
// the traces. With a string between two absent ones, an x name stored in a wrong place would show
// up.
TEST_P(GraphBodies, BodyStringsAndStripChartFollowInOrder) {
    const GraphCase& g = GetParam();
    ByteBuilder b;
    b.header_for_one(g.version);
    b.panel(g.version, 2);
    b.control(g.type, 0);
    size_t body = b.record(g.version >= 5 ? 524 : 172);
    b.set16(body + 0, 0x4444); // set by the loader to the type
    b.set16(body + 12, 50);
    b.set16(body + 14, 40);
    b.set16(body + 44, 0x0003); // x axis flags
    b.set16(body + 46, 10);     // x divisions
    // The 172-byte body of version 4 and below ends before these fields, so writing them there
    // would fall outside the record. The checks further down expect zero flags and no cursors in
    // that case.
    if (g.version >= 5) {
        b.set16(body + 172, 0x0041);
        b.set8(body + 174, g.cursor_count);
        // Cursor 4 starts at 176 + 34 * 4 = 312, so its style is at 316. It is checked even when
        // cursor_count is 0: the stored cursors are kept whatever the count says.
        b.set16(body + 176 + 34 * 4 + 4, 4); // crosshair style of cursor 4
    }
    b.no_string();
    b.str("x name");
    b.no_string();
    if (g.type == CONTROL_STRIP_CHART) {
        size_t chart = b.record(72);
        // The number of points sets the length of a trace's history. The file carries no samples,
        // so each trace must start with three zeros in place of the stored pointer.
        b.set16(chart + 12, 3);             // points
        b.set16(chart + 14, g.trace_count); // trace_count
        b.set8(chart + 42, 0x42);
        for (int i = 0; i < g.trace_count; ++i) {
            size_t t = b.record(8);
            b.set16(t + 0, static_cast<uint16_t>(0x0F00 + i));
            b.set32(t + 4, 0x12345678); // history pointer: ignored
        }
    }
    lamp(b, 1);
    Panel p = load_panel(b);
    const auto& graph = std::get<GraphBody>(p.controls.at(0).body);
    EXPECT_FALSE(graph.graph_title);
    EXPECT_EQ(text_of(graph.x_axis.axis_name), "x name");
    EXPECT_FALSE(graph.y_axis.axis_name);
    EXPECT_EQ(graph.x_axis.axis_flags, 0x0003);
    EXPECT_EQ(graph.x_axis.axis_divisions, 10);
    EXPECT_EQ(graph.plot_width, g.plot_width);
    if (g.version >= 5) {
        EXPECT_EQ(graph.graph_flags, 0x0041);
        EXPECT_EQ(graph.cursor_count, g.cursor_count);
        EXPECT_EQ(graph.cursors[4].crosshair_style, 4);
    } else {
        EXPECT_EQ(graph.graph_flags, 0);
        EXPECT_EQ(graph.cursor_count, 0);
    }
    if (g.type == CONTROL_STRIP_CHART) {
        // Fatal on purpose, since the lines below dereference the strip chart; a failure here must
        // end the test.
        ASSERT_TRUE(graph.strip_chart);
        EXPECT_EQ(graph.strip_chart->bytes_42[0], 0x42);
        ASSERT_EQ(graph.strip_chart->traces.size(), g.trace_count);
        for (size_t i = 0; i < g.trace_count; ++i) {
            EXPECT_EQ(graph.strip_chart->traces[i].trace_colour, 0x0F00 + i);
            EXPECT_EQ(graph.strip_chart->traces[i].history, std::vector<int16_t>(3, 0));
        }
    } else {
        EXPECT_FALSE(graph.strip_chart);
    }
    expect_lamp(p, 1);
}

// Versions 4 and 5 enclose the change in body size, and version 2 adds the scaling by 100, which
// turns the stored width of 50 into 5000. The strip charts cover zero, one and two traces and both
// body sizes.
INSTANTIATE_TEST_SUITE_P(Versions, GraphBodies,
                         ::testing::Values(GraphCase{4, CONTROL_GRAPH, 0, 0, 50},
                                           GraphCase{5, CONTROL_GRAPH, 5, 0, 50},
                                           GraphCase{2, CONTROL_GRAPH, 0, 0, 5000},
                                           GraphCase{7, CONTROL_GRAPH, 10, 0, 50},
                                           GraphCase{7, CONTROL_STRIP_CHART, 0, 0, 50},
                                           GraphCase{7, CONTROL_STRIP_CHART, 1, 2, 50},
                                           GraphCase{3, CONTROL_STRIP_CHART, 0, 1, 50}));

// ---------------------------------------------------------------------------

MenuBar load_menu_bar(const ByteBuilder& b) {
    // Works like load_panel(), but asks for a menu bar, so the builder's header must have been
    // made with `true` as its second argument. On failure an empty bar is returned and the checks
    // on its size fail.
    LoadContext ctx = ready_context();
    LoadResult r = load_resource_from_memory(b.bytes, "m", 0, ResourceKind::KIND_MENU_BAR, ctx);
    EXPECT_EQ(r.error, UI_OK);
    return r.menu_bar.value_or(MenuBar{});
}

// The file is nested: the bar's record and skipped block, then for each menu its record, title,
// skipped block and items, where an item is again record, text and skipped block. The skipped
// blocks have lengths 4, 0, 1 and 2, so a reader that assumed one fixed length would lose its
// place.
TEST(MenuBars, MenusAndItemsFollowTheirRecordsInOrder) {
    ByteBuilder b;
    b.header_for_one(7, true);
    size_t bar = b.record(24);
    b.set8(bar + 1, 2);
    b.set16(bar + 6, 0x0F07);
    b.set32(bar + 12, 0xFFFFFFFF); // the menus pointer: ignored
    b.skipped(4);
    // Menu 0: no items, a command on the bar.
    size_t m0 = b.record(42);
    // Byte 4, the item count, stays 0 here. The next menu's record must therefore follow directly
    // after this menu's skipped block.
    b.set8(m0 + 5, 1);
    b.set16(m0 + 6, 258);
    b.set16(m0 + 12, 0x0921);
    b.str("Go");
    b.skipped(0);
    // Menu 1: two items.
    size_t m1 = b.record(42);
    // Two items belong to this menu. Different ids, flags and shortcuts for them show that their
    // records are neither swapped nor read twice.
    b.set8(m1 + 4, 2);
    b.set16(m1 + 6, 7);
    b.set8(m1 + 38, 0x38);
    b.str("File");
    b.skipped(1);
    for (int i = 0; i < 2; ++i) {
        size_t it = b.record(24);
        b.set8(it + 4, static_cast<uint8_t>(0x05 + i));
        b.set16(it + 6, static_cast<uint16_t>(768 + i));
        b.set16(it + 12, 0x0910);
        b.set16(it + 14, static_cast<uint16_t>(58 + i));
        b.str("Item" + std::to_string(i));
        b.skipped(2);
    }
    MenuBar mb = load_menu_bar(b);
    EXPECT_EQ(mb.bar_colour, 0x0F07);
    // Ends the test if a menu is missing, because the lines below index the vector without a
    // check.
    ASSERT_EQ(mb.menus.size(), 2u);
    EXPECT_TRUE(mb.menus[0].items.empty());
    EXPECT_EQ(mb.menus[0].id, 258);
    EXPECT_EQ(mb.menus[0].hot_key, 0x0921);
    EXPECT_EQ(text_of(mb.menus[0].title), "Go");
    EXPECT_EQ(text_of(mb.menus[1].title), "File");
    EXPECT_EQ(mb.menus[1].bytes_38[0], 0x38);
    ASSERT_EQ(mb.menus[1].items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const MenuItem& item = mb.menus[1].items[i];
        EXPECT_EQ(text_of(item.text), "Item" + std::to_string(i));
        EXPECT_EQ(item.id, 768 + static_cast<int>(i));
        EXPECT_EQ(item.item_flags, 0x05 + i);
        EXPECT_EQ(item.shortcut, 58 + i);
    }
}

// The bar's skipped block is present even when there are no menus, here with length 0; an empty
// bar is a valid result and not an error.
TEST(MenuBars, MenuBarWithoutMenusLoads) {
    ByteBuilder b;
    b.header_for_one(7, true);
    b.record(24);
    b.skipped(0);
    EXPECT_TRUE(load_menu_bar(b).menus.empty());
}

} // namespace
