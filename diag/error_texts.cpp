/*
 * Finds the message for a toolkit status, a serial error code or a single bit of the line status
 * word in three constant tables. The two kinds of code are looked up by scanning rows from the
 * top, which yields a pointer to the row or null, while a bit number indexes its table directly.
 * Flags in a row tell the caller what to add to the text, a line number or a port, since nothing
 * is composed here. The tables never change, so the returned pointers and spans stay valid for the
 * whole run.
 */
#include "diag/error_texts.h"

#include <array>

namespace {

// Names for the bare booleans in the rows below. FATAL and LINE are both true and only their
// position tells them apart: the fourth value is the fatal flag, the fifth the line flag. A row
// with LINE must therefore spell out ORDINARY first, or it would become fatal.
constexpr bool FATAL = true;
constexpr bool ORDINARY = false;
constexpr bool LINE = true;

// Kept exactly as users of the original program saw them, typing errors and
// doubled blanks included.
constexpr ToolkitErrorText TOOLKIT_TEXTS[] = {
    {-1, -1, "Interface Manager opening problem !  Exiting...", FATAL},
    {-2, -2, "System font could not be loaded !  Exiting ...", FATAL},
    {-3, -3, "Can not do it while in Pop-Up window !", ORDINARY},
    {-4, -4, "Invalid object handle !", ORDINARY},
    {-5, -5, "Invalid panel position !", ORDINARY},
    {-6, -6, "Inoperable control can not be activated !", ORDINARY},
    {-7, -7, "Operation requires a panel be loaded !", ORDINARY},
    {-8, -8, "Operation requires a Pop-Up window !", ORDINARY},
    {-9, -9, "Operation requires a menu bar !", ORDINARY},
    {-10, -10, "Control is no of the expected type !", ORDINARY},
    {-11, -11, "Invalid menu item identifier !", ORDINARY},
    {-12, -12, "Out of memory !  Exiting... ", FATAL},
    {-13, -13, "Invalid control identifier !", ORDINARY},
    {-14, -14, "Value invalid or out-of-range !", ORDINARY},
    {-15, -15, "Not a UIR-file or file corrupted !  Exiting ...", FATAL},
    {-16, -16, "File format is out-of-date !", ORDINARY},
    {-17, -17, "PCX-image corrupted or conflicts display config.!", ORDINARY},
    {-18, -18, "No user-event possible in this config.!", ORDINARY},
    {-19, -19, "Unable to open file !", ORDINARY},
    {-20, -20, "Error reading file !", ORDINARY},
    {-21, -21, "Error writing file !", ORDINARY},
    {-22, -22, "Error closing file !", ORDINARY},
    {-23, -23, "Invalid format of panel state file !", ORDINARY},
    {-24, -24, "Invalid panel or menu identifier !", ORDINARY},
    {-25, -25, "Error in hardcopy output !", ORDINARY},
    {-26, -26, "Invalid directory in FileSelectPopup() !", ORDINARY},
    {-27, -27, "Operation invalid for selected object !", ORDINARY},
    {-28, -28, "Invalid object attribute !", ORDINARY},
    {-700, -700, "Conflict with Graphics Library !", ORDINARY},
    {-1001, -1004, "No such file !", ORDINARY},
    {-1998, -1999, "Not enough parameters at line ", ORDINARY, LINE},
    {-2000, -2000, "End of file !", ORDINARY},
    {-2001, -2001, "Paremeter format error at line ", ORDINARY, LINE},
    {-2002, -2002, "File reading error at line ", ORDINARY, LINE},
};

// Third value of a serial row; rows that omit it keep the default false.
constexpr bool PORT = true;

// Texts marked PORT start with a blank because the port comes directly before them: code 3 on port
// 2 reads "RS-232 port 2 is not open !".
constexpr SerialErrorText SERIAL_TEXTS[] = {
    {-1, "User action caused COM break !"},
    {2, " number invalid !", PORT},
    {3, " is not open !", PORT},
    {6, " not found !", PORT},
    {11, "RS-232 Memory allocation error !"},
    {14, "Invalid RS-232 Baud rate !"},
    {24, "Invalid RS-232 parity mode !"},
    {34, "Illegal RS-232 number of data bits !"},
    {44, "Illegal RS-232 number of stop bits !"},
    {90, "Bad file handle over RS-232 !"},
    {94, "RS-232 byte count out of range !"},
    {97, "Invalid RS-232 IRQ level !"},
    {98, "Default RS-232 port address not defined !"},
    {99, "RS-232 I/O time-out !"},
    {104, "Bad RS-232 time-out setting !"},
    {114, "Bad RS-232 input queue size !"},
    {124, "Bad RS-232 output queue size !"},
    {200, "RS-232 library not linked !"},
    {257, "No RS-232 ACK received after send !"},
    {258, "RS-232 data could not be sent within retry limits !"},
    {259, "RS-232 data not received within retry limits !"},
    {260, "Unexpected End-Of-Transfer over RS-232 !"},
    {261, "Could not read RS-232 packet number !"},
    {262, "Bad RS-232 packet number !"},
    {263, "RS-232 data could not be read !"},
    {264, "RS-232 Checksum could not be read !"},
    {265, "RS-232 Checksum does not match !"},
    {269, "Invalid RS-232 packet size !"},
    {300, "Error opening file over RS-232 !"},
    {301, "Error reading file over RS-232 !"},
    {303, "No RS-232 ACK after EOT !"},
    {305, "RS-232 Start or EOT not received when expected !"},
    {400, "RS-232 Buffer memory allocation error !"},
    {401, "RS-232 code rellocation error !"},
};

// The position is the bit number, so entries must not be reordered or removed; the "Unknown error"
// texts hold the places of bits 2, 3 and 8 to 11. A status word of 0x0050 has bits 4 and 6 set and
// so selects the parity and framing texts. An entry too few would still compile and leave a null
// pointer at the end.
constexpr std::array<const char*, SERIAL_STATUS_BITS> STATUS_BIT_TEXTS = {
    "Input queue full - some data lost !",
    "Internal input queue error !",
    "Bit 2 set - ???? Unknown error !",
    "Bit 3 set - ???? Unknown error !",
    "Parity error detected !",
    "Over-run error detected !",
    "Framing error detected !",
    "BREAK signal sensed !",
    "Bit 8 set - ???? Unknown error !",
    "Bit 9 set - ???? Unknown error !",
    "Bit 10 set - ???? Unknown error !",
    "Bit 11 set - ???? Unknown error !",
    "XOFF received - waiting for XON !",
    "XON received - transfer enabled !",
    "XOFF send - transfer disabled !",
    "XON send - transfer enabled !",
};

} // namespace

// A view of the static table in its written order, without a copy.
std::span<const ToolkitErrorText> toolkit_error_texts() {
    return TOOLKIT_TEXTS;
}
std::span<const SerialErrorText> serial_error_texts() {
    return SERIAL_TEXTS;
}

// Codes are negative, so `first` is the upper end of a range and `last` the lower. For -1003 the
// row -1001 to -1004 matches, as -1003 <= -1001 and -1003 >= -1004. A row with its ends swapped
// would never match. No ranges overlap, so row order does not affect the result. Status 0 has no
// row and gives null.
const ToolkitErrorText* find_toolkit_error(int16_t code) {
    for (const ToolkitErrorText& row : TOOLKIT_TEXTS) {
        if (code <= row.first && code >= row.last) {
            return &row;
        }
    }
    return nullptr;
}

// Matches exact codes only, and no code occurs twice. The numbering has gaps: 0, 1 and 4, for
// example, give null, so the caller must test the pointer before reading the row.
const SerialErrorText* find_serial_error(int16_t code) {
    for (const SerialErrorText& row : SERIAL_TEXTS) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// Unlike the two finders, this gives an empty text instead of null for a bit outside 0 to 15, so
// the result can be used as a string without a test.
const char* serial_status_bit_text(int bit) {
    // Has to come before the cast below, which would turn -1 into a huge index that the array's
    // operator[] is not required to check.
    if (bit < 0 || bit >= SERIAL_STATUS_BITS) {
        return "";
    }
    return STATUS_BIT_TEXTS[static_cast<std::size_t>(bit)];
}
