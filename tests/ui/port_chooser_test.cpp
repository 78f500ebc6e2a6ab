// The port chooser popup on the real toolkit: keys and clicks pick a line
// into the device field, a confirmed device goes to the program's attempt,
// and a refused one keeps the popup open with the reason.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/port_chooser.h"
#include "platform/ui/text.h"
#include "platform/ui/toolkit.h"
#include "tests/ui/ui_test_support.h"

namespace ui {
namespace {

class PortChooserTest : public ui_test::ToolkitTest {
  protected:
    // Offers three devices and starts the field with a fourth that is not in the list. The attempt
    // records the device it was given, always sets a reason and accepts only /dev/ttyACM0, so one
    // chooser can be taken through a refusal and a success.
    PortChooser make() {
        return PortChooser(toolkit(),
                           {{"/dev/ttyUSB0", "/dev/ttyUSB0: may open, free"},
                            {"/dev/ttyUSB1", "/dev/ttyUSB1: may open, held by 7 (x)"},
                            {"/dev/ttyACM0", "/dev/ttyACM0: may open, free"}},
                           "/dev/ttyS1", [this](const std::string& device, std::string& why) {
                               tried.push_back(device);
                               why = "refused " + device;
                               return device == "/dev/ttyACM0";
                           });
    }
    // Returns what on_input returns: true once the popup is finished, false while it stays open.
    bool key(PortChooser& p, uint16_t k) {
        input::InputEvent ev;
        ev.kind = input::InputKind::key;
        ev.key = k;
        return p.on_input(toolkit(), ev);
    }
    bool press_line(PortChooser& p, int line) {
        input::InputEvent ev;
        ev.kind = input::InputKind::mouse_down;
        ev.x = p.list_rect().left + 10;
        ev.y = p.list_rect().top + 2 + line * (font_height(toolkit(), 0) + 1) + 2;
        ev.buttons = 1;
        ev.clicks = 1;
        return p.on_input(toolkit(), ev);
    }
    // Shared by the choosers a test makes, so it holds the attempts of all of them in order.
    std::vector<std::string> tried;
};

TEST_F(PortChooserTest, KeysWalkTheListAndARefusalKeepsThePopupOpenWithItsReason) {
    PortChooser p = make();
    EXPECT_EQ(p.device(), "/dev/ttyS1"); // the field starts with the port in use
    key(p, common::KEY_DOWN);
    key(p, common::KEY_DOWN);
    EXPECT_EQ(p.device(), "/dev/ttyUSB1");
    EXPECT_FALSE(key(p, common::KEY_ENTER));
    // Only the confirmed device was tried. Moving through the list changes the field without
    // opening anything.
    EXPECT_EQ(tried, std::vector<std::string>{"/dev/ttyUSB1"});
    EXPECT_EQ(p.why(), "refused /dev/ttyUSB1");
    key(p, common::KEY_PGDN); // a page on: held at the last line
    EXPECT_EQ(p.selected(), 2);
    EXPECT_TRUE(key(p, common::KEY_ENTER));
    EXPECT_EQ(p.result(), 1);
    EXPECT_EQ(p.device(), "/dev/ttyACM0");

    PortChooser typed = make();
    for (int i = 0; i < 2; ++i) {
        key(typed, common::KEY_BACKSPACE); // "/dev/tty"
    }
    for (char c : std::string("ACM0")) {
        key(typed, static_cast<uint8_t>(c));
    }
    EXPECT_TRUE(key(typed, common::KEY_ENTER));
    EXPECT_EQ(tried.back(), "/dev/ttyACM0");

    PortChooser cancelled = make();
    EXPECT_TRUE(key(cancelled, common::KEY_ESC));
    EXPECT_EQ(cancelled.result(), 0);
}

TEST_F(PortChooserTest, AClickTakesALineAndASecondClickOpensIt) {
    PortChooser p = make();
    // The first press just copies the line into the field. Pressing the line that is already
    // chosen confirms it, as Enter would.
    EXPECT_FALSE(press_line(p, 2));
    EXPECT_EQ(p.device(), "/dev/ttyACM0");
    EXPECT_TRUE(tried.empty());
    EXPECT_TRUE(press_line(p, 2));
    EXPECT_EQ(tried, std::vector<std::string>{"/dev/ttyACM0"});
    EXPECT_EQ(p.result(), 1);
}

TEST_F(PortChooserTest, ScriptAnswersTypeTheDeviceAndCancel) {
    PortChooser p = make();
    std::string error;
    // The blanks round the device are removed before the attempt. A refusal is not a script error:
    // the error stays empty, the popup stays open and the reason is kept in why().
    EXPECT_FALSE(p.on_answer(toolkit(), "port", " /dev/ttyUSB0 ", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.why(), "refused /dev/ttyUSB0");
    // A missing device is a script error, which ends the popup with true and a message.
    EXPECT_TRUE(p.on_answer(toolkit(), "port", "", error));
    EXPECT_EQ(error, "port needs a DEVICE");
    error.clear();
    EXPECT_TRUE(p.on_answer(toolkit(), "cancel", "", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.result(), 0);
}

} // namespace
} // namespace ui
