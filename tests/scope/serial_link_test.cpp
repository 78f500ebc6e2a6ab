// Serial link set-up: line settings, the quiet line, and reported failures.

#include "platform/process_exit.h"
#include "platform/serial/com.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/serial_link.h"
#include "tests/scope/scope_fixture.h"

namespace {

TEST_F(ScopeLinkTest, SetUpOpensEightNoneOneWithRtsCtsAndLeavesTheLineQuiet) {
    line.arrive(ClockTime{0}, std::vector<uint8_t>(50, 0xAA)); // line noise before the set-up
    EXPECT_EQ(setup_serial_link(link, 19200, 1024), 0);
    EXPECT_TRUE(line.is_open());
    EXPECT_EQ(line.settings().baud, 19200);
    EXPECT_EQ(line.settings().parity, 0);
    EXPECT_EQ(line.settings().data_bits, 8);
    EXPECT_EQ(line.settings().stop_bits, 1);
    EXPECT_TRUE(line.hardware_handshake());
    EXPECT_FALSE(line.xon_xoff());
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(com_input_length(2), 0);
    // 0.25 s then 0.1 s: trunc(0.25 * 18.2065) + 1 = 5 and 2 tick boundaries.
    ASSERT_EQ(delays(), 2u);
    EXPECT_EQ(clock.now(), tick(7));
    // Set-up only listens; it sends the instrument nothing.
    EXPECT_TRUE(line.writes().empty());
}

TEST_F(ScopeLinkTest, SetUpGivesTheCallerTheLibrarysTimeOutOfFiveSeconds) {
    ASSERT_EQ(setup_serial_link(link, 19200, 1024), 0);
    // Taken after the set-up, whose own waits have already moved the clock to tick 7.
    const ClockTime start = clock.now();
    // On an empty queue the read waits out the full time-out and then returns -1; the virtual
    // clock allows an exact comparison.
    EXPECT_EQ(com_read_byte(2), -1);
    EXPECT_EQ(clock.now() - start, std::chrono::seconds(5));
}

TEST_F(ScopeLinkTest, SetUpThatCannotOpenReportsTheLibraryCodeAndStops) {
    // Without the scripted opener the library turns to a real device path, which the variable
    // below points at a name that cannot be opened.
    com_set_device_opener({}); // port 2 is now /dev/ttyS1 or DRAVIK_COM2
    ::setenv("DRAVIK_COM2", "/nonexistent/dravik-port", 1);
    ui_double::push_confirm(0);
    EXPECT_EQ(setup_serial_link(link, 19200, 1024), 6);
    ::unsetenv("DRAVIK_COM2");
    EXPECT_EQ(com_last_error(), 6);
    EXPECT_EQ(popups(), (std::vector<std::string>{"RS-232 port 2 not found !",
                                                  "Set communication BREAK flag ?"}));
    EXPECT_EQ(delays(), 0u) << "no further step runs";
    // The answer no leaves the flag at 0, although the failure was still reported and returned.
    EXPECT_EQ(comm_break_flag, 0);
}

TEST_F(ScopeLinkTest, SetUpWithABadBaudRateReportsCodeFourteen) {
    // Answering yes is what sets the flag to 1 below; the returned code is not affected by it.
    ui_double::push_confirm(1);
    EXPECT_EQ(setup_serial_link(link, 12345, 1024), 14);
    EXPECT_EQ(popups(), (std::vector<std::string>{"Invalid RS-232 Baud rate !",
                                                  "Set communication BREAK flag ?"}));
    EXPECT_EQ(comm_break_flag, 1);
    EXPECT_FALSE(line.is_open());
}

TEST_F(ScopeLinkTest, LineEventsFoundAfterSetUpAreReportedFlushedAndReturned) {
    line.raise_line_events(COM_EVENT_PARITY | COM_EVENT_FRAMING);
    // Bytes that arrive during the report are flushed afterwards.
    line.arrive(tick(7), {1, 2, 3});
    ui_double::push_confirm(0);
    // 0x50 is the parity and framing bits together: set-up returns the event word itself and not a
    // library error code.
    EXPECT_EQ(setup_serial_link(link, 19200, 1024), 0x50);
    // One message for each event comes first, then the whole word, then a single question for the
    // lot.
    EXPECT_EQ(popups(),
              (std::vector<std::string>{"Parity error detected !", "Framing error detected !",
                                        "RS232 status :  0x50", "Set communication BREAK flag ?"}));
    ASSERT_EQ(delays(), 3u) << "0.25 s, 0.1 s, and 0.1 s after the report";
    // Tick 7 ends the normal set-up, and the extra 0.1 s adds two boundaries.
    EXPECT_EQ(clock.now(), tick(9));
    EXPECT_EQ(com_input_length(2), 0) << "the input queue was emptied a second time";
    EXPECT_EQ(com_status(2), 0) << "the word was read and cleared";
}

TEST_F(ScopeLinkTest, PortIsClosedAtExitWithoutAnyCloseByTheProgram) {
    ASSERT_EQ(setup_serial_link(link, 19200, 1024), 0);
    // Runs the exit hooks directly, so the test can still look at the line afterwards. The check
    // must come before TearDown, which closes the ports itself.
    platform_run_exit_hooks(0);
    EXPECT_FALSE(line.is_open());
}

TEST_F(ScopeLinkTest, ALinkClosedAndOpenedOnAnotherPortForgetsTheOldLine) {
    instrument.reply = status_block_bytes(1);
    ASSERT_EQ(open_scope_link(link, 2), 0);
    // Puts 1 in byte 0 of the record, so that the zero expected after reopening proves a reset.
    ASSERT_EQ(read_status(link), 22);
    close_scope_link(link);
    EXPECT_FALSE(line.is_open());

    line.attach(3); // the instrument is now behind port 3
    EXPECT_EQ(open_scope_link(link, 3), 0);
    EXPECT_EQ(link.serial_port, 3);
    // One open for each port: the second link set-up really opened the line again.
    EXPECT_EQ(line.opens(), 2);
    EXPECT_EQ(status_byte(link.scope_status, 0), 0) << "nothing of the old line's status is kept";
    instrument.reply = status_block_bytes(40);
    EXPECT_EQ(read_status(link), 22);
    EXPECT_EQ(status_byte(link.scope_status, 0), 40);
    // Called only to provoke the error code: a flush of a port that had been reopened would not
    // report it as closed.
    com_flush_input(2);
    EXPECT_EQ(com_last_error(), COM_ERR_NOT_OPEN) << "port 2 stays closed";
    EXPECT_TRUE(popups().empty());
}

} // namespace
