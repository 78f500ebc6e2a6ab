// The program's own resource file, bin/dravik.UIR as the build made it,
// against the panel and menu bar contract the program relies on: positions,
// kinds, input modes, value rules, ring items and menu identifiers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/gfx/pcx.h"
#include "tests/tools/uirc_test_support.h"
#include "uir/install_rules.h"
#include "uir/key_names.h"
#include "uir/load_context.h"
#include "uir/reader.h"

namespace {

// The file, loaded once for all tests: panel 0 and menu bar 0 through the
// loader, and the whole file (with the picture data) through the reader.
struct Loaded {
    // Both loads share this context, which gathers the colour scheme and the font that the last
    // test looks at.
    uir::LoadContext context;
    // The results are kept because a constructor cannot use ASSERT; SetUp() checks them before
    // each test.
    int16_t panel_error = 0;
    int16_t bar_error = 0;
    int16_t whole_error = 0;
    uir::Panel panel;
    uir::MenuBar bar;
    uir::ResourceFile whole;

    Loaded() {
        // No font directory to fall back on: the system font must come from
        // the file itself.
        context.font_dir = "/nonexistent-font-dir";
        uir::LoadResult p =
            uir::load_resource(DRAVIK_UIR_PATH, 0, uir::ResourceKind::KIND_PANEL, context);
        panel_error = p.error;
        // A failed load gives no panel. The member then stays empty, and the error code tells why.
        if (p.panel) {
            panel = std::move(*p.panel);
        }
        uir::LoadResult m =
            uir::load_resource(DRAVIK_UIR_PATH, 0, uir::ResourceKind::KIND_MENU_BAR, context);
        bar_error = m.error;
        if (m.menu_bar) {
            bar = std::move(*m.menu_bar);
        }
        whole_error = uir::read_resource_file(uirc_test::read_bytes(DRAVIK_UIR_PATH), 640, whole);
    }
};

const Loaded& loaded() {
    // Built on the first call and shared by all tests of the process. It is const because a change
    // by one test would be seen by those after it; a test that must alter the panel takes a copy.
    static const Loaded file;
    return file;
}

class DravikUir : public testing::Test {
  protected:
    // A failure here keeps the test's body from running, so the tests may rely on a loaded file
    // and on the controls 0 to 19.
    void SetUp() override {
        ASSERT_EQ(loaded().panel_error, uir::UI_OK);
        ASSERT_EQ(loaded().bar_error, uir::UI_OK);
        ASSERT_EQ(loaded().whole_error, uir::UI_OK);
        ASSERT_GE(panel->controls.size(), 20u);
    }

    // Takes the identifier as the position in the list, which
    // EveryControlReportsItsPositionAsIdentifier shows to be the same. A position past the end
    // throws.
    const uir::Control& control(int id) const {
        return panel->controls.at(static_cast<size_t>(id));
    }
    // Null when the control is of another kind, so a test must check the pointer before it reads
    // through it.
    template <class Body> const Body* body(int id) const {
        return std::get_if<Body>(&control(id).body);
    }
    // The values and texts of a ring's or selector's items.
    std::vector<double> item_values(int id) const {
        std::vector<double> out;
        // Generic, because rings and selectors are separate types that both have choices and a
        // data type. For any other kind the list stays empty, and the comparison with the expected
        // values fails.
        auto collect = [&](const auto& b) {
            for (const uir::Choice& c : b.choices) {
                out.push_back(uir::value_as_double(c.value, b.data_type));
            }
        };
        if (auto* r = body<uir::RingBody>(id)) {
            collect(*r);
        } else if (auto* s = body<uir::SelectorBody>(id)) {
            collect(*s);
        }
        return out;
    }
    // Texts in the order of the items. Anything but a ring gives an empty list.
    std::vector<std::string> item_texts(int id) const {
        std::vector<std::string> out;
        if (auto* r = body<uir::RingBody>(id)) {
            for (const uir::Choice& c : r->choices) {
                out.emplace_back(uir::text_of(c.text));
            }
        }
        return out;
    }

    // Pointers into the one shared file; the first fixture constructed causes it to be loaded.
    const uir::LoadContext* context = &loaded().context;
    const uir::Panel* panel = &loaded().panel;
    const uir::MenuBar* bar = &loaded().bar;
    const uir::ResourceFile* whole = &loaded().whole;
};

// The decoded value of a step index, m x 10^(q - b) with q and m from
// (index + a) / 3, written as the rings show it: "2 us", "500 mV", "1 s".
std::string decoded_text(int index, int a, int b, const char* unit) {
    // For index 0 with a = 1 and b = 6, k is 1, so m is 2 and p is -6, which reads "2 us". For
    // index 11 with a = 2 and b = 3, k is 13, so m is 2 and p is 1, which reads "20 V".
    const int k = index + a;
    const int m = std::array<int, 3>{1, 2, 5}[static_cast<size_t>(k % 3)];
    const int p = k / 3 - b;
    // Rounds p down to a multiple of three. Integer division cuts towards zero, so the negative
    // side needs its own form: p = -4 gives 6 / 3 * 3 = 6 and thus -6, leaving a factor of 100 as
    // in "100 us".
    const int e = p >= 0 ? p / 3 * 3 : -((2 - p) / 3 * 3);
    // Holds for exponents from -6 to 3; the calls below stay within -6 to 0.
    const char* prefix = e == -6 ? "u" : e == -3 ? "m" : e == 0 ? "" : "k";
    // pow gives a floating-point number that may fall just short of 10 or 100; rounding keeps the
    // cast from losing one.
    const int number = m * static_cast<int>(std::lround(std::pow(10.0, p - e)));
    return std::to_string(number) + " " + prefix + unit;
}

// Both ends are included: 1 to 5 gives five values. They are doubles to compare directly with
// item_values().
std::vector<double> counting(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) {
        v.push_back(i);
    }
    return v;
}

// The two whole-number types accepted for the values of switches, rings, the selector and the
// indicators.
bool integer_type(uint16_t t) {
    return t == uir::VALUE_INT16 || t == uir::VALUE_INT32;
}

// The other tests fetch controls by number through control(), so they rest on this one.
TEST_F(DravikUir, EveryControlReportsItsPositionAsIdentifier) {
    for (size_t i = 0; i < panel->controls.size(); ++i) {
        EXPECT_EQ(panel->controls[i].control_id, static_cast<int16_t>(i));
    }
}

struct KindRow {
    int id;
    int16_t type;
    bool reports_events; // else an indicator
};

TEST_F(DravikUir, KindsAndInputModesFollowTheContract) {
    // The numbers 6, 7 and 8 are missing here because the title, the frame and the logo have a
    // test of their own.
    const KindRow rows[] = {
        {0, uir::CONTROL_GRAPH, true},   {1, uir::CONTROL_RING, true},
        {2, uir::CONTROL_ENTRY, false},  {3, uir::CONTROL_ENTRY, false},
        {4, uir::CONTROL_RING, true},    {5, uir::CONTROL_ENTRY, false},
        {9, uir::CONTROL_SWITCH, true},  {10, uir::CONTROL_RING, true},
        {11, uir::CONTROL_ENTRY, false}, {12, uir::CONTROL_ENTRY, false},
        {13, uir::CONTROL_RING, true},   {14, uir::CONTROL_SELECTOR, true},
        {15, uir::CONTROL_RING, true},   {16, uir::CONTROL_SWITCH, true},
        {17, uir::CONTROL_SWITCH, true}, {18, uir::CONTROL_SWITCH, true},
        {19, uir::CONTROL_BUTTON, true},
    };
    for (const KindRow& r : rows) {
        // Adds the control's number to each failure inside the loop, which would otherwise not
        // tell the rows apart.
        SCOPED_TRACE("control " + std::to_string(r.id));
        const uir::Control& c = control(r.id);
        EXPECT_EQ(c.type, r.type);
        EXPECT_TRUE(uir::control_enabled(c));
        EXPECT_FALSE(uir::control_hidden(c));
        if (r.reports_events) {
            // Either of the two event modes will do; the contract does not ask for a particular
            // one.
            EXPECT_TRUE(uir::input_mode(c) == uir::MODE_EVENT ||
                        uir::input_mode(c) == uir::MODE_CHECKED_EVENT);
        } else {
            EXPECT_EQ(uir::input_mode(c), uir::MODE_INDICATOR);
        }
    }
}

struct SwitchRow {
    int id;
    double off;
    double on;
};

TEST_F(DravikUir, SwitchesGiveTheirOffAndOnValues) {
    // Control 18 differs from the others: its positions give 1 and 2, not 0 and 1.
    const SwitchRow rows[] = {{9, 0, 1}, {16, 0, 1}, {17, 0, 1}, {18, 1, 2}};
    for (const SwitchRow& r : rows) {
        SCOPED_TRACE("control " + std::to_string(r.id));
        const uir::SwitchBody* s = body<uir::SwitchBody>(r.id);
        ASSERT_NE(s, nullptr);
        // The type is checked before the values are read by it.
        ASSERT_TRUE(integer_type(s->data_type));
        EXPECT_EQ(uir::value_as_double(s->off_value, s->data_type), r.off);
        EXPECT_EQ(uir::value_as_double(s->on_value, s->data_type), r.on);
    }
    // Switch 16 is compared as (value + 1) / 2, truncating.
    const uir::SwitchBody* s16 = body<uir::SwitchBody>(16);
    ASSERT_NE(s16, nullptr);
    // Off gives (0 + 1) / 2 = 0, and on, in the next line, (1 + 1) / 2 = 1.
    EXPECT_EQ((static_cast<int>(uir::value_as_double(s16->off_value, s16->data_type)) + 1) / 2, 0);
    EXPECT_EQ((static_cast<int>(uir::value_as_double(s16->on_value, s16->data_type)) + 1) / 2, 1);
}

struct ChoiceRow {
    int id;
    std::vector<double> values;
};

TEST_F(DravikUir, ChoiceControlsHoldTheItemValuesTheProgramUses) {
    // The order counts as well as the values. Ring 15 is not ascending: with the texts in
    // RingTextsNameTheirSettings, 0 is Auto, 64 Normal, 128 Single and 32 Manual.
    const ChoiceRow rows[] = {
        {1, counting(0, 17)}, {4, counting(0, 11)}, {10, counting(1, 5)},
        {13, counting(0, 3)}, {14, counting(0, 2)}, {15, {0, 64, 128, 32}},
    };
    for (const ChoiceRow& r : rows) {
        SCOPED_TRACE("control " + std::to_string(r.id));
        EXPECT_EQ(item_values(r.id), r.values);
    }
    for (int id : {1, 4, 10, 13, 15}) {
        ASSERT_NE(body<uir::RingBody>(id), nullptr) << id;
        EXPECT_TRUE(integer_type(body<uir::RingBody>(id)->data_type)) << id;
        EXPECT_EQ(body<uir::RingBody>(id)->ring_style, 0) << id; // shows texts
    }
    ASSERT_NE(body<uir::SelectorBody>(14), nullptr);
    EXPECT_TRUE(integer_type(body<uir::SelectorBody>(14)->data_type));
}

TEST_F(DravikUir, RingTextsNameTheirSettings) {
    std::vector<std::string> timebase, vertical;
    // 18 steps for the time base and 12 for the vertical scale, as many as the item values of
    // rings 1 and 4.
    for (int i = 0; i <= 17; ++i) {
        timebase.push_back(decoded_text(i, 1, 6, "s"));
    }
    for (int j = 0; j <= 11; ++j) {
        vertical.push_back(decoded_text(j, 2, 3, "V"));
    }
    // The ends are spelled out to check decoded_text() itself; an error in it could otherwise be
    // taken for one in the file.
    ASSERT_EQ(timebase.front(), "2 us");
    ASSERT_EQ(timebase.back(), "1 s");
    ASSERT_EQ(vertical.front(), "5 mV");
    ASSERT_EQ(vertical.back(), "20 V");
    EXPECT_EQ(item_texts(1), timebase);
    EXPECT_EQ(item_texts(4), vertical);
    EXPECT_EQ(item_texts(10),
              std::vector<std::string>({"Trigger", "Level A", "Level B", "Measure", "Cursor 5"}));
    EXPECT_EQ(item_texts(15), std::vector<std::string>({"Auto", "Normal", "Single", "Manual"}));
}

struct IndicatorRow {
    int id;
    int lowest; // the extremes the program sets
    int highest;
};

TEST_F(DravikUir, IndicatorsAreLabelledAndTakeTheirWholeRange) {
    // Cursor x 0 or 256; levels 0..255 from a dragged cursor; differences of
    // cursor positions across the graph's axes.
    const IndicatorRow rows[] = {
        {2, 0, 256}, {3, 0, 255}, {12, 0, 255}, {11, -500, 500}, {5, -255, 255}};
    for (const IndicatorRow& r : rows) {
        SCOPED_TRACE("control " + std::to_string(r.id));
        EXPECT_FALSE(uir::text_of(control(r.id).label).empty());
        const uir::EntryBody* e = body<uir::EntryBody>(r.id);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(integer_type(e->data_type));
        EXPECT_EQ(e->format, 0); // signed decimal
        for (int v : {r.lowest, r.highest}) {
            // The sign takes a place too: -500 needs four characters, 255 three.
            EXPECT_GE(e->max_length, std::to_string(v).size());
            // With this bit set the minimum is not looked at; without it, the minimum must not cut
            // off the lowest value the program sets. The bit 0x04 below does the same for the
            // maximum.
            if (!(e->entry_flags & 0x02)) {
                EXPECT_LE(uir::value_as_double(e->minimum, e->data_type), v);
            }
            if (!(e->entry_flags & 0x04)) {
                EXPECT_GE(uir::value_as_double(e->maximum, e->data_type), v);
            }
        }
    }
}

TEST_F(DravikUir, GraphHasFiveFreeCursorsOverTheSampleRange) {
    const uir::GraphBody* g = body<uir::GraphBody>(0);
    ASSERT_NE(g, nullptr);
    // Must end the test when it fails, as the loop below reads five cursors.
    ASSERT_GE(uir::usable_cursor_count(*g), 5);
    EXPECT_EQ(g->x_axis.axis_minimum, 0.0);
    // The horizontal axis spans 500 samples, and the vertical one the values 0 to 255 that a
    // sample can have.
    EXPECT_EQ(g->x_axis.axis_maximum, 500.0);
    EXPECT_EQ(g->y_axis.axis_minimum, 0.0);
    EXPECT_EQ(g->y_axis.axis_maximum, 255.0);
    for (const uir::AxisRecord* a : {&g->x_axis, &g->y_axis}) {
        EXPECT_NE(a->axis_flags & 0x0001, 0); // grid
        EXPECT_EQ(a->axis_flags & 0x000C, 0); // fixed range, linear
        EXPECT_FALSE(uir::text_of(a->axis_name).empty());
    }
    EXPECT_FALSE(uir::text_of(g->graph_title).empty());
    EXPECT_EQ(g->graph_flags & 0x0040, 0); // title and scales shown
    // As start-up leaves them: cursor 2 active with a full crosshair.
    const std::array<int16_t, 5> crosshairs = {3, 0, 3, 3, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g->cursors[i].cursor_mode, 0) << "cursor " << i + 1;
        EXPECT_EQ(g->cursors[i].crosshair_style, crosshairs[i]) << "cursor " << i + 1;
    }
    // Counted from 0, so 1 is cursor 2, the one whose crosshair style differs in the list above.
    EXPECT_EQ(g->active_cursor, 1);
}

TEST_F(DravikUir, TitleFrameAndLogoAreShownButNeverRead) {
    const uir::TextBody* title = body<uir::TextBody>(6);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(uir::text_of(title->message).empty());
    EXPECT_EQ(control(7).type, uir::CONTROL_DECORATION);

    ASSERT_EQ(control(8).type, uir::CONTROL_PICTURE);
    // The picture comes from the whole file as the reader gave it, since that is where the image
    // data is kept.
    const auto* logo = std::get_if<uir::PictureBody>(&whole->panels.at(0).controls.at(8).body);
    ASSERT_NE(logo, nullptr);
    gfx::PcxImage image;
    ASSERT_EQ(gfx::decode_pcx(logo->image_data, image), gfx::PCX_OK);
    // The control states a size of its own beside the image data; the two must agree.
    EXPECT_EQ(image.width, logo->image_width);
    EXPECT_EQ(image.height, logo->image_height);
    // Only the 16 colours the display has.
    EXPECT_LT(*std::max_element(image.indices.begin(), image.indices.end()), 16);
}

TEST_F(DravikUir, PanelAndControlsLieOnTheDisplay) {
    const common::DisplayMode& mode = *common::find_display_mode(72);
    // A copy, because the conversion to pixels changes the panel in place and the loaded one is
    // shared.
    uir::Panel p = *panel;
    uir::convert_panel_to_pixels(p, mode);
    // Placement works on pixels, so it must follow the conversion.
    uir::PanelPlacement at = uir::place_panel(p, mode);
    EXPECT_GE(at.left, 0);
    EXPECT_GE(at.top, 0);
    EXPECT_LE(at.left + at.width, mode.width);
    EXPECT_LE(at.top + at.height, common::usable_height(mode));
    for (const uir::Control& c : p.controls) {
        SCOPED_TRACE("control " + std::to_string(c.control_id));
        // Starts as the control's own corner. Graphs, decorations and pictures add their size; for
        // the other kinds just the corner is checked.
        int right = c.left;
        int bottom = c.top;
        if (auto* g = std::get_if<uir::GraphBody>(&c.body)) {
            right += g->plot_width;
            bottom += g->plot_height;
        } else if (c.type == uir::CONTROL_DECORATION) {
            // A decoration keeps its width and height in the label's position fields, which is why
            // the label check below leaves it out.
            right += c.label_left;
            bottom += c.label_top;
        } else if (auto* pic = std::get_if<uir::PictureBody>(&c.body)) {
            right += pic->image_width;
            bottom += pic->image_height;
        }
        EXPECT_GE(c.left, 0);
        EXPECT_GE(c.top, 0);
        // Controls are placed relative to the panel, so the limit is the panel's size and not the
        // display's.
        EXPECT_LE(right, at.width);
        EXPECT_LE(bottom, at.height);
        if (c.label && c.type != uir::CONTROL_DECORATION) {
            EXPECT_GE(c.label_left, 0);
            EXPECT_GE(c.label_top, 0);
        }
    }
}

TEST_F(DravikUir, MenuBarHoldsTheProgramsEntries) {
    ASSERT_FALSE(bar->menus.empty());
    const uir::Menu& file = bar->menus[0];
    EXPECT_EQ(uir::text_of(file.title), "File");
    EXPECT_NE(file.menu_flags & 0x01, 0);
    // A list and not a set, so that the order of the entries is checked too.
    std::vector<int> ids;
    for (const uir::MenuItem& i : file.items) {
        ids.push_back(i.id);
    }
    // The settings and reference entries have ids of their own, so only our
    // menu bar has them.
    ASSERT_EQ(ids, std::vector<int>({1, 2, 3, 4, 701, 702, 5, 900, 901, 902, 768}));
    // A separator line between the file commands and recording.
    EXPECT_EQ(file.items[5].item_flags & 0x0C, 0x04);
    const uir::MenuItem& quit = file.items.back();
    EXPECT_EQ(uir::text_of(quit.text), "Quit");
    EXPECT_STREQ(uir::key_name(quit.shortcut)->name, "^Q");
    // Equal keys fall together in a set, so its size matches the number of entries only if each
    // key is different.
    std::set<uint16_t> hot;
    for (const uir::MenuItem& i : file.items) {
        EXPECT_NE(i.hot_key, 0) << i.id;
        hot.insert(i.hot_key);
    }
    EXPECT_EQ(hot.size(), file.items.size()); // each hot key picks one entry

    // A multiset keeps repeated ids, so the count at the end can tell an id that stands in two
    // places from one that stands once.
    std::multiset<int> others;
    std::set<uint16_t> menu_keys;
    for (size_t m = 0; m < bar->menus.size(); ++m) {
        const uir::Menu& menu = bar->menus[m];
        EXPECT_NE(menu.menu_flags & 0x01, 0) << m;
        EXPECT_FALSE(menu.items.empty()) << m; // no title reports an id itself
        // Gathered to show, after the loop, that no two menu titles share a hot key.
        menu_keys.insert(menu.hot_key);
        for (const uir::MenuItem& i : menu.items) {
            // Shown, but dimmed: the instrument has no command for 262 to 265,
            // its line settings are fixed (258), and Load reference and Save
            // or Load settings stand in for 2, 3 and 4.
            const bool no_command =
                (i.id >= 2 && i.id <= 4) || i.id == 258 || (i.id >= 262 && i.id <= 265);
            // Compares both ways: an entry without a command must be dimmed, and any other entry
            // must not be.
            EXPECT_EQ((i.item_flags & 0x01) != 0, !no_command) << i.id;
            // The File menu's ids were compared as a whole list above, so just those of the other
            // menus are gathered.
            if (m > 0) {
                others.insert(i.id);
            }
        }
    }
    EXPECT_EQ(menu_keys.size(), bar->menus.size());
    // These must stand exactly once outside the File menu. Other ids are allowed there and are not
    // reported.
    for (int id : {258, 262, 263, 264, 265, 910, 911}) {
        EXPECT_EQ(others.count(id), 1u) << id;
    }
}

TEST_F(DravikUir, FileCarriesTheColourSchemeAndTheSystemFontOfMode72) {
    // The entry in the file and the loader's flag are checked apart: the first shows that the
    // scheme is stored, the second that loading took it up.
    EXPECT_TRUE(std::any_of(whole->displays.begin(), whole->displays.end(),
                            [](const uir::DisplayEntry& d) { return d.key == 0; }));
    EXPECT_TRUE(context->scheme_loaded);
    const auto font = std::find_if(whole->displays.begin(), whole->displays.end(),
                                   [](const uir::DisplayEntry& d) { return d.key == 2; });
    ASSERT_NE(font, whole->displays.end());
    const std::vector<uint8_t>& f = font->font_data;
    // Bytes 126 and 127 are read next, so the data must hold at least 128.
    ASSERT_GE(f.size(), 128u);
    // An offset stored low byte first: the bytes 80 01 in hexadecimal would give 0x0180, which is
    // 384.
    const size_t at = static_cast<size_t>(f[126] | f[127] << 8);
    // Both bytes of the number at that offset must lie inside the data before they are read.
    ASSERT_LE(at + 2, f.size());
    EXPECT_EQ(f[at] | f[at + 1] << 8, 72);
    // The loader took it from the file: no font directory was there to try.
    EXPECT_EQ(context->fonts[0].data, f);
}

} // namespace
