// The port chooser's place in the program: the message for a port that
// cannot be opened, start-up on our menu bar with such a port, and the
// chooser's entry, which only our menu bar has.

#include <sys/stat.h>

#include <cstdlib>

#include "app/port_switch.h"
#include "platform/serial/port_device.h"
#include "tests/app/app_fixture.h"

namespace {

// Compares whole failure messages with fixed strings, then runs the program against a port that
// refuses to open, and against menu bars with and without the chooser entry. The message test
// passes hand-made device facts to port_failure_text, so it needs no device. The program tests
// script the user's answers in ui_double, call start() or run_event_pass(), and read back the
// popups, the chooser calls and the bytes sent. Answers and events are queued before the call that
// consumes them. RefusedAtStart also changes the environment and the port path, which outlast a
// test, and so undoes both.
struct FailureCase {
    const char* name;
    ComOpenFailure why;
    SerialDeviceEntry facts;
    const char* text;
};

// Fills in what a message can quote and leaves `may_open` and `holders` as a new entry has them.
// The mode carries the file type as well as the permissions, because the text prints both: S_IFCHR
// | 0660 reads crw-rw----.
SerialDeviceEntry device_of(const char* group, mode_t mode, const char* refusal) {
    SerialDeviceEntry e;
    e.path = "/dev/ttyUSB0";
    e.group = group;
    e.mode = mode;
    e.refusal = refusal;
    return e;
}

TEST(PortFailureText, NamesTheDeviceTheReasonAndWhatToDo) {
    // The refusal is empty here, so the "Device or resource busy" expected below has to come from
    // the failure kind and not from this entry.
    SerialDeviceEntry held = device_of("dialout", S_IFCHR | 0660, "");
    held.may_open = true;
    held.holders = {{4711, "minicom"}};
    SerialDeviceEntry held_twice = held;
    // A holder without a program name is listed by its number alone, and a second holder turns
    // "that program" into "those programs".
    held_twice.holders.push_back({4800, ""});
    // Copied from the entry with one holder and then emptied: the port is busy, but nobody can be
    // named.
    SerialDeviceEntry held_unseen = held;
    held_unseen.holders.clear();
    // The group decides the advice for a refused permission: dialout and uucp give the usermod
    // command with that group's name, while root gets the advice to ask for access.
    const FailureCase cases[] = {
        {"PermissionInDialout", ComOpenFailure::permission,
         device_of("dialout", S_IFCHR | 0660, "Permission denied"),
         "The serial port cannot be opened:\n/dev/ttyUSB0\nPermission denied.\n"
         "It belongs to group dialout, mode crw-rw----.\n"
         "Join the group (sudo usermod -aG dialout $USER),\nthen log in again."},
        {"PermissionInUucp", ComOpenFailure::permission,
         device_of("uucp", S_IFCHR | 0660, "Permission denied"),
         "The serial port cannot be opened:\n/dev/ttyUSB0\nPermission denied.\n"
         "It belongs to group uucp, mode crw-rw----.\n"
         "Join the group (sudo usermod -aG uucp $USER),\nthen log in again."},
        {"PermissionInAnotherGroup", ComOpenFailure::permission,
         device_of("root", S_IFCHR | 0600, "Permission denied"),
         "The serial port cannot be opened:\n/dev/ttyUSB0\nPermission denied.\n"
         "It belongs to group root, mode crw-------.\n"
         "Ask whoever looks after this computer for access to it."},
        {"HeldByOneProgram", ComOpenFailure::held, held,
         "The serial port cannot be opened:\n/dev/ttyUSB0\nDevice or resource busy.\n"
         "It is held by 4711 (minicom):\nclose that program, or choose another port."},
        {"HeldByTwo", ComOpenFailure::held, held_twice,
         "The serial port cannot be opened:\n/dev/ttyUSB0\nDevice or resource busy.\n"
         "It is held by 4711 (minicom), 4800:\nclose those programs, or choose another port."},
        {"HeldByNoneTheSystemNames", ComOpenFailure::held, held_unseen,
         "The serial port cannot be opened:\n/dev/ttyUSB0\nDevice or resource busy.\n"
         "Another program holds it: close that program,\nor choose another port."},
        {"Missing", ComOpenFailure::missing, device_of("", 0, "No such file or directory"),
         "The serial port cannot be opened:\n/dev/ttyUSB0\nNo such file or directory.\n"
         "Plug the adapter in, or choose another port."},
        {"NotATerminal", ComOpenFailure::not_terminal, device_of("root", S_IFREG | 0644, ""),
         "The serial port cannot be opened:\n/dev/ttyUSB0\nnot a serial device.\n"
         "Choose another port."},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the row's name is added to tell which
    // message differs.
    for (const FailureCase& c : cases) {
        EXPECT_EQ(port_failure_text("/dev/ttyUSB0", c.why, c.facts), c.text) << c.name;
    }
}

// The program with a port the system refuses, and a device folder of its own.
class RefusedAtStart : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The process number keeps test programs running at the same time out of each other's
        // folders.
        dev_dir = ::testing::TempDir() + "refused-dev." + std::to_string(::getpid());
        // A failure here leaves SetUp at once and the test body is not run, but TearDown still is.
        ASSERT_EQ(
            std::system(("mkdir -p " + dev_dir + " && touch " + dev_dir + "/ttyUSB0").c_str()), 0);
        setenv("DRAVIK_DEV_DIR", dev_dir.c_str(), 1);
        com_set_device_path(SCOPE_PORT, dev_dir + "/ttyUSB0");
        // The opener gives its reason through com_note_open_failure before it returns the error,
        // and leaves the device pointer unset. It counts through the captured `this`, so it may be
        // called only while the fixture lives.
        com_set_device_opener([this](int16_t, const std::string&, std::unique_ptr<PortDevice>&) {
            ++opens;
            com_note_open_failure(ComOpenFailure::permission);
            return COM_ERR_NO_PORT;
        });
    }
    // Undoes the fixture's own changes before the base class takes down the rest, the reverse of
    // the order in SetUp.
    void TearDown() override {
        unsetenv("DRAVIK_DEV_DIR");
        com_set_device_path(SCOPE_PORT, "");
        std::system(("rm -rf " + dev_dir).c_str());
        AppTest::TearDown();
    }
    std::string dev_dir;
    // Counts the attempts that reached the opener, which tells a port refused by it from one
    // turned down earlier.
    int opens = 0;
};

TEST_F(RefusedAtStart, OurMenuBarSaysWhyInOneMessageThenOffersTheChooser) {
    // Both answers must be queued before start(), since the chooser is shown and answered inside
    // that call.
    ui_double::push_port_choice(dev_dir + "/ttyACM7"); // not there: refused on the popup
    ui_double::push_port_choice("");                   // then cancelled
    start();

    const auto& popups = ui_double::popups();
    // Two refused ports give only two popups: the second refusal appears inside the chooser, not
    // as a message of its own. The check is an ASSERT because the lines below index both entries.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].kind, ui_double::PopupKind::message);
    // rfind with position 0 matches only at the start of the text. The group, mode and advice that
    // may follow depend on who runs the test, so they are not compared.
    EXPECT_EQ(popups[0].text.rfind("The serial port cannot be opened:\n" + dev_dir +
                                       "/ttyUSB0\nPermission denied.\n",
                                   0),
              0u)
        << popups[0].text;
    EXPECT_EQ(popups[1].kind, ui_double::PopupKind::port_chooser);
    ASSERT_EQ(ui_double::port_chooser_calls().size(), 1u);
    const ui_double::PortChooserCall& call = ui_double::port_chooser_calls()[0];
    EXPECT_EQ(call.current, ""); // nothing is open
    ASSERT_EQ(call.failures.size(), 1u);
    EXPECT_NE(call.failures[0].find("No such file or directory"), std::string::npos);
    EXPECT_EQ(opens, 1); // the missing device was refused without an open
    // No questions about a line that never opened, and nothing sent.
    EXPECT_TRUE(line.written_bytes().empty());
    EXPECT_EQ(state.last_result, 0);
    // Without a line the first pass ends the program at once.
    run_event_pass(state);
    EXPECT_EQ(ui_double::waiting_polls(), 0);
    // Only the last popup is compared, because the two from start-up are still in the list.
    EXPECT_EQ(ui_double::popup_texts().back(), "Serial communication problem! Exiting program!");
    EXPECT_TRUE(state.quit_requested);
}

TEST_F(AppTest, OnlyOurMenuBarOpensTheChooserFromItsEntry) {
    instrument(running_status());
    start();
    ui_set_value(state.panel, CTRL_HOLD, 1);
    ui_double::push_event(MENU_BAR_HANDLE, MENU_CHOOSE_PORT);
    run_event_pass(state);
    ASSERT_EQ(ui_double::port_chooser_calls().size(), 1u);
    // With a line open the chooser is given the path in use, where the refused start above gives
    // it an empty one.
    EXPECT_EQ(ui_double::port_chooser_calls()[0].current, com_device_path(SCOPE_PORT));
    EXPECT_TRUE(sent_since_mark().empty()); // cancelled: the link is as it was

    // A menu bar with only the contract's entries: the identifier does
    // nothing there, and the contract's entries keep their effects.
    ui_double::reset();
    // The reset clears what the first half left in the double, so the panel is set up anew. The
    // entry is taken out before start(), so that start-up already meets the shorter menu bar.
    ui_double::set_up_program_panel();
    ui_double::menu_items().erase(MENU_CHOOSE_PORT);
    instrument(running_status());
    start();
    ui_set_value(state.panel, CTRL_HOLD, 1);
    // The int16_t braces give the list one element type, which the loop needs to deduce it. A pass
    // runs after each event, so the entries act one at a time.
    for (int16_t id :
         {int16_t{MENU_CHOOSE_PORT}, int16_t{MENU_LOAD_WAVEFORM}, int16_t{258}, int16_t{513}}) {
        ui_double::push_event(MENU_BAR_HANDLE, id);
        run_event_pass(state);
    }
    EXPECT_TRUE(ui_double::port_chooser_calls().empty());
    // Comparing the whole list shows that four events gave one popup between them, so the
    // chooser's identifier did not raise a message either.
    EXPECT_EQ(ui_double::popup_texts(),
              std::vector<std::string>{"No signal loading in this program version!"});
}

} // namespace
