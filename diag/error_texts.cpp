/*
 * Holds the message texts for toolkit statuses, serial-library codes and serial status bits as
 * constant tables, and looks them up. Toolkit statuses are matched by range, serial codes by
 * equality, and status bits directly by index. The lookups hand out pointers into the tables and
 * compose nothing: flags in each row tell the caller whether to append a line number, insert a
 * port or treat the error as fatal. Nothing here changes at run time, so no call has to come
 * before another.
 */
#include "diag/error_texts.h"

#include <array>

#include "common/error_codes.h"

namespace {

using namespace common::error_codes;

// These names stand in for bare true and false in the positional rows below. A row that needs LINE
// must spell out ORDINARY or FATAL before it, because fatal comes first in ToolkitErrorText; rows
// without LINE keep the default with_line = false.
constexpr bool FATAL = true;
constexpr bool ORDINARY = false;
constexpr bool LINE = true;

// Kept exactly as users of the original program saw them, typing errors and
// doubled blanks included.
constexpr ToolkitErrorText TOOLKIT_TEXTS[] = {
    {UI_ERR_OPEN, UI_ERR_OPEN, "Interface Manager opening problem !  Exiting...", FATAL},
    {UI_ERR_SYSTEM_FONT, UI_ERR_SYSTEM_FONT, "System font could not be loaded !  Exiting ...",
     FATAL},
    {UI_ERR_POPUP_ACTIVE, UI_ERR_POPUP_ACTIVE, "Can not do it while in Pop-Up window !", ORDINARY},
    {UI_ERR_HANDLE, UI_ERR_HANDLE, "Invalid object handle !", ORDINARY},
    {UI_ERR_PANEL_POSITION, UI_ERR_PANEL_POSITION, "Invalid panel position !", ORDINARY},
    {UI_ERR_NOT_OPERABLE, UI_ERR_NOT_OPERABLE, "Inoperable control can not be activated !",
     ORDINARY},
    {UI_ERR_NO_PANEL, UI_ERR_NO_PANEL, "Operation requires a panel be loaded !", ORDINARY},
    {UI_ERR_NO_POPUP, UI_ERR_NO_POPUP, "Operation requires a Pop-Up window !", ORDINARY},
    {UI_ERR_NO_MENU_BAR, UI_ERR_NO_MENU_BAR, "Operation requires a menu bar !", ORDINARY},
    {UI_ERR_WRONG_TYPE, UI_ERR_WRONG_TYPE, "Control is no of the expected type !", ORDINARY},
    {UI_ERR_MENU_ITEM, UI_ERR_MENU_ITEM, "Invalid menu item identifier !", ORDINARY},
    {UI_ERR_NO_MEMORY, UI_ERR_NO_MEMORY, "Out of memory !  Exiting... ", FATAL},
    {UI_ERR_CONTROL, UI_ERR_CONTROL, "Invalid control identifier !", ORDINARY},
    {UI_ERR_VALUE, UI_ERR_VALUE, "Value invalid or out-of-range !", ORDINARY},
    {UI_ERR_NOT_UIR, UI_ERR_NOT_UIR, "Not a UIR-file or file corrupted !  Exiting ...", FATAL},
    {UI_ERR_VERSION, UI_ERR_VERSION, "File format is out-of-date !", ORDINARY},
    {UI_ERR_PCX, UI_ERR_PCX, "PCX-image corrupted or conflicts display config.!", ORDINARY},
    {UI_ERR_NO_EVENTS, UI_ERR_NO_EVENTS, "No user-event possible in this config.!", ORDINARY},
    {UI_ERR_FILE_OPEN, UI_ERR_FILE_OPEN, "Unable to open file !", ORDINARY},
    {UI_ERR_FILE_READ, UI_ERR_FILE_READ, "Error reading file !", ORDINARY},
    {UI_ERR_FILE_WRITE, UI_ERR_FILE_WRITE, "Error writing file !", ORDINARY},
    {UI_ERR_FILE_CLOSE, UI_ERR_FILE_CLOSE, "Error closing file !", ORDINARY},
    {UI_ERR_PANEL_STATE, UI_ERR_PANEL_STATE, "Invalid format of panel state file !", ORDINARY},
    {UI_ERR_BAD_INDEX, UI_ERR_BAD_INDEX, "Invalid panel or menu identifier !", ORDINARY},
    {UI_ERR_HARDCOPY, UI_ERR_HARDCOPY, "Error in hardcopy output !", ORDINARY},
    {UI_ERR_DIRECTORY, UI_ERR_DIRECTORY, "Invalid directory in FileSelectPopup() !", ORDINARY},
    {UI_ERR_INVALID_OP, UI_ERR_INVALID_OP, "Operation invalid for selected object !", ORDINARY},
    {UI_ERR_ATTRIBUTE, UI_ERR_ATTRIBUTE, "Invalid object attribute !", ORDINARY},
    {UI_ERR_GRAPHICS, UI_ERR_GRAPHICS, "Conflict with Graphics Library !", ORDINARY},
    {UI_ERR_NO_FILE_FIRST, UI_ERR_NO_FILE_LAST, "No such file !", ORDINARY},
    {UI_ERR_PARAMETERS_FIRST, UI_ERR_PARAMETERS_LAST, "Not enough parameters at line ", ORDINARY,
     LINE},
    {UI_ERR_END_OF_FILE, UI_ERR_END_OF_FILE, "End of file !", ORDINARY},
    {UI_ERR_PARAMETER_FORMAT, UI_ERR_PARAMETER_FORMAT, "Paremeter format error at line ", ORDINARY,
     LINE},
    {UI_ERR_LINE_READ, UI_ERR_LINE_READ, "File reading error at line ", ORDINARY, LINE},
};

// Marks rows whose text is the tail of a sentence. Such a text starts with a blank because the
// port number is put directly before it: code 3 on port 2 reads "RS-232 port 2 is not open !".
constexpr bool PORT = true;

// The codes have gaps and are compared for equality, so a row's position carries no meaning. A
// code must stay unique, since the search stops at the first match.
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

// The position is the bit number, so entries must not be reordered or removed: "Parity error
// detected !" is at index 4 and belongs to mask 0x10. Too few initializers would still compile and
// leave null pointers at the end; unknown bits therefore have texts of their own.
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

// The view covers an array with static storage, so it stays valid for the whole run and the caller
// frees nothing. The same holds for the row pointers returned by the find functions.
std::span<const ToolkitErrorText> toolkit_error_texts() {
    return TOOLKIT_TEXTS;
}
std::span<const SerialErrorText> serial_error_texts() {
    return SERIAL_TEXTS;
}

const ToolkitErrorText* find_toolkit_error(int16_t code) {
    for (const ToolkitErrorText& row : TOOLKIT_TEXTS) {
        // Codes are negative, so first is the upper bound and last the lower one. A range from -5
        // to -8 would take -5, -6, -7 and -8; a row with first equal to last takes just that one
        // code. Swapping the bounds of a range would make it match nothing.
        if (code <= row.first && code >= row.last) {
            return &row;
        }
    }
    return nullptr;
}

// A linear scan is enough for this short table. Codes between the rows, such as 0 or 4, give
// nullptr, so the caller must test the result before reading it.
const SerialErrorText* find_serial_error(int16_t code) {
    for (const SerialErrorText& row : SERIAL_TEXTS) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

const char* serial_status_bit_text(int bit) {
    // Out-of-range bits get an empty text, not nullptr, so the result can always be read as a
    // string. Checking for negatives here also keeps the cast below from turning -1 into a huge
    // index.
    if (bit < 0 || bit >= SERIAL_STATUS_BITS) {
        return "";
    }
    return STATUS_BIT_TEXTS[static_cast<std::size_t>(bit)];
}
