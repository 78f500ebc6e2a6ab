// The toolkit double's program panel against the program's built resource
// file: every control the program uses has the kind, value rules and start
// value the file installs, so the app tests run against the panel the
// program really gets.

#include "tests/doubles/panel_double.h"
#include "tests/doubles/ui_double.h"
#include "uir/install_rules.h"
#include "uir/load_context.h"
#include "uir/reader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using ui_double::ControlKind;
using ui_double::ControlModel;

// Loads the panel and the menu bar from the resource file at DRAVIK_UIR_PATH and compares them
// with what set_up_program_panel puts into the double. For each test the fixture resets the
// double, sets up its panel and loads the file's panel again. A test then goes through the control
// identifiers of one kind, takes the matching body out of the file's control and compares its
// values with the double's model. Identifiers double as indices into the file's control list.
std::optional<uir::Panel> installed_program_panel() {
    uir::LoadContext context;
    uir::LoadResult r =
        uir::load_resource(DRAVIK_UIR_PATH, 0, uir::ResourceKind::KIND_PANEL, context);
    if (r.error != uir::UI_OK || !r.panel) {
        return std::nullopt;
    }
    // The tests compare with the panel as reset_panel leaves it, not as the loader returns it.
    uir::reset_panel(*r.panel);
    return std::move(*r.panel);
}

// Works for rings and selectors alike, since it needs only choices and data_type. The values keep
// the order of the items, so a position in the result is an item index.
template <class Body> std::vector<double> choice_values(const Body& b) {
    std::vector<double> values;
    for (const uir::Choice& c : b.choices) {
        values.push_back(uir::value_as_double(c.value, b.data_type));
    }
    return values;
}

class ProgramPanelDouble : public ::testing::Test {
  protected:
    // The double is set up before the file is read, and a fatal failure here keeps the test body
    // from running, so the bodies may use panel unchecked. At least 20 controls are needed because
    // the tests index up to identifier 19.
    void SetUp() override {
        ui_double::reset();
        ui_double::set_up_program_panel();
        panel = installed_program_panel();
        ASSERT_TRUE(panel.has_value()) << DRAVIK_UIR_PATH;
        ASSERT_GE(panel->controls.size(), 20u);
    }
    // Needs panel to be set, which SetUp asserts. An identifier beyond the list throws from at()
    // instead of reading past the end.
    const uir::Control& file_control(int id) const {
        return panel->controls.at(static_cast<size_t>(id));
    }
    std::optional<uir::Panel> panel;
};

TEST_F(ProgramPanelDouble, RingsHaveTheFilesItemValuesAndSelection) {
    for (int id : {1, 4, 10, 13, 15}) {
        const auto* ring = std::get_if<uir::RingBody>(&file_control(id).body);
        // get_if gives null when the control has another kind of body. The assertion then ends the
        // whole test, so the identifiers after this one go unchecked.
        ASSERT_NE(ring, nullptr) << "control " << id << " is a ring in the file";
        const ControlModel& c = ui_double::control(static_cast<int16_t>(id));
        EXPECT_EQ(c.kind, ControlKind::ring) << id;
        // Compares number, order and values of the items at once; selected below is an index into
        // this same list.
        EXPECT_EQ(c.item_values, choice_values(*ring)) << id;
        EXPECT_EQ(c.selected, ring->current) << id;
    }
}

TEST_F(ProgramPanelDouble, SwitchesHaveTheFilesOffAndOnValuesAndState) {
    for (int id : {9, 16, 17, 18}) {
        const auto* sw = std::get_if<uir::SwitchBody>(&file_control(id).body);
        ASSERT_NE(sw, nullptr) << "control " << id << " is a switch in the file";
        const ControlModel& c = ui_double::control(static_cast<int16_t>(id));
        EXPECT_EQ(c.kind, ControlKind::on_off) << id;
        EXPECT_EQ(c.off_value, uir::value_as_double(sw->off_value, sw->data_type)) << id;
        EXPECT_EQ(c.on_value, uir::value_as_double(sw->on_value, sw->data_type)) << id;
        // Any nonzero state in the file counts as on, while the double keeps a plain bool.
        EXPECT_EQ(c.on, sw->state != 0) << id;
    }
}

// The double takes the three-way selector as a number within its item
// indices; that holds while every item's value is its index.
TEST_F(ProgramPanelDouble, ThreeWaySelectorRangeIsItsItemIndices) {
    const auto* sel = std::get_if<uir::SelectorBody>(&file_control(14).body);
    ASSERT_NE(sel, nullptr);
    const std::vector<double> values = choice_values(*sel);
    // With three items the values must be 0, 1 and 2, which makes the expected maximum below 3 - 1
    // = 2.
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], static_cast<double>(i));
    }
    const ControlModel& c = ui_double::control(14);
    EXPECT_EQ(c.kind, ControlKind::numeric);
    EXPECT_EQ(c.minimum, 0.0);
    EXPECT_EQ(c.maximum, static_cast<double>(values.size() - 1));
    EXPECT_EQ(ui_double::control_value(14), values.at(sel->current));
}

TEST_F(ProgramPanelDouble, ReadoutsStartAtTheFilesDefaults) {
    for (int id : {2, 3, 5, 11, 12}) {
        const auto* entry = std::get_if<uir::EntryBody>(&file_control(id).body);
        ASSERT_NE(entry, nullptr) << "control " << id << " is an entry in the file";
        EXPECT_EQ(ui_double::control(static_cast<int16_t>(id)).kind, ControlKind::numeric) << id;
        // Read through control_value, so this checks the number a program would get and not just
        // the stored field.
        EXPECT_EQ(ui_double::control_value(static_cast<int16_t>(id)),
                  uir::value_as_double(entry->default_value, entry->data_type))
            << id;
    }
}

TEST_F(ProgramPanelDouble, GraphCursorsAndButtonAreTheFiles) {
    const auto* graph = std::get_if<uir::GraphBody>(&file_control(0).body);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(ui_double::control(0).kind, ControlKind::graph);
    // Asserted, not just expected, because the loop below indexes the file's cursors up to 4:
    // cursor 1 is cursors[0], cursor 5 is cursors[4].
    ASSERT_EQ(uir::usable_cursor_count(*graph), 5);
    for (int16_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(ui_double::cursor(n).crosshair_style,
                  graph->cursors[static_cast<size_t>(n - 1)].crosshair_style)
            << "cursor " << n;
    }
    // The file counts the active cursor from 0, the toolkit's operations from 1.
    EXPECT_EQ(ui_double::active_cursor(), graph->active_cursor + 1);
    EXPECT_EQ(file_control(19).type, uir::CONTROL_BUTTON);
    EXPECT_EQ(ui_double::control(19).kind, ControlKind::button);
}

// The fixture holds only the panel, so the menu bar is loaded here. Comparing whole maps catches
// missing and extra items as well as differing texts.
TEST_F(ProgramPanelDouble, MenuItemsAreTheFilesMenuBar) {
    uir::LoadContext context;
    uir::LoadResult r =
        uir::load_resource(DRAVIK_UIR_PATH, 0, uir::ResourceKind::KIND_MENU_BAR, context);
    ASSERT_EQ(r.error, uir::UI_OK);
    ASSERT_TRUE(r.menu_bar.has_value());
    std::map<int16_t, std::string> in_file;
    for (const uir::Menu& m : r.menu_bar->menus) {
        for (const uir::MenuItem& i : m.items) {
            // emplace keeps the first text when an identifier occurs twice, so a later duplicate
            // does not show in the comparison.
            in_file.emplace(i.id, std::string(uir::text_of(i.text)));
        }
    }
    EXPECT_EQ(ui_double::menu_items(), in_file);
}

} // namespace
