// Menu bar layout and the order of its key rules.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/menu_bar_layout.h"
#include "tests/ui/menu_builders.h"
#include "uir/key_names.h"

namespace ui {
namespace {

int width6(std::string_view t) {
    return static_cast<int>(t.size()) * 6;
}

using ui_test::item;
using ui_test::menu;

constexpr uint16_t SHORTCUT_F2 = 3;      // "F2", 0x083C
constexpr uint16_t SHORTCUT_CTRL_S = 60; // "^S", 0x0213
constexpr uint16_t SHORTCUT_ALT_F10 = 31;

// File (hot F): Save (S, ^S), Load (L, disabled), Quit (Q, F2, separator
// before it). Edit (hot E, disabled): Cut (^S as well). Help! (hot H, no
// items). Run (hot F as well): Go (G, F2).
uir::MenuBar sample_bar() {
    uir::MenuBar bar;
    bar.menus.push_back(
        menu("File", 10, 'F',
             {item("Save", 1, uir::ITEM_ENABLED, 'S', SHORTCUT_CTRL_S), item("Load", 2, 0, 'L'),
              item("Configure", 3, uir::ITEM_ENABLED | 0x04, 'C'),
              item("Quit", 768, uir::ITEM_ENABLED | uir::ITEM_CHECKED | 0x04, 'Q', SHORTCUT_F2)}));
    bar.menus.push_back(
        menu("Edit", 20, 'E', {item("Cut", 21, uir::ITEM_ENABLED, 'T', SHORTCUT_CTRL_S)}, 0));
    bar.menus.push_back(menu("Help", 30, 'H', {}));
    bar.menus.push_back(
        menu("Run", 40, 'F', {item("Go", 41, uir::ITEM_ENABLED, 'G', SHORTCUT_F2)}));
    return bar;
}

TEST(MenuBarLayout, TitlesStartOneCharacterInWithLeadingSpaceAndBangForCommands) {
    const uir::MenuBar bar = sample_bar();
    const MenuBarLayout l = layout_menu_bar(bar, 640, 19, width6);
    EXPECT_EQ(l.bar.height(), 23);
    EXPECT_EQ(l.bar.width(), 640);
    ASSERT_EQ(l.menus.size(), 4u);
    EXPECT_EQ(l.menus[0].title_text, " File");
    EXPECT_EQ(l.menus[2].title_text, " Help!");
    EXPECT_EQ(l.menus[0].title_rect.left, 6);
    for (size_t m = 1; m < l.menus.size(); ++m) {
        EXPECT_EQ(l.menus[m].title_rect.left, l.menus[m - 1].title_rect.right);
    }
    EXPECT_TRUE(l.menus[2].drop_down.empty());
}

TEST(MenuBarLayout, DropDownHoldsLongestTextAndShortcutNameAndSeparatorRows) {
    const uir::MenuBar bar = sample_bar();
    const MenuBarLayout l = layout_menu_bar(bar, 640, 19, width6);
    const MenuLayout& file = l.menus[0];
    const MenuLayout& help_less = l.menus[3]; // "Go" with "F2"
    const MenuLayout& edit = l.menus[1];      // "Cut" with "^S"
    // "Configure" (54) and "^S" (12) against "Go" (12) and "F2" (12).
    EXPECT_EQ(file.drop_down.width() - help_less.drop_down.width(), 54 - 12);
    EXPECT_EQ(edit.drop_down.width(), help_less.drop_down.width() + 6);
    EXPECT_EQ(file.drop_down.top, l.bar.bottom);
    ASSERT_EQ(file.items.size(), 4u);
    const int row = l.row_height;
    EXPECT_EQ(file.items[1].rect.top, file.items[0].rect.bottom);
    // Configure has a separator below: Quit moves down by one text line.
    EXPECT_GT(file.items[2].separator_y, file.items[2].rect.bottom);
    EXPECT_EQ(file.items[3].rect.top, file.items[2].rect.bottom + 19);
    // The last item's separator flag draws nothing.
    EXPECT_EQ(file.items[3].separator_y, -1);
    EXPECT_EQ(file.drop_down.height(), 4 * row + 19 + 2);
}

TEST(MenuBarLayout, DropDownAtTheRightEdgeMovesLeft) {
    uir::MenuBar bar;
    bar.menus.push_back(menu("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAA",
                             1, 0, {}));
    bar.menus.push_back(menu("Z", 2, 0, {item("A long item text here", 3)}));
    const MenuBarLayout l = layout_menu_bar(bar, 640, 19, width6);
    const MenuLayout& z = l.menus[1];
    EXPECT_GT(z.title_rect.left + z.drop_down.width(), 640);
    EXPECT_EQ(z.drop_down.right, 640);
    EXPECT_LT(z.drop_down.left, z.title_rect.left);
}

struct KeyCase {
    const char* name;
    uint16_t key;
    KeyMatch::Kind kind;
    int16_t id;
    int menu;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClosedKeys, MatchInOrderShortcutsAltSpaceHotKeys) {
    const auto& c = GetParam();
    const KeyMatch m = match_key_closed(sample_bar(), c.key);
    EXPECT_EQ(m.kind, c.kind);
    if (c.kind == KeyMatch::Kind::pick) {
        EXPECT_EQ(m.id, c.id);
    }
    if (c.kind == KeyMatch::Kind::open) {
        EXPECT_EQ(m.menu, c.menu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosedKeys,
    ::testing::Values(
        // ^S: Save in File; Cut in the disabled Edit menu does not count.
        KeyCase{"ShortcutOfFirstEnabledItem", 0x0213, KeyMatch::Kind::pick, 1, -1},
        // F2: Quit (File) comes before Go (Run).
        KeyCase{"FirstShortcutMatchWins", 0x083C, KeyMatch::Kind::pick, 768, -1},
        KeyCase{"AltSpaceOpensFirstEnabledMenu", 0x0120, KeyMatch::Kind::open, 0, 0},
        // Alt+F: File and Run share it; the first opens.
        KeyCase{"HotKeyOpensFirstEnabledMenu", 0x0921, KeyMatch::Kind::open, 0, 0},
        KeyCase{"DisabledMenuHotKeyDoesNothing", 0x0912, KeyMatch::Kind::none, 0, -1},
        KeyCase{"HotKeyOfMenuWithoutItemsPicksIt", 0x0923, KeyMatch::Kind::pick, 30, -1},
        KeyCase{"ItemHotLetterNeedsAnOpenMenu", 0x091F, KeyMatch::Kind::none, 0, -1},
        KeyCase{"PlainLetterIsLeftToThePanels", 's', KeyMatch::Kind::none, 0, -1},
        KeyCase{"UnusedShortcutIsLeftToThePanels", 0x0971, KeyMatch::Kind::none, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuKeys, ShortcutOfADisabledItemAndShortcutZeroNeverPick) {
    uir::MenuBar bar;
    bar.menus.push_back(
        menu("A", 1, 0, {item("x", 2, 0, 0, SHORTCUT_ALT_F10), item("y", 3, uir::ITEM_ENABLED)}));
    EXPECT_EQ(match_key_closed(bar, 0x0971).kind, KeyMatch::Kind::none);
    EXPECT_EQ(match_key_closed(bar, 0).kind, KeyMatch::Kind::none);
}

TEST(MenuKeys, OpenMenuTakesLettersAndAltLettersAsItemHotKeys) {
    const uir::MenuBar bar = sample_bar();
    const uir::Menu& file = bar.menus[0];
    struct Row {
        uint16_t key;
        int want;
    };
    for (const Row& r : {Row{'s', 0}, Row{'S', 0}, Row{0x091F, 0}, Row{'q', 3}, Row{'c', 2},
                         // Load is disabled; a letter no item has; ^S is no hot key.
                         Row{'l', -1}, Row{'z', -1}, Row{0x0213, -1}, Row{0x083C, -1}}) {
        EXPECT_EQ(match_item_hot_key(file, r.key), r.want) << std::hex << r.key;
    }
}

TEST(MenuKeys, HotLetterIsTheFirstCharacterOfEitherCaseWithThatCode) {
    struct Row {
        const char* text;
        char hot; // 0: no hot key
        int want;
    };
    for (const Row& r :
         {Row{" File", 'F', 1}, Row{"Save setup...", 'a', 1}, Row{"Load waveform", 'W', 5},
          Row{"Probe x10", '1', 7}, Row{"Quit", 'X', -1}, Row{"Quit", 0, -1}, Row{"", 'Q', -1}}) {
        const uint16_t code = r.hot != 0 ? common::alt_key_code(r.hot) : 0;
        EXPECT_EQ(hot_letter_index(r.text, code), r.want) << r.text;
    }
}

TEST(MenuKeys, ScriptPicksOnlyEnabledEntries) {
    const uir::MenuBar bar = sample_bar();
    struct Row {
        int16_t id;
        bool want;
    };
    for (const Row& r : {Row{1, true}, Row{768, true}, Row{30, true}, Row{41, true},
                         Row{2, false},  // disabled item
                         Row{21, false}, // item of a disabled menu
                         Row{10, false}, // a menu with items is no entry
                         Row{99, false}}) {
        EXPECT_EQ(find_enabled_entry(bar, r.id), r.want) << r.id;
    }
}

} // namespace
} // namespace ui
