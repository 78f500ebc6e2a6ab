/*
 * Checks which popups an error report shows, which question it ends with, what it returns, and
 * what it does to the caller's break flag. The UI double stands in for the screen: a test queues
 * an answer, calls report_error, then compares the recorded popups, message_buffer and the flag
 * with literal texts. Because the double and message_buffer outlive a single call, each check
 * depends on resetting the double and queuing the answer before the report. The text tables are
 * also walked on their own, to match them with the lists of codes. Reports that end the process
 * run in child processes.
 */
#include "diag/report_error.h"

#include "diag/error_texts.h"

#include "common/error_codes.h"
#include "diag/shared_state.h"
#include "platform/process_exit.h"
#include "platform/serial/com.h"
#include "tests/doubles/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const char* const EXIT_QUESTION = "Unrecoverable error ! Exit programme ?";
const char* const BREAK_QUESTION = "Set communication BREAK flag ?";
const char* const BREAK_IS_SET = "Communication BREAK flag is set !";

// GoogleTest builds a new fixture object for each test, so the flag starts at 0 every time, while
// the shared state and the double are process-wide and have to be reset here.
class ReportError : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        ui_double::reset();
    }

    int16_t comm_break_flag = 0; // the flag the reports set
};

// The struct holds no report kind, because the same number means different things in the two
// tables: -1 is an opening problem for the toolkit and a user break for the serial library. The
// kind comes from the call.
struct CodeText {
    int16_t code;
    const char* text;
};

// Every ordinary toolkit status, answered "No": its text, then the question.
TEST_F(ReportError, EveryOrdinaryToolkitStatusShowsItsTextThenAsksForTheBreakFlag) {
    // The gaps at -1, -2, -12 and -15 are the fatal codes, which ask a different question and have
    // their own test. The texts that end in a line number show -1 because that is the line passed
    // below.
    const CodeText rows[] = {
        {-3, "Can not do it while in Pop-Up window !"},
        {-4, "Invalid object handle !"},
        {-5, "Invalid panel position !"},
        {-6, "Inoperable control can not be activated !"},
        {-7, "Operation requires a panel be loaded !"},
        {-8, "Operation requires a Pop-Up window !"},
        {-9, "Operation requires a menu bar !"},
        {-10, "Control is no of the expected type !"},
        {-11, "Invalid menu item identifier !"},
        {-13, "Invalid control identifier !"},
        {-14, "Value invalid or out-of-range !"},
        {-16, "File format is out-of-date !"},
        {-17, "PCX-image corrupted or conflicts display config.!"},
        {-18, "No user-event possible in this config.!"},
        {-19, "Unable to open file !"},
        {-20, "Error reading file !"},
        {-21, "Error writing file !"},
        {-22, "Error closing file !"},
        {-23, "Invalid format of panel state file !"},
        {-24, "Invalid panel or menu identifier !"},
        {-25, "Error in hardcopy output !"},
        {-26, "Invalid directory in FileSelectPopup() !"},
        {-27, "Operation invalid for selected object !"},
        {-28, "Invalid object attribute !"},
        {-700, "Conflict with Graphics Library !"},
        {-1001, "No such file !"},
        {-1002, "No such file !"},
        {-1003, "No such file !"},
        {-1004, "No such file !"},
        {-1998, "Not enough parameters at line -1"},
        {-1999, "Not enough parameters at line -1"},
        {-2000, "End of file !"},
        {-2001, "Paremeter format error at line -1"},
        {-2002, "File reading error at line -1"},
    };
    for (const CodeText& row : rows) {
        // Popups pile up in the double, so without this reset the second row would be compared
        // with the popups of both rows.
        ui_double::reset();
        ui_double::push_confirm(0);
        EXPECT_EQ(report_error(REPORT_TOOLKIT, row.code, -1, comm_break_flag), 0) << row.code;
        EXPECT_EQ(ui_double::popup_texts(), (Texts{row.text, BREAK_QUESTION})) << row.code;
        EXPECT_STREQ(message_buffer, row.text) << row.code;
        // The flag is not put back between rows: a No must leave it at 0, so a report that set it
        // would fail here.
        EXPECT_EQ(comm_break_flag, 0) << row.code;
    }
}

TEST_F(ReportError, LineTextsTakeTheLineNumberDirectlyAfterTheText) {
    const CodeText rows[] = {{-1998, "Not enough parameters at line 32767"},
                             {-2001, "Paremeter format error at line 32767"},
                             {-2002, "File reading error at line 32767"}};
    for (const CodeText& row : rows) {
        // No answer is queued, since only the text is checked and neither the result nor the flag
        // matters. 32767 is the largest line number an int16_t can hold.
        report_error(REPORT_TOOLKIT, row.code, 32767, comm_break_flag);
        EXPECT_STREQ(message_buffer, row.text);
    }
}

// The fatal statuses, with the exit declined.
TEST_F(ReportError, FatalToolkitStatusDeclinedSetsTheBreakFlagAndSaysSo) {
    const CodeText rows[] = {
        {-1, "Interface Manager opening problem !  Exiting..."},
        {-2, "System font could not be loaded !  Exiting ..."},
        {-12, "Out of memory !  Exiting... "},
        {-15, "Not a UIR-file or file corrupted !  Exiting ..."},
    };
    for (const CodeText& row : rows) {
        ui_double::reset();
        // Every row leaves the flag at 1, so without this line the later rows would pass even if
        // their report never set it.
        comm_break_flag = 0;
        ui_double::push_confirm(0);
        // Declining the exit does not lead to the usual break question. The flag is set without
        // asking, the third popup only announces it, and the result is 1 as if the user had said
        // yes.
        EXPECT_EQ(report_error(REPORT_TOOLKIT, row.code, -1, comm_break_flag), 1) << row.code;
        EXPECT_EQ(ui_double::popup_texts(), (Texts{row.text, EXIT_QUESTION, BREAK_IS_SET}))
            << row.code;
        EXPECT_EQ(comm_break_flag, 1) << row.code;
        EXPECT_STREQ(message_buffer, row.text) << row.code;
    }
}

// A few of the serial library's texts word for word, the port composed into
// those that name it.
TEST_F(ReportError, SerialLibraryCodesShowTheirTextsAndPortTextsNameThePort) {
    // The calls name no port, and the texts then say port 2. The row for code 6 shows that this
    // number is the port and not the code.
    const CodeText rows[] = {
        {-1, "User action caused COM break !"},   {2, "RS-232 port 2 number invalid !"},
        {6, "RS-232 port 2 not found !"},         {99, "RS-232 I/O time-out !"},
        {401, "RS-232 code rellocation error !"},
    };
    for (const CodeText& row : rows) {
        ui_double::reset();
        ui_double::push_confirm(1);
        comm_break_flag = 0;
        EXPECT_EQ(report_error(REPORT_SERIAL_LIBRARY, row.code, -1, comm_break_flag), 1)
            << row.code;
        EXPECT_EQ(ui_double::popup_texts(), (Texts{row.text, BREAK_QUESTION})) << row.code;
        EXPECT_EQ(comm_break_flag, 1) << row.code;
    }
}

// Every row of the table is worded alone and asked about, no code has two
// rows, and every code the serial library reports has one.
TEST_F(ReportError, EverySerialLibraryCodeHasOneTextAndEveryListedCodeIsShown) {
    std::set<int16_t> codes;
    for (const SerialErrorText& row : serial_error_texts()) {
        EXPECT_TRUE(codes.insert(row.code).second) << row.code << " listed twice";
        // The port number and the row's text are joined with no space between them, so a row with
        // a port has to begin with its own space, as in "RS-232 port 2" + " not found !".
        const std::string text =
            row.with_port ? std::string("RS-232 port 2") + row.text : std::string(row.text);
        EXPECT_TRUE(text.ends_with(" !")) << row.code << ": " << text;
        ui_double::reset();
        ui_double::push_confirm(1);
        comm_break_flag = 0;
        EXPECT_EQ(report_error(REPORT_SERIAL_LIBRARY, row.code, -1, comm_break_flag), 1)
            << row.code;
        EXPECT_EQ(ui_double::popup_texts(), (Texts{text, BREAK_QUESTION})) << row.code;
        EXPECT_EQ(comm_break_flag, 1) << row.code;
    }
    // The loop above proves only that listed rows work. This one starts from the library's own
    // constants, so a new constant has to be added here by hand to be covered.
    for (int16_t code : {COM_ERR_PORT_NUMBER, COM_ERR_NOT_OPEN, COM_ERR_NO_PORT, COM_ERR_QUEUE_SIZE,
                         COM_ERR_BAUD, COM_ERR_PARITY, COM_ERR_DATA_BITS, COM_ERR_STOP_BITS,
                         COM_ERR_IRQ, COM_ERR_TIMEOUT, COM_ERR_TIMEOUT_SETTING}) {
        EXPECT_EQ(codes.count(code), 1u) << "the library's code " << code << " has no text";
    }
}

// The toolkit's table and its list of error codes agree both ways: every
// named code has exactly one row, and every row begins and ends at a named
// code.
TEST(ToolkitErrorTexts, EveryNamedCodeHasOneTextAndEveryTextANamedCode) {
    // A set drops duplicates, so a code listed twice makes it smaller than the list it was built
    // from.
    const std::set<int16_t> named(common::UI_ERROR_CODES.begin(), common::UI_ERROR_CODES.end());
    EXPECT_EQ(named.size(), common::UI_ERROR_CODES.size()) << "a code is listed twice";
    for (int16_t code : common::UI_ERROR_CODES) {
        int rows = 0;
        for (const ToolkitErrorText& row : toolkit_error_texts()) {
            // Codes are negative and a row runs downwards, so first is the larger number. A row
            // from -1001 to -1004 would count for -1002, as -1002 <= -1001 and -1002 >= -1004.
            // Swapped ends would match nothing.
            rows += code <= row.first && code >= row.last;
        }
        // Zero rows would mean a code without a text, and two would mean overlapping ranges.
        EXPECT_EQ(rows, 1) << "code " << code;
    }
    for (const ToolkitErrorText& row : toolkit_error_texts()) {
        EXPECT_EQ(named.count(row.first), 1u) << row.text << " begins at an unnamed code";
        EXPECT_EQ(named.count(row.last), 1u) << row.text << " ends at an unnamed code";
    }
}

TEST_F(ReportError, PortTextsNameTheReportedPort) {
    // The port follows the flag as the last argument. The buffer is read after the question was
    // asked, so it must still hold the error text and not the question.
    report_error(REPORT_SERIAL_LIBRARY, 3, -1, comm_break_flag, 14);
    EXPECT_STREQ(message_buffer, "RS-232 port 14 is not open !");
}

TEST_F(ReportError, LineStatusShowsEachSetBitLowestFirstThenTheSummary) {
    struct StatusCase {
        uint16_t word;
        Texts popups;
    };
    // 0x0011 has bits 0 and 4 set, giving two texts before the summary, whose hex has no leading
    // zeros. 0x0000 gives no bit texts but still the summary and the question. 0xffff gives 16
    // texts, with the unnamed bits 2, 3 and 8 to 11 worded by their number.
    const StatusCase cases[] = {
        {0x0011,
         {"Input queue full - some data lost !", "Parity error detected !", "RS232 status :  0x11",
          BREAK_QUESTION}},
        {0x8000, {"XON send - transfer enabled !", "RS232 status :  0x8000", BREAK_QUESTION}},
        {0x0000, {"RS232 status :  0x0", BREAK_QUESTION}},
        {0xffff,
         {"Input queue full - some data lost !", "Internal input queue error !",
          "Bit 2 set - ???? Unknown error !", "Bit 3 set - ???? Unknown error !",
          "Parity error detected !", "Over-run error detected !", "Framing error detected !",
          "BREAK signal sensed !", "Bit 8 set - ???? Unknown error !",
          "Bit 9 set - ???? Unknown error !", "Bit 10 set - ???? Unknown error !",
          "Bit 11 set - ???? Unknown error !", "XOFF received - waiting for XON !",
          "XON received - transfer enabled !", "XOFF send - transfer disabled !",
          "XON send - transfer enabled !", "RS232 status :  0xffff", BREAK_QUESTION}},
    };
    for (const StatusCase& c : cases) {
        ui_double::reset();
        ui_double::push_confirm(0);
        // The code parameter is signed, so 0x8000 goes in as -32768. The expected summary of
        // 0x8000, not 0xffff8000, shows that the sign must not be widened into the printed word.
        EXPECT_EQ(
            report_error(REPORT_SERIAL_STATUS, static_cast<int16_t>(c.word), -1, comm_break_flag),
            0);
        EXPECT_EQ(ui_double::popup_texts(), c.popups) << std::hex << c.word;
        EXPECT_EQ(ui_double::popups().back().kind, ui_double::PopupKind::confirm);
    }
}

TEST_F(ReportError, UnlistedCodesShowThePreviousTextAgainAndStillAsk) {
    struct Unlisted {
        int16_t kind;
        int16_t code;
    };
    // Most rows sit just outside a listed code: -29 follows -28, and -1000 and -1005 surround
    // -1001 to -1004. The last two pair codes that are listed, -1 and 2, with kinds that match no
    // table.
    const Unlisted cases[] = {{REPORT_TOOLKIT, 0},
                              {REPORT_TOOLKIT, -29},
                              {REPORT_TOOLKIT, -1000},
                              {REPORT_TOOLKIT, -1005},
                              {REPORT_TOOLKIT, 3},
                              {REPORT_SERIAL_LIBRARY, 0},
                              {REPORT_SERIAL_LIBRARY, 1},
                              {REPORT_SERIAL_LIBRARY, -2},
                              {0, -1},
                              {4, 2}};
    for (const Unlisted& c : cases) {
        ui_double::reset();
        // This plants a known text. Bit 5 shows its own message first, but the summary comes last
        // and is what stays in message_buffer, which the reset of the double on the next line does
        // not touch.
        report_error(REPORT_SERIAL_STATUS, 0x20, -1, comm_break_flag);
        ui_double::reset();
        ui_double::push_confirm(0);
        EXPECT_EQ(report_error(c.kind, c.code, -1, comm_break_flag), 0) << c.kind << " " << c.code;
        EXPECT_EQ(ui_double::popup_texts(), (Texts{"RS232 status :  0x20", BREAK_QUESTION}))
            << c.kind << " " << c.code;
    }
}

TEST_F(ReportError, BreakFlagIsOnlyEverSetAndNoLeavesItAsItWas) {
    struct FlagCase {
        int16_t before;
        int16_t answer;
        int16_t result;
        int16_t after;
    };
    // The last row separates the result from the flag: with the flag already 1 and the answer No,
    // the report returns 0 while the flag stays 1.
    const FlagCase cases[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 0, 1}};
    for (const FlagCase& c : cases) {
        ui_double::reset();
        comm_break_flag = c.before;
        ui_double::push_confirm(c.answer);
        EXPECT_EQ(report_error(REPORT_TOOLKIT, -19, -1, comm_break_flag), c.result);
        EXPECT_EQ(comm_break_flag, c.after) << "before " << c.before << " answer " << c.answer;
    }
}

TEST_F(ReportError, FailingQuestionPopupCountsAsYesAndItsStatusIsReturned) {
    // The message popup is given a failing status as well, to show that the question is still
    // asked after it.
    ui_double::set_message_status(-1);
    ui_double::push_confirm(-1);
    EXPECT_EQ(report_error(REPORT_SERIAL_LIBRARY, 99, -1, comm_break_flag), -1);
    EXPECT_EQ(comm_break_flag, 1);
    EXPECT_EQ(ui_double::popup_texts(), (Texts{"RS-232 I/O time-out !", BREAK_QUESTION}));
}

// The status a parent sees of a process that ends with -1: its low 8 bits
// on POSIX systems, all 32 on Windows.
#ifdef _WIN32
constexpr int EXIT_STATUS_MINUS_ONE = -1;
#else
constexpr int EXIT_STATUS_MINUS_ONE = 255;
#endif

// Writes to stderr because that is the stream a death test matches. It shows the full -1 given to
// the hooks, which a POSIX exit status of 255 no longer does.
void announce_exit(int status) {
    std::fprintf(stderr, "exit hooks ran with %d\n", status);
}

// A yes, any other non-zero answer, and a popup that cannot be shown all end
// the process with -1, through the registered exit hooks.
TEST(ReportErrorDeathTest, FatalStatusWithAnyNonZeroAnswerEndsTheProcessWithMinusOne) {
    const int16_t answers[] = {1, 2, -1};
    const int16_t codes[] = {-1, -2, -12, -15};
    for (const int16_t code : codes) {
        for (const int16_t answer : answers) {
            // The block runs in a child process, so the hook and the resets do not reach this one.
            // If the report returned, the child would end with 0 and fail the status check.
            EXPECT_EXIT(
                {
                    reset_shared_state();
                    ui_double::reset();
                    ui_double::push_confirm(answer);
                    platform_at_exit(announce_exit);
                    int16_t comm_break_flag = 0;
                    report_error(REPORT_TOOLKIT, code, -1, comm_break_flag);
                    std::fprintf(stderr, "returned\n");
                    std::exit(0);
                },
                ::testing::ExitedWithCode(EXIT_STATUS_MINUS_ONE), "exit hooks ran with -1")
                << "code " << code << " answer " << answer;
        }
    }
}

} // namespace
