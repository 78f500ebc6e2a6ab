/*
 * Builds resource models in memory for the tests to write, read back and compare. A file model is
 * put together from fonts, display entries, a panel and a menu bar, and write_or_die() turns it
 * into bytes. The models must already look the way the reader would leave them: cleared run-time
 * fields, buffers of the right size and values that the chosen version can store. A value that
 * breaks this makes a round trip fail although reader and writer agree.
 */
#include "tests/uir/sample_models.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "uir/writer.h"

namespace uir_test {

using namespace uir;

// Sizes below 132 are raised to 132, because the last byte set here is number 131. Bytes 126 and
// 127 hold 130, low byte first, which is the position where the display mode id is then stored in
// the same byte order.
std::vector<uint8_t> make_font(uint16_t display_mode_id, size_t size, uint8_t fill) {
    std::vector<uint8_t> f(std::max<size_t>(size, 132), fill);
    f[126] = 130;
    f[127] = 0;
    f[130] = static_cast<uint8_t>(display_mode_id);
    f[131] = static_cast<uint8_t>(display_mode_id >> 8);
    return f;
}

namespace {

// Derives the fields from the index, so that controls read in the wrong order or shifted do not
// compare equal. Index 3 gives label position 30, -14, position 212, 318 and flags 0x07. The
// coordinates are even for any index because versions 0 to 2 store them halved; an odd one would
// not come back.
Control base_control(int16_t type, int index) {
    Control c;
    c.type = type;
    c.label_left = static_cast<int16_t>(10 * index);
    c.label_top = static_cast<int16_t>(-20 + 2 * index);
    c.left = static_cast<int16_t>(200 + 4 * index);
    c.top = static_cast<int16_t>(300 + 6 * index);
    c.label_font = static_cast<int16_t>(index % 16);
    c.label_colour = static_cast<Colour>(0x0F00 | index);
    c.control_flags = static_cast<uint8_t>(0x01 | ((index % 4) << 1));
    c.byte_15 = static_cast<uint8_t>(0xA0 + index);
    c.control_id = static_cast<int16_t>(index);
    c.label = make_text("Label " + std::to_string(index));
    return c;
}

// For VALUE_STRING the number is ignored and the value becomes "v-" plus the text. The unused
// field is set for numeric choices alone, since a string choice has no record to keep it in and
// the round trip would lose it.
Choice choice(const char* text, uint16_t data_type, double value) {
    Choice ch;
    ch.text = make_text(text);
    if (data_type == VALUE_STRING) {
        ch.value.text = make_text(std::string("v-") + text);
    } else {
        ch.value = make_value(value, data_type);
        ch.unused = 0x1234;
    }
    return ch;
}

} // namespace

Panel make_every_type_panel(uint16_t version) {
    Panel p;
    p.kind = 0;
    // Gives 0x0094. Bit 4 has to be set and bits 0, 1, 3 and 5 clear, because the reader forces
    // them that way; bit 7 must simply survive.
    p.panel_flags = 0x0014 | (1u << 7);
    // Stands for itself in each version and is not scaled. The other three values are multiples of
    // 100, as versions 0 to 2 store them divided by 100.
    p.left = -1;
    p.top = 200;
    p.width = 9000;
    p.height = 8000;
    p.background_colour = 0x0F07;
    p.frame_colour = 0x0F01;
    p.title_text_colour = 0x0F0F;
    p.title_bar_colour = 0x0F02;
    p.title_font = 3;
    // The reader puts -1 here whatever the file says, so another value would not compare equal.
    p.active_control = -1;
    p.title = make_text("Every control");

    int i = 0;
    {
        Control c = base_control(CONTROL_ENTRY, i++);
        EntryBody b;
        b.data_type = VALUE_DOUBLE;
        b.format = 1;
        b.digits = 3;
        b.visible_width = 10;
        b.max_length = 12;
        b.field_colour = 0x0F07;
        b.text_colour = 0x0F00;
        b.value_font = 2;
        b.default_value = make_value(1.5, VALUE_DOUBLE);
        b.minimum = make_value(-10, VALUE_DOUBLE);
        b.maximum = make_value(1e6, VALUE_DOUBLE);
        b.entry_flags = 0x09;
        b.byte_49 = 0x77;
        // One byte more than max_length, as the reader allocates it: 12 gives 13 here, and 20
        // gives 21 in the next entry.
        b.text_buffer.assign(13, '\0');
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_ENTRY, i++);
        EntryBody b;
        b.data_type = VALUE_STRING;
        b.max_length = 20;
        // For a string just the text is set. The raw bytes of the default must stay zero, because
        // the reader clears them.
        b.default_value.text = make_text("default text");
        // A minimum is not used as text even in a string entry, so its eight bytes must come back
        // unchanged.
        b.minimum.raw = {1, 2, 3, 4, 5, 6, 7, 8};
        b.text_buffer.assign(21, '\0');
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_SWITCH, i++);
        SwitchBody b;
        b.data_type = VALUE_INT16;
        b.byte_2 = 9;
        b.state = 1;
        b.default_state = 1;
        b.body_colour = 0x0F07;
        b.lever_colour = 0x0F00;
        b.text_colour = 0x0F01;
        b.text_font = 4;
        b.on_text = make_text("On");
        b.off_text = make_text("Off");
        b.on_value = make_value(2, VALUE_INT16);
        b.off_value = make_value(1, VALUE_INT16);
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_SWITCH, i++);
        SwitchBody b;
        b.data_type = VALUE_STRING;
        b.on_text = make_text("Yes");
        // A missing text between present ones: the two values behind it must still land in their
        // own fields.
        b.off_text = std::nullopt;
        b.on_value.text = make_text("Y");
        b.off_value.text = make_text("N");
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_SELECTOR, i++);
        SelectorBody b;
        b.data_type = VALUE_STRING;
        b.current = 2;
        b.default_index = 1;
        b.byte_6 = 0x42;
        b.marker_colour = 0x0F03;
        b.text_colour = 0x0F04;
        b.font = 5;
        b.choices = {choice("a", VALUE_STRING, 0), choice("b", VALUE_STRING, 0),
                     choice("c", VALUE_STRING, 0)};
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_RING, i++);
        RingBody b;
        b.data_type = VALUE_INT32;
        b.ring_style = 0;
        b.current = 3;
        b.default_index = 9; // outside the choices: current stays
        b.ring_width = 6;
        b.box_colour = 0x0F05;
        b.text_colour = 0x0F06;
        b.font = 6;
        b.choices = {choice("Auto", VALUE_INT32, 0), choice("Normal", VALUE_INT32, 64),
                     choice("Single", VALUE_INT32, 128), choice("Manual", VALUE_INT32, 32)};
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_BUTTON, i++);
        ButtonBody b;
        b.byte_0 = 1;
        b.button_width = 8;
        b.button_colour = 0x0F01;
        b.bytes_4 = 0xBEEF;
        b.shortcut = 43;
        b.bytes_8 = 0xCAFE;
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_LED, i++);
        LedBody b;
        b.state = 1;
        b.default_state = 0;
        b.byte_3 = 3;
        b.on_colour = 0x0F0C;
        b.off_colour = 0x0F04;
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_GAUGE, i++);
        GaugeBody b;
        b.data_type = VALUE_FLOAT;
        b.gauge_flags = 0x03;
        b.digits = 2;
        b.display_width = 7;
        b.byte_5 = 0x55;
        // A multiple of 100, since versions 0 to 2 scale the bar height too.
        b.bar_height = 3000;
        b.fill_colour = 0x0F02;
        b.text_colour = 0x0F00;
        b.empty_colour = 0x0F07;
        b.font = 7;
        b.bottom_label = make_text("0");
        b.top_label = make_text("10");
        b.minimum = make_value(0, VALUE_FLOAT);
        b.maximum = make_value(10, VALUE_FLOAT);
        b.span = make_value(10, VALUE_FLOAT);
        b.default_value = make_value(2.5, VALUE_FLOAT);
        // Version 5 and older: 20 pixels in units at 640 pixels.
        b.bar_width = version <= 5 ? static_cast<int16_t>(313) : static_cast<int16_t>(250);
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_TEXT, i++);
        TextBody b;
        b.text_flags = 0x12;
        b.text_width = 0;
        b.text_colour = 0x0F09;
        b.font = 8;
        b.message = make_text("A message");
        // Up to version 6 the file has no place for this colour and the reader copies the panel's,
        // so the model must hold the same. Version 7 stores it, and a different colour proves
        // that.
        b.background_colour = version <= 6 ? p.background_colour : static_cast<Colour>(0x0F0A);
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_TOGGLE, i++);
        ToggleBody b;
        b.state = 0;
        b.default_state = 1;
        b.byte_3 = 0x33;
        b.face_colour = 0x0F07;
        b.mark_colour = 0x0F0E;
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_LIST, i++);
        ListBody b;
        b.visible_rows = 4;
        b.visible_columns = 20;
        b.line_count = 2;
        b.line_capacity = 5;
        b.frame_colour = 0x0F07;
        b.text_colour = 0x0F00;
        b.font = 9;
        b.bytes_72 = {0x72, 0x73, 0x74, 0x75, 0x76, 0x77};
        if (version < 4) {
            // A body before version 4 ends after 74 bytes, so of these six bytes, at 72 to 77,
            // just the first two are stored. The other four have to be zero to match what is read.
            b.bytes_72 = {0x72, 0x73, 0, 0, 0, 0};
        }
        // Five entries to match line_capacity, the first two filled to match line_count.
        b.lines = {make_text("first"), make_text("second"), std::nullopt, std::nullopt,
                   std::nullopt};
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_PICTURE, i++);
        PictureBody b;
        b.image_width = 4;
        b.image_height = 2;
        b.image_data.assign(140, 0);
        b.image_data[0] = 10; // a PCX header's first bytes
        b.image_data[2] = 1;
        // Taken from the data so that the two cannot disagree: the reader skips this many bytes to
        // reach the next control.
        b.image_length = static_cast<uint32_t>(b.image_data.size());
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_TEXT_BOX, i++);
        TextBoxBody b;
        b.rows = 3;
        b.columns = 30;
        b.byte_3 = 0x13;
        b.box_colour = 0x0F07;
        b.text_colour = 0x0F00;
        b.font = 10;
        c.body = b;
        p.controls.push_back(c);
    }
    {
        Control c = base_control(CONTROL_DECORATION, i++);
        c.label = std::nullopt;
        p.controls.push_back(c);
    }
    for (int16_t type : {CONTROL_GRAPH, CONTROL_STRIP_CHART}) {
        Control c = base_control(type, i++);
        GraphBody g;
        g.graph_title = make_text("Graph");
        g.title_font = 1;
        g.axis_name_font = 2;
        g.scale_font = 3;
        // Width and height of the plot are also scaled by 100 in versions 0 to 2, so both are
        // multiples of 100.
        g.plot_width = 5000;
        g.plot_height = 4000;
        g.title_colour = 0x0F00;
        g.grid_colour = 0x0F0F;
        g.axis_name_colour = 0x0F01;
        g.scale_colour = 0x0F02;
        g.plot_area_colour = 0x0F03;
        g.background_colour = 0x0F07;
        g.x_axis = {0x0083, 10, 1, 0, 0.0, 500.0, make_text("Time")};
        g.y_axis = {0x0081, 8, 0, 0, 0.0, 255.0, std::nullopt};
        // Bodies before version 5 cannot hold flags or cursors. Setting them for an old version
        // would lose them on writing, so they keep their defaults.
        if (version >= 5) {
            g.graph_flags = 0x0009;
            g.cursor_count = 5;
            g.active_cursor = 1;
            for (int k = 0; k < 5; ++k) {
                g.cursors[k] = {0, static_cast<int16_t>(k), static_cast<int16_t>(k % 5),
                                static_cast<Colour>(0x0F00 | (9 + k))};
            }
        }
        if (type == CONTROL_STRIP_CHART) {
            StripChartRecord s;
            s.bytes_0 = {1, 2, 3, 4, 5, 6};
            s.chart_flags = 0x0002;
            s.points = 4;
            s.bytes_18 = {0x18, 0x19};
            for (size_t k = 0; k < s.bytes_42.size(); ++k) {
                // Each byte holds its own offset in the record, 42 for the first, so a shifted
                // copy is seen at once.
                s.bytes_42[k] = static_cast<uint8_t>(42 + k);
            }
            // The histories have as many zeros as there are points, 4, because the reader creates
            // them in that size and takes no samples from the file.
            s.traces = {{0x0F0C, 0x01, 3, std::vector<int16_t>(4, 0)},
                        {0x0F0A, 0x85, 2, std::vector<int16_t>(4, 0)}};
            g.strip_chart = s;
        }
        c.body = g;
        p.controls.push_back(c);
    }
    {
        // Types outside 1 to 15 have no body and nothing after the block.
        p.controls.push_back(base_control(0, i++));
        p.controls.push_back(base_control(99, i++));
    }
    // Must come after the last control is added. Up to version 6 the byte is the number of
    // controls and has to agree with the list; in version 7 it is free, and 0x5A checks that it is
    // kept.
    p.byte_1 = version <= 6 ? static_cast<uint8_t>(p.controls.size()) : 0x5A;
    return p;
}

MenuBar make_menu_bar() {
    MenuBar bar;
    bar.bar_colour = 0x0F07;
    bar.text_colour = 0x0F00;
    bar.frame_colour = 0x0F00;
    Menu file;
    file.title = make_text("File");
    file.menu_flags = 1;
    file.id = 100;
    file.hot_key = 0x0921;
    file.bytes_38 = {1, 2, 3, 4};
    file.items = {{make_text("Save"), 0x01, 0, 1, 0x091F, 60},
                  {make_text("Load"), 0x05, 0, 2, 0x0926, 0},
                  {make_text("Quit"), 0x01, 7, 768, 0x0910, 58}};
    // A menu without items between two that have some, so a wrong item count would shift the menu
    // after it.
    Menu empty;
    empty.title = make_text("Go");
    empty.menu_flags = 1;
    empty.id = 258;
    Menu more;
    more.title = make_text("More");
    more.id = 101;
    // The second item has no text, which must come back as missing and not as an empty string.
    more.items = {{make_text("A"), 0x03, 0, 513, 0, 2}, {std::nullopt, 0, 0, 514, 0, 0}};
    bar.menus = {file, empty, more};
    return bar;
}

ResourceFile make_sample_file(uint16_t version) {
    ResourceFile f;
    f.version = version;
    // Slots 1, 3 and 4 stay unused, so the position of a font has to be kept as well as its data.
    f.fonts.resize(6);
    f.fonts[0] = {true, make_font(DISPLAY_MODE_ID)};
    // Marked as present but without data, a state that must stay distinct from an unused slot.
    f.fonts[2] = {true, {}};
    // Shorter than the 132 bytes that make_font() guarantees: font data has to be carried as plain
    // bytes, whatever its length.
    f.fonts[5] = {true, std::vector<uint8_t>(40, 0x55)};
    DisplayEntry scheme;
    scheme.key = 0;
    for (size_t k = 0; k < scheme.scheme.size(); ++k) {
        scheme.scheme[k] = static_cast<Colour>(0x0F00 + k);
    }
    DisplayEntry system;
    system.key = 2;
    system.font_data = make_font(DISPLAY_MODE_ID, 150, 0x22);
    f.displays = {scheme, system};
    f.panels = {make_every_type_panel(version)};
    f.menu_bars = {make_menu_bar()};
    return f;
}

// One panel with two controls and one menu with a single item, for tests that do not need each
// control type. It keeps to the same rules as the large panel, such as sizes that divide by 100.
ResourceFile make_small_file(uint16_t version) {
    ResourceFile f;
    f.version = version;
    Panel p;
    p.panel_flags = 0x0014;
    p.width = 5000;
    p.height = 5000;
    p.title = make_text("Small");
    Control ring = base_control(CONTROL_RING, 0);
    RingBody r;
    r.data_type = VALUE_INT16;
    r.choices = {choice("x", VALUE_INT16, 1), choice("y", VALUE_INT16, 2)};
    ring.body = r;
    Control button = base_control(CONTROL_BUTTON, 1);
    // Needed because the control type does not choose the body: without this the button would keep
    // the body that base_control() left in it.
    button.body = ButtonBody{};
    p.controls = {ring, button};
    p.byte_1 = version <= 6 ? 2 : 0;
    f.panels = {p};
    MenuBar bar;
    Menu m;
    m.title = make_text("File");
    m.items = {{make_text("Quit"), 1, 0, 768, 0x0910, 58}};
    bar.menus = {m};
    f.menu_bars = {bar};
    return f;
}

// Removes what depends on where and how a panel was loaded. Width, height and length of the
// picture stay and are still compared.
void forget_picture_details(Panel& panel) {
    for (Control& c : panel.controls) {
        if (auto* pic = std::get_if<PictureBody>(&c.body)) {
            pic->image_data.clear();
            pic->file_name.clear();
            pic->picture_offset = 0;
        }
    }
}

// Despite its name it does not stop the test: a write error is recorded with its message, and
// whatever bytes were produced are returned.
std::vector<uint8_t> write_or_die(const ResourceFile& file) {
    std::vector<uint8_t> bytes;
    WriteResult r = write_resource(file, bytes);
    EXPECT_EQ(r.code, UIR_WRITE_OK) << r.message;
    return bytes;
}

} // namespace uir_test
