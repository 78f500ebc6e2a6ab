// Round trips over many generated models: random field values in every
// field of every record, every control type, every version, shaped as the
// reader leaves them. Fixed seeds keep the runs deterministic. Distinct
// random values in neighbouring fields catch codecs that overlap or swap
// offsets, which fixed sample values can miss.

#include <gtest/gtest.h>

#include <random>

#include "uir/reader.h"
#include "uir/records.h"
#include "uir/writer.h"

namespace {

using namespace uir;

// Generates resource models from a seeded random source, writes each to bytes, reads it back and
// writes it again, expecting the same model and the same bytes. Generator builds a file from the
// top down, and each control's body is filled by the overload for its type. A generated model must
// already look the way the reader would leave it, so fields that a version scales, derives or does
// not store are limited to values that survive the trip. The screen width given to the reader
// takes part in one such derived value, the gauge's bar width.
constexpr int SCREEN_WIDTH = 640;

class Generator {
  public:
    // All values come from this one source in call order, so adding, dropping or moving a draw
    // changes what follows it for the same seed.
    Generator(uint32_t seed, uint16_t version) : rng_(seed), version_(version) {}

    ResourceFile file() {
        ResourceFile f;
        f.version = version_;
        // The count is drawn once, in the initialiser. Drawn in the condition, it would change on
        // every pass.
        for (int i = 0, n = below(4); i < n; ++i) {
            FontEntry e;
            e.present = coin();
            if (e.present) {
                e.font_data = bytes(below(300));
            }
            f.fonts.push_back(e);
        }
        for (int i = 0, n = below(4); i < n; ++i) {
            DisplayEntry d;
            // Keys run from 0 to 3. Key 0 carries a colour scheme and the others carry font bytes,
            // so only the matching half is filled.
            d.key = static_cast<uint16_t>(below(4));
            if (d.key == 0) {
                for (Colour& c : d.scheme) {
                    c = u16();
                }
            } else {
                d.font_data = bytes(below(200));
            }
            f.displays.push_back(d);
        }
        for (int i = 0, n = 1 + below(3); i < n; ++i) {
            f.panels.push_back(panel());
        }
        for (int i = 0, n = below(3); i < n; ++i) {
            f.menu_bars.push_back(menu_bar());
        }
        return f;
    }

  private:
    // Gives 0 to n - 1, so below(4) is at most 3. The argument must be above zero, since it is the
    // divisor.
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    bool coin() { return (rng_() & 1) != 0; }
    uint8_t u8() { return static_cast<uint8_t>(rng_()); }
    uint16_t u16() { return static_cast<uint16_t>(rng_()); }
    int16_t s16() { return static_cast<int16_t>(rng_()); }
    // The finite range keeps NaN out, which would not equal itself when the models are compared.
    double real() { return std::uniform_real_distribution<double>(-1e6, 1e6)(rng_); }
    std::vector<uint8_t> bytes(int n) {
        std::vector<uint8_t> b(static_cast<size_t>(n));
        for (auto& x : b) {
            x = u8();
        }
        return b;
    }
    // Any bytes, with or without a terminating zero; or no string.
    FileString string() {
        // One draw in four gives no string. Otherwise the length is 1 to 12, so an empty string is
        // never generated.
        if (below(4) == 0) {
            return std::nullopt;
        }
        std::vector<uint8_t> b = bytes(1 + below(12));
        return std::string(b.begin(), b.end());
    }
    Value value() {
        Value v;
        for (auto& x : v.raw) {
            x = u8();
        }
        return v;
    }
    uint16_t data_type() { return static_cast<uint16_t>(below(5)); }
    // A string value carries only its text and leaves raw at its default, while other types carry
    // raw bytes.
    Value typed_value(uint16_t type) {
        if (type == VALUE_STRING) {
            Value v;
            v.text = string();
            return v;
        }
        return value();
    }
    // Old versions multiply by 100 (or double) on reading: such values only.
    int16_t hundreds() {
        // below(655) - 327 spans -327 to 327, so the product stays within -32700 to 32700 and fits
        // 16 bits.
        return version_ <= 2 ? static_cast<int16_t>(100 * (below(655) - 327)) : s16();
    }
    int16_t position() {
        if (version_ > 2) {
            return s16();
        }
        // In old versions only positions from zero up are held to multiples of 100, at most 32700.
        // Negative ones, -1 to -1000, may take any value because reading does not scale them.
        return coin() ? static_cast<int16_t>(-1 - below(1000))
                      : static_cast<int16_t>(100 * below(328));
    }
    // Clearing the lowest bit leaves a value that doubling can produce: 7 becomes 6, and -7
    // becomes -8.
    int16_t even() { return version_ <= 2 ? static_cast<int16_t>(s16() & ~1) : s16(); }

    Panel panel() {
        Panel p;
        p.kind = u8();
        // Bits 0, 1, 3 and 5 are forced off and bit 4 on, so a draw of 0xFFFF becomes 0xFFD4 and a
        // draw of 0 becomes 0x0010.
        p.panel_flags = static_cast<uint16_t>((u16() & ~0x002Bu) | 0x0010u);
        p.left = position();
        p.top = position();
        p.width = hundreds();
        p.height = hundreds();
        p.background_colour = u16();
        p.frame_colour = u16();
        p.title_text_colour = u16();
        p.title_bar_colour = u16();
        p.title_font = s16();
        p.active_control = -1;
        p.title = string();
        for (int i = 0, n = below(20); i < n; ++i) {
            // The panel is passed half built. Its background colour must already be drawn, because
            // text controls copy it in versions up to 6.
            p.controls.push_back(control(p));
        }
        // Must follow the loop, since up to version 6 this byte equals the number of controls.
        // There are at most 19, so it fits.
        p.byte_1 = version_ <= 6 ? static_cast<uint8_t>(p.controls.size()) : u8();
        return p;
    }

    Control control(const Panel& owner) {
        Control c;
        c.type = static_cast<int16_t>(below(18)); // 0 to 17: a few inert types too
        c.label_left = even();
        c.label_top = even();
        c.left = even();
        c.top = even();
        c.label_font = s16();
        c.label_colour = u16();
        c.control_flags = u8();
        c.byte_15 = u8();
        c.control_id = s16();
        c.label = string();
        // The body's alternative must be chosen before the visit, which picks the fill overload
        // from what the variant then holds.
        c.body = records::empty_body_for(c.type);
        std::visit([&](auto& b) { fill(b, c.type, owner); }, c.body);
        return c;
    }

    // Types without a body hold monostate, and std::visit needs an overload for it to compile.
    void fill(std::monostate&, int16_t, const Panel&) {}
    void fill(EntryBody& b, int16_t, const Panel&) {
        b.data_type = data_type();
        b.format = u8();
        b.digits = u8();
        b.visible_width = u8();
        b.max_length = u8();
        b.field_colour = u16();
        b.text_colour = u16();
        b.value_font = s16();
        b.default_value = typed_value(b.data_type);
        b.minimum = value();
        b.maximum = value();
        b.entry_flags = u8();
        b.byte_49 = u8();
        // Sized from the max_length drawn above, plus one: a maximum of 255 gives 256 zero bytes.
        b.text_buffer.assign(size_t{b.max_length} + 1, '\0');
    }
    void fill(SwitchBody& b, int16_t, const Panel&) {
        b.data_type = data_type();
        b.byte_2 = u8();
        b.state = u8();
        b.default_state = u8();
        b.body_colour = u16();
        b.lever_colour = u16();
        b.text_colour = u16();
        b.text_font = s16();
        b.on_text = string();
        b.off_text = string();
        b.on_value = typed_value(b.data_type);
        b.off_value = typed_value(b.data_type);
    }
    std::vector<Choice> choices(uint16_t type) {
        std::vector<Choice> list;
        for (int i = 0, n = below(6); i < n; ++i) {
            Choice ch;
            ch.text = string();
            ch.value = typed_value(type);
            // Stays zero for string choices, because a random value there would not come back from
            // the file.
            ch.unused = type == VALUE_STRING ? 0 : u16();
            list.push_back(ch);
        }
        return list;
    }
    void fill(SelectorBody& b, int16_t, const Panel&) {
        b.data_type = data_type();
        b.byte_2 = u8();
        b.current = u8();
        b.default_index = u8();
        b.byte_6 = u8();
        b.marker_colour = u16();
        b.text_colour = u16();
        b.font = s16();
        b.choices = choices(b.data_type);
    }
    void fill(RingBody& b, int16_t, const Panel&) {
        b.data_type = data_type();
        b.ring_style = u8();
        b.current = u8();
        b.default_index = u8();
        b.ring_width = u8();
        b.box_colour = u16();
        b.text_colour = u16();
        b.font = s16();
        b.choices = choices(b.data_type);
    }
    void fill(ButtonBody& b, int16_t, const Panel&) {
        b.byte_0 = u8();
        b.button_width = u8();
        b.button_colour = u16();
        b.bytes_4 = u16();
        b.shortcut = u16();
        b.bytes_8 = u16();
    }
    void fill(LedBody& b, int16_t, const Panel&) {
        b.state = u8();
        b.default_state = u8();
        b.byte_3 = u8();
        b.on_colour = u16();
        b.off_colour = u16();
    }
    void fill(GaugeBody& b, int16_t, const Panel&) {
        b.data_type = data_type();
        b.gauge_flags = u8();
        b.digits = u8();
        b.display_width = u8();
        b.byte_5 = u8();
        b.bar_height = hundreds();
        b.fill_colour = u16();
        b.text_colour = u16();
        b.empty_colour = u16();
        b.font = s16();
        b.bottom_label = string();
        b.top_label = string();
        b.minimum = value();
        b.maximum = value();
        b.span = value();
        b.default_value = value();
        // Up to version 5 the width is fixed and depends on SCREEN_WIDTH: 20 / 640 is 0.03125, or
        // 312.5 ten-thousandths, rounded to 313. Changing the screen width means changing this
        // number.
        b.bar_width = version_ <= 5 ? static_cast<int16_t>(313) : s16(); // 20 px at 640
    }
    void fill(TextBody& b, int16_t, const Panel& owner) {
        b.text_flags = u8();
        b.text_width = u8();
        b.text_colour = u16();
        b.font = s16();
        b.message = string();
        // Up to version 6 a text control takes its background from the panel that owns it.
        b.background_colour = version_ <= 6 ? owner.background_colour : u16();
    }
    void fill(ToggleBody& b, int16_t, const Panel&) {
        b.state = u8();
        b.default_state = u8();
        b.byte_3 = u8();
        b.face_colour = u16();
        b.mark_colour = u16();
    }
    void fill(ListBody& b, int16_t, const Panel&) {
        b.visible_rows = u8();
        b.visible_columns = u8();
        b.line_count = static_cast<uint16_t>(below(5));
        b.line_capacity = static_cast<uint16_t>(below(8));
        b.frame_colour = u16();
        b.text_colour = u16();
        b.font = s16();
        for (size_t i = 0; i < b.bytes_72.size(); ++i) {
            // Before version 4 only the first two bytes survive the trip, so the rest must be
            // zero.
            b.bytes_72[i] = version_ >= 4 || i < 2 ? u8() : 0;
        }
        // The larger of the two counts wins. With 4 lines and a capacity of 2 there are 4 entries,
        // all filled; with 1 line and a capacity of 6 there are 6, and the last five keep their
        // default.
        b.lines.resize(std::max(b.line_count, b.line_capacity));
        for (size_t i = 0; i < b.line_count; ++i) {
            b.lines[i] = string();
        }
    }
    void fill(PictureBody& b, int16_t, const Panel&) {
        b.image_width = s16();
        b.image_height = s16();
        b.image_data = bytes(below(64));
        b.image_length = static_cast<uint32_t>(b.image_data.size());
    }
    void fill(TextBoxBody& b, int16_t, const Panel&) {
        b.rows = u8();
        b.columns = u8();
        b.byte_3 = u8();
        b.box_colour = u16();
        b.text_colour = u16();
        b.font = s16();
    }
    // Braced initialisers are evaluated from left to right, so the draws keep a fixed order.
    // Function arguments in parentheses would not promise that.
    AxisRecord axis() { return AxisRecord{u16(), s16(), s16(), s16(), real(), real(), string()}; }
    void fill(GraphBody& b, int16_t type, const Panel&) {
        b.graph_title = string();
        b.title_font = s16();
        b.axis_name_font = s16();
        b.scale_font = s16();
        b.plot_width = hundreds();
        b.plot_height = hundreds();
        b.title_colour = u16();
        b.grid_colour = u16();
        b.axis_name_colour = u16();
        b.scale_colour = u16();
        b.plot_area_colour = u16();
        b.background_colour = u16();
        b.x_axis = axis();
        b.y_axis = axis();
        // Older versions leave the flags and cursors at their defaults, since values set here
        // would be lost.
        if (version_ >= 5) {
            b.graph_flags = u16();
            b.cursor_count = u8();
            b.active_cursor = u8();
            for (CursorRecord& c : b.cursors) {
                c = {s16(), s16(), s16(), u16()};
            }
        }
        if (type == CONTROL_STRIP_CHART) {
            StripChartRecord s;
            for (auto& x : s.bytes_0) {
                x = u8();
            }
            s.chart_flags = u16();
            s.points = static_cast<uint16_t>(below(40));
            for (auto& x : s.bytes_18) {
                x = u8();
            }
            for (auto& x : s.bytes_42) {
                x = u8();
            }
            for (int i = 0, n = below(4); i < n; ++i) {
                // Each history has exactly as many samples as the points drawn above, all zero,
                // which is how the reader leaves a fresh chart.
                s.traces.push_back({u16(), u8(), u8(), std::vector<int16_t>(s.points, 0)});
            }
            b.strip_chart = s;
        }
    }

    MenuBar menu_bar() {
        MenuBar bar;
        bar.kind = u8();
        bar.bar_colour = u16();
        bar.text_colour = u16();
        bar.frame_colour = u16();
        for (int m = 0, n = below(5); m < n; ++m) {
            Menu menu;
            menu.title = string();
            menu.menu_flags = u8();
            menu.id = s16();
            menu.hot_key = u16();
            for (auto& x : menu.bytes_38) {
                x = u8();
            }
            for (int i = 0, k = below(5); i < k; ++i) {
                menu.items.push_back({string(), u8(), u8(), s16(), u16(), u16()});
            }
            bar.menus.push_back(menu);
        }
        return bar;
    }

    std::mt19937 rng_;
    uint16_t version_;
};

// Reading can set picture_offset to a place in the file, while a generated model keeps the
// default. It must be cleared before the two are compared.
void zero_picture_offsets(ResourceFile& f) {
    for (Panel& p : f.panels) {
        for (Control& c : p.controls) {
            if (auto* pic = std::get_if<PictureBody>(&c.body)) {
                pic->picture_offset = 0;
            }
        }
    }
}

class GeneratedModels : public ::testing::TestWithParam<uint16_t> {};

TEST_P(GeneratedModels, WriteThenReadGivesTheModelAndReadThenWriteTheBytes) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The version is below 977, so no two pairs of seed and version share a source: seed 1 at
        // version 7 gives 984, seed 2 at version 0 gives 1954.
        ResourceFile model = Generator(seed * 977 + GetParam(), GetParam()).file();
        std::vector<uint8_t> bytes;
        WriteResult w = write_resource(model, bytes);
        ASSERT_EQ(w.code, UIR_WRITE_OK) << "seed " << seed << ": " << w.message;
        ResourceFile back;
        ASSERT_EQ(read_resource_file(bytes, SCREEN_WIDTH, back), UI_OK) << "seed " << seed;
        zero_picture_offsets(back);
        ASSERT_EQ(back, model) << "seed " << seed;
        std::vector<uint8_t> again;
        ASSERT_EQ(write_resource(back, again).code, UIR_WRITE_OK);
        // Equal bytes catch what equal models cannot: a writer whose output varies for the same
        // model.
        ASSERT_EQ(again, bytes) << "seed " << seed;
    }
}

// The end of the range is excluded, so versions 0 to 7 run.
INSTANTIATE_TEST_SUITE_P(Versions, GeneratedModels, ::testing::Range<uint16_t>(0, 8));

} // namespace
