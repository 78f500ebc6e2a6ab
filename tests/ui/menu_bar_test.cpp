// The installed menu bar: loading and keeping the old bar on failure,
// picking by mouse and by every key rule, the window's close button, and
// the script's `menu` line.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process_exit.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "tests/scratch_path.h"
#include "tests/ui/menu_builders.h"
#include "tests/ui/ui_test_support.h"
#include "uir/key_names.h"
#include "uir/writer.h"

namespace ui {
namespace {

using ui_test::ToolkitTest;

using ui_test::item;
using ui_test::menu;

// File (Alt+F): Save (S, ^S), Load (disabled), Quit (Q, F2) after a
// separator. Edit (disabled, Alt+E): Cut (^X). Help! (Alt+H). Run (Alt+R):
// Go (G, F2).
uir::MenuBar sample_bar(int16_t quit_id = 768) {
    // The identifier of Quit can be chosen so that a test can build a bar without entry 768. The
    // three plain colours differ because the drawing tests tell bar (7), text (0) and frame (1)
    // apart by pixel value.
    uir::MenuBar bar;
    bar.bar_colour = common::plain_colour(7);
    bar.text_colour = common::plain_colour(0);
    bar.frame_colour = common::plain_colour(1);
    // Print carries 0x04, the separator below it, and a check mark; the check mark test expects
    // the separator bit to survive when the mark is cleared.
    bar.menus.push_back(menu("File", 10, 'F',
                             {item("Save", 1, uir::ITEM_ENABLED, 'S', 60), item("Load", 2, 0, 'L'),
                              item("Print", 3, uir::ITEM_ENABLED | uir::ITEM_CHECKED | 0x04, 'P'),
                              item("Quit", quit_id, uir::ITEM_ENABLED, 'Q', 3)}));
    // The last argument disables the menu while Cut itself is enabled, so a refused Cut shows that
    // the menu's state counts too.
    bar.menus.push_back(menu("Edit", 20, 'E', {item("Cut", 21, uir::ITEM_ENABLED, 'C', 65)}, 0));
    bar.menus.push_back(menu("Help", 30, 'H', {}));
    // F2 is also the shortcut of Quit; the key rules use this to show that the earlier menu wins.
    bar.menus.push_back(menu("Run", 40, 'R', {item("Go", 41, uir::ITEM_ENABLED, 'G', 3)}));
    return bar;
}

// Writes a resource file with one display entry and the given bars. A failed write is recorded but
// does not stop the test, since the function must return a path. The caller removes the file.
std::string write_bar_file(const std::vector<uir::MenuBar>& bars, const std::string& name) {
    uir::ResourceFile file;
    file.version = 7;
    uir::DisplayEntry font;
    font.key = 2;
    font.font_data = ui_test::make_box_font(72);
    file.displays.push_back(font);
    file.menu_bars = bars;
    const std::string path = scratch_path(name + ".uir");
    const uir::WriteResult r = uir::write_resource_file(file, path);
    EXPECT_EQ(r.code, uir::UIR_WRITE_OK) << r.message;
    return path;
}

// Input goes straight to the toolkit through send, and events takes out what it caused. The button
// under the bar shows whether input passed the menus and reached the panel, where it appears as
// event {1, 0}.
class MenuBarTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // A panel under the bar that reports every click on its button.
        uir::ButtonBody b;
        b.button_colour = ui_test::FACE;
        show(ui_test::make_panel(
            0, 0, 640, 400,
            {ui_test::make_control(uir::CONTROL_BUTTON, ui_test::MODE_EVENT_FLAGS, b, 10, 100,
                                   "Button")}));
        install_menu_bar(toolkit(), sample_bar());
    }
    // Looked up at each call because tests replace the installed bar. A bar must be installed, as
    // the pointer is not checked.
    const MenuBarLayout& layout() { return installed_menu_bar(toolkit())->layout; }
    void send(input::InputKind kind, int x = 0, int y = 0, uint16_t key = 0) {
        input::InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        ev.key = key;
        // Whatever is not a release reports button 1 as pressed. A test that needs a move without
        // a button builds its own event.
        ev.buttons = kind == input::InputKind::mouse_up ? 0 : 1;
        toolkit().dispatch_input(ev);
    }
    void press_key(uint16_t k) { send(input::InputKind::key, 0, 0, k); }
    void click(int x, int y) {
        send(input::InputKind::mouse_down, x, y);
        send(input::InputKind::mouse_up, x, y);
    }
    void click_title(int m) {
        const Rect& r = layout().menus[static_cast<size_t>(m)].title_rect;
        click(r.left + 3, r.top + 3);
    }
    // Item rectangles are measured from the corner of the drop-down, so that corner is added to
    // get screen coordinates. The menu must already be open for the click to meet the item.
    void click_item(int m, int i) {
        const MenuLayout& l = layout().menus[static_cast<size_t>(m)];
        const Rect& r = l.items[static_cast<size_t>(i)].rect;
        click(l.drop_down.left + r.left + 3, l.drop_down.top + r.top + 3);
    }
    // Taking the events removes them, so each check sees only what happened since the one before.
    std::vector<std::pair<int16_t, int16_t>> events() {
        std::vector<std::pair<int16_t, int16_t>> out;
        int16_t s = 0;
        int16_t id = 0;
        while (toolkit().take_event(s, id)) {
            out.emplace_back(s, id);
        }
        return out;
    }
    using Events = std::vector<std::pair<int16_t, int16_t>>;
    static Events menu_event(int16_t id) { return {{MENU_BAR_HANDLE, id}}; }
};

TEST_F(MenuBarTest, LoadInstallsAndAFailedLoadKeepsTheOldBar) {
    uir::MenuBar other;
    other.menus.push_back(menu("Only", 5, 'O', {}));
    const std::string path = write_bar_file({other}, "menu_ok");
    ASSERT_EQ(ui_load_menu_bar(path.c_str(), 0), MENU_BAR_HANDLE);
    ASSERT_NE(installed_menu_bar(toolkit()), nullptr);
    EXPECT_EQ(installed_menu_bar(toolkit())->bar, other);

    // A file that ends inside a menu item: -20; a bad index: -24; no file:
    // -19. The bar loaded first stays in every case.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut_path = scratch_path("menu_cut");
    // The last three bytes are left out, so the file stops short of its end and the load must
    // report -20.
    std::ofstream(cut_path, std::ios::binary).write(bytes.data(), bytes.size() - 3);
    struct Row {
        std::string file;
        int16_t index;
        int16_t want;
    };
    // The file holds one bar, so index 1 is just past the end and -1 just before the start; both
    // must give the same error.
    for (const Row& r : {Row{cut_path, 0, -20}, Row{path, 1, -24}, Row{path, -1, -24},
                         Row{"/nonexistent/dir/x.uir", 0, -19}}) {
        EXPECT_EQ(ui_load_menu_bar(r.file.c_str(), r.index), r.want) << r.file;
        ASSERT_NE(installed_menu_bar(toolkit()), nullptr);
        // Compared after each failure, so a load that dropped or half replaced the old bar would
        // be noticed in the row that caused it.
        EXPECT_EQ(installed_menu_bar(toolkit())->bar, other);
    }
    std::remove(cut_path.c_str());
    std::remove(path.c_str());
}

TEST_F(MenuBarTest, EmptyBarInstallsAndLeavesEveryKeyToThePanels) {
    const std::string path = write_bar_file({uir::MenuBar{}}, "menu_empty");
    ASSERT_EQ(ui_load_menu_bar(path.c_str(), 0), MENU_BAR_HANDLE);
    EXPECT_TRUE(layout().menus.empty());
    // A bar without menus still takes up its full height.
    EXPECT_EQ(layout().bar.height(), toolkit().menu_bar_height());
    press_key(0x0120); // Alt+Space: no menu to open
    press_key(common::KEY_ENTER);
    // One event for two keys: Alt+Space opens nothing and queues nothing, and Enter goes on to the
    // panel's button.
    EXPECT_EQ(events(), (Events{{1, 0}}));
    // The bar has no entry 768, so closing the window gives no event.
    send(input::InputKind::close);
    EXPECT_TRUE(events().empty());
    std::remove(path.c_str());
}

TEST_F(MenuBarTest, LoadIsRefusedWhileAPopupIsUp) {
    struct Dummy : ModalPopup {
        Rect bounds() const override { return {}; }
        void paint(const Toolkit&, PaintContext&) const override {}
        bool on_input(Toolkit&, const input::InputEvent&) override { return true; }
        bool accepts_answer(std::string_view) const override { return false; }
        bool on_answer(Toolkit&, std::string_view, std::string_view, std::string&) override {
            return true;
        }
    } popup;
    toolkit().popups.push_back(&popup);
    // The file does not exist, so an answer about the popup and not -19 means the popup is checked
    // before the file is read.
    EXPECT_EQ(ui_load_menu_bar("/nonexistent", 0), UI_ERR_POPUP_ACTIVE);
    // The list points at the local popup and must be emptied before it goes out of scope.
    toolkit().popups.clear();
    EXPECT_EQ(installed_menu_bar(toolkit())->bar, sample_bar());
}

TEST_F(MenuBarTest, MousePicksEnabledItemsAndItemlessMenus) {
    click_title(0);
    EXPECT_EQ(installed_menu_bar(toolkit())->open, 0);
    click_item(0, 1); // Load is disabled: nothing, the menu stays open
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(installed_menu_bar(toolkit())->open, 0);
    // Quit is the fourth item. A successful pick queues the event and closes the menu.
    click_item(0, 3);
    EXPECT_EQ(events(), menu_event(768));
    EXPECT_EQ(installed_menu_bar(toolkit())->open, -1);

    click_title(2); // Help!
    EXPECT_EQ(events(), menu_event(30));
    click_title(1); // Edit is disabled
    EXPECT_EQ(installed_menu_bar(toolkit())->open, -1);
    EXPECT_TRUE(events().empty());

    // With a menu open, a click on the panel only closes it.
    click_title(3);
    const auto [bx, by] = centre(1, 0);
    // The closing click is used up, press and release, and does not press the button beneath. The
    // same click repeated with no menu open does.
    click(bx, by);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(installed_menu_bar(toolkit())->open, -1);
    click(bx, by);
    EXPECT_EQ(events(), (Events{{1, 0}}));
}

TEST_F(MenuBarTest, PointerOverAnotherTitleSwitchesTheOpenMenuWithOrWithoutButton) {
    // Sends a bare move with the button state the caller chooses, which the send helper cannot do.
    auto hover = [&](int m, uint8_t buttons) {
        const Rect& r = layout().menus[static_cast<size_t>(m)].title_rect;
        input::InputEvent ev;
        ev.kind = input::InputKind::mouse_move;
        ev.x = r.left + 3;
        ev.y = r.top + 3;
        ev.buttons = buttons;
        toolkit().dispatch_input(ev);
    };
    hover(3, 0); // no menu open: moving over a title opens nothing
    EXPECT_EQ(installed_menu_bar(toolkit())->open, -1);
    click_title(0);
    hover(3, 0); // button up after the click that opened File
    EXPECT_EQ(installed_menu_bar(toolkit())->open, 3);
    hover(1, 0); // Edit is disabled: Run stays open
    EXPECT_EQ(installed_menu_bar(toolkit())->open, 3);
    hover(0, 1); // dragging with the button held
    EXPECT_EQ(installed_menu_bar(toolkit())->open, 0);
    EXPECT_TRUE(events().empty());
}

TEST_F(MenuBarTest, PointerOnASeparatorLightsNoItem) {
    click_title(0);
    const MenuLayout& l = layout().menus[0];
    // Takes a height measured from the top of the drop-down, as the item rectangles are, and gives
    // the item then highlighted, or -1 for none.
    auto move_to = [&](int y) {
        input::InputEvent ev;
        ev.kind = input::InputKind::mouse_move;
        ev.x = l.drop_down.left + 10;
        ev.y = l.drop_down.top + y;
        toolkit().dispatch_input(ev);
        return installed_menu_bar(toolkit())->highlight;
    };
    size_t above = 0;
    // Finds the first item with a separator below it, here Print at 2. The search has no end check
    // and relies on the sample bar having such an item.
    while (l.items[above].separator_y < 0) {
        ++above;
    }
    EXPECT_EQ(move_to(l.items[above].rect.top + 2), static_cast<int>(above));
    // The line lies between two items and belongs to neither, so the highlight must go out and
    // then come back on Quit below it.
    EXPECT_EQ(move_to(l.items[above].separator_y), -1);
    EXPECT_EQ(move_to(l.items[above + 1].rect.top + 2), static_cast<int>(above + 1));
    EXPECT_EQ(installed_menu_bar(toolkit())->open, 0);
    EXPECT_TRUE(events().empty());
}

// The keys are sent in one go and the events taken afterwards, so a row describes the outcome of
// the whole sequence.
struct KeyCase {
    const char* name;
    std::vector<uint16_t> keys;
    std::vector<int16_t> picked; // menu events in order; -1 stands for the panel's button
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuKeyRules : public MenuBarTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeyRules, KeysAreMatchedInOrder) {
    for (uint16_t k : GetParam().keys) {
        press_key(k);
    }
    std::vector<int16_t> got;
    for (const auto& [source, id] : events()) {
        // An event that does not come from the bar is the panel's, and its own identifier is
        // replaced by -1.
        got.push_back(source == MENU_BAR_HANDLE ? id : -1);
    }
    EXPECT_EQ(got, GetParam().picked);
}

constexpr uint16_t ALT_F = 0x0921;
constexpr uint16_t ALT_E = 0x0912;
constexpr uint16_t ALT_H = 0x0923;
constexpr uint16_t ALT_R = 0x0913;
constexpr uint16_t ALT_S = 0x091F;
constexpr uint16_t F2 = 0x083C;
constexpr uint16_t CTRL_S = 0x0213;
constexpr uint16_t CTRL_X = 0x0218;

// Opening a menu by key puts the highlight on its first item, which is why Enter after Alt+Space
// picks Save. In File, Down passes over the disabled Load and lands on Print, 3. Right passes over
// the disabled Edit but stops at Help although it has no items, so it takes two steps to reach
// Run, where Enter picks Go, 41.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeyRules,
    ::testing::Values(
        KeyCase{"ShortcutPicksWithoutOpening", {CTRL_S}, {1}},
        KeyCase{"FirstMenuWithTheShortcutWins", {F2}, {768}},
        KeyCase{"ShortcutOfADisabledMenuDoesNothing", {CTRL_X}, {}},
        KeyCase{"AltSpaceOpensTheFirstMenuAndEnterPicks", {0x0120, common::KEY_ENTER}, {1}},
        KeyCase{"HotKeyOpensThenHotLetterPicks", {ALT_F, 's'}, {1}},
        KeyCase{"OpenMenuTakesAltLetters", {ALT_R, 0x0922}, {41}},
        KeyCase{"DisabledItemHotLetterDoesNothing", {ALT_F, 'l', common::KEY_ESC}, {}},
        KeyCase{"DisabledMenuDoesNotOpen", {ALT_E, 'c'}, {}},
        KeyCase{"HotKeyOfItemlessMenuPicksIt", {ALT_H}, {30}},
        KeyCase{"ItemHotLetterNeedsAnOpenMenu", {ALT_S}, {}},
        KeyCase{
            "EscClosesAndKeysGoToThePanelAgain", {ALT_F, common::KEY_ESC, common::KEY_ENTER}, {-1}},
        KeyCase{"DownSkipsDisabledItems", {ALT_F, common::KEY_DOWN, common::KEY_ENTER}, {3}},
        KeyCase{"RightMovesToTheNextEnabledMenu",
                {ALT_F, common::KEY_RIGHT, common::KEY_RIGHT, common::KEY_ENTER},
                {41}},
        KeyCase{"ShortcutsWaitWhileAMenuIsOpen", {ALT_F, CTRL_S, common::KEY_ESC}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second bar differs only in the identifier of Quit, 769 for 768, so the identifier decides
// and not the text or the place.
TEST_F(MenuBarTest, CloseButtonChoosesEntry768OnlyWhenTheBarHasIt) {
    send(input::InputKind::close);
    EXPECT_EQ(events(), menu_event(768));
    install_menu_bar(toolkit(), sample_bar(769));
    send(input::InputKind::close);
    EXPECT_TRUE(events().empty());
}

TEST_F(MenuBarTest, DrawsSeparatorAndDimsDisabledEntries) {
    click_title(0);
    Toolkit& tk = toolkit();
    // The whole screen is marked and painted now, so that the pixels read below belong to the open
    // menu.
    tk.screen().invalidate_all();
    tk.paint_now();
    const MenuLayout& l = layout().menus[0];
    const int y = l.drop_down.top + l.items[2].separator_y;
    EXPECT_EQ(tk.screen().frame().at(l.drop_down.left + 10, y), 1); // frame colour
    // The row just above is bar colour, so the line is where the layout says and does not start
    // higher.
    EXPECT_EQ(tk.screen().frame().at(l.drop_down.left + 10, y - 1), 7);
    // The disabled item's row carries the bar colour's checkerboard over
    // its text; an enabled row's text pixels are not broken up.
    auto text_pixels = [&](int i) {
        // Counts the pixels of the item's row that have colour 0, the text colour of the sample
        // bar.
        const Rect& r = l.items[static_cast<size_t>(i)].rect;
        int n = 0;
        for (int yy = l.drop_down.top + r.top; yy < l.drop_down.top + r.bottom; ++yy) {
            for (int xx = l.drop_down.left + r.left; xx < l.drop_down.left + r.right; ++xx) {
                n += tk.screen().frame().at(xx, yy) == 0;
            }
        }
        return n;
    };
    // Without ink in the enabled row the comparison below would say nothing.
    EXPECT_GT(text_pixels(2), 0);
    // The two names differ in length, four letters against five, so the counts cannot be expected
    // to match; the limit of three quarters asks for a clear loss of ink in the disabled row.
    EXPECT_LT(text_pixels(1), text_pixels(2) * 3 / 4);
}

TEST_F(MenuBarTest, HotLettersAreUnderlinedInTitlesAndItems) {
    click_title(3); // Run, so that File's title is drawn plainly
    Toolkit& tk = toolkit();
    tk.screen().invalidate_all();
    tk.paint_now();
    // The row below the character cells: only the underline of the hot
    // letter is drawn there, in the ink of the text (taken from the last
    // letter's cell).
    auto underline_row = [&](int x, int y, int letters) {
        // Samples one pixel in the third column of a letter's cell. Row 0 of the last letter gives
        // the ink colour, so the test needs no fixed colour; the last character must therefore not
        // be a space.
        auto cell = [&](int i, int row) {
            return tk.screen().frame().at(x + i * ui_test::GLYPH_WIDTH + 2, y + row);
        };
        std::string out;
        for (int i = 0; i < letters; ++i) {
            out += cell(i, ui_test::FONT_HEIGHT) == cell(letters - 1, 0) ? 'x' : '.';
        }
        return out;
    };
    const MenuLayout& file = layout().menus[0];
    // The title starts with a space, so F is the second cell.
    EXPECT_EQ(underline_row(file.title_rect.left, file.title_rect.top + 2, 5), ".x..."); // " File"
    const MenuLayout& run = layout().menus[3];
    const Rect& go = run.items[0].rect;
    // The text of an item starts after a margin of 3 pixels and the column kept for check marks,
    // one pixel below the top of its row.
    EXPECT_EQ(underline_row(run.drop_down.left + go.left + 3 + run.check_width,
                            run.drop_down.top + go.top + 1, 2),
              "x."); // "Go"
}

TEST_F(MenuBarTest, ScriptMenuLinePicksOrEndsTheRun) {
    Toolkit& tk = toolkit();
    // Go is enabled and gives an event; Load is disabled, so the second line must end the run.
    tk.set_script("menu 41\nmenu 2\n");
    int16_t source = 0;
    int16_t id = 0;
    EXPECT_EQ(tk.next_event(false, source, id), 1);
    EXPECT_EQ(source, MENU_BAR_HANDLE);
    EXPECT_EQ(id, 41);
    const std::string path = scratch_path("menu_script");
    std::remove(path.c_str());
    // Opened only after the first line was carried out, so the reason for the end is the first
    // thing in the file.
    ASSERT_TRUE(tk.transcript.open(path.c_str()));
    // The exit happens in a child process. In the parent the second line of the script stays
    // unread, which is why the script is cleared at the end of the test.
    EXPECT_EXIT(tk.next_event(false, source, id), ::testing::ExitedWithCode(3), "");
    tk.transcript.close();
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "script: line 2: no enabled menu entry 2");
    tk.clear_script();
    std::remove(path.c_str());
}

// The program's check marks: by item identifier, only that flag bit, also on
// a disabled item; a menu with the identifier hides an equal item.
TEST_F(MenuBarTest, CheckMarkIsSetAndClearedByItemIdentifierAlone) {
    // Looks at items alone, not at the menus' own identifiers. The result is an int so that -1 can
    // mean that no item has the identifier.
    auto flags_of = [](int16_t id) {
        for (const uir::Menu& m : installed_menu_bar(toolkit())->bar.menus) {
            for (const uir::MenuItem& i : m.items) {
                if (i.id == id) {
                    return static_cast<int>(i.item_flags);
                }
            }
        }
        return -1;
    };
    EXPECT_EQ(ui_set_menu_item_checked(MENU_BAR_HANDLE, 1, 1), 0);
    EXPECT_EQ(flags_of(1), uir::ITEM_ENABLED | uir::ITEM_CHECKED);
    // Clearing removes the check mark and leaves the enabled and separator bits as they were.
    EXPECT_EQ(ui_set_menu_item_checked(MENU_BAR_HANDLE, 3, 0), 0);
    EXPECT_EQ(flags_of(3), uir::ITEM_ENABLED | 0x04);
    // Any value but zero sets the mark, here 7, and the disabled item stays disabled: the check
    // mark is its only flag.
    EXPECT_EQ(ui_set_menu_item_checked(MENU_BAR_HANDLE, 2, 7), 0);
    EXPECT_EQ(flags_of(2), uir::ITEM_CHECKED);

    EXPECT_EQ(ui_set_menu_item_checked(MENU_BAR_HANDLE, 999, 1), UI_ERR_MENU_ITEM);
    uir::MenuBar hidden = sample_bar();
    // Save now shares identifier 20 with the Edit menu. Although Save comes first in the bar, the
    // call must report an error and leave both the item and the rest of the bar unchanged.
    hidden.menus[0].items[0].id = 20; // the disabled Edit menu's identifier
    install_menu_bar(toolkit(), hidden);
    EXPECT_EQ(ui_set_menu_item_checked(MENU_BAR_HANDLE, 20, 1), UI_ERR_MENU_ITEM);
    EXPECT_EQ(installed_menu_bar(toolkit())->bar, hidden);
    // A wrong handle has an error of its own, even though item 1 would not be found under that
    // number in this bar either.
    EXPECT_EQ(ui_set_menu_item_checked(MENU_BAR_HANDLE + 1, 1, 1), UI_ERR_NO_MENU_BAR);
}

// The program reads an item's text by the same lookup as its check mark.
TEST_F(MenuBarTest, ItemTextIsReadByIdentifierAndCutToTheRoomGiven) {
    char text[8] = "x";
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE, 3, text, sizeof text), 0);
    EXPECT_STREQ(text, "Print");
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "Load"); // a disabled item too
    // The room includes the closing zero, so 3 leaves two characters of "Quit".
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE, 768, text, 3), 0);
    EXPECT_STREQ(text, "Qu");
    // 30 names a menu, not an item, and gives the same error as an identifier that is nowhere in
    // the bar.
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE, 30, text, sizeof text), UI_ERR_MENU_ITEM);
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE, 999, text, sizeof text), UI_ERR_MENU_ITEM);
    // With no room at all not even the closing zero fits, so this is an error and not an empty
    // text.
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE, 3, text, 0), UI_ERR_VALUE);
    EXPECT_EQ(ui_get_menu_item_text(MENU_BAR_HANDLE + 1, 3, text, sizeof text), UI_ERR_NO_MENU_BAR);
}

} // namespace
} // namespace ui
