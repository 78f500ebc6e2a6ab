#pragma once
// The toolkit's error codes: one list for the toolkit, its resource loader
// (which returns them as the toolkit's own) and its file operations, whose
// users (the data file writer) return them too. Their texts are the error
// reporter's (diag/error_texts).

#include <array>
#include <cstdint>

namespace common {
inline namespace error_codes {

inline constexpr int16_t UI_OK = 0;
inline constexpr int16_t UI_ERR_OPEN = -1;           // the display cannot be started
inline constexpr int16_t UI_ERR_SYSTEM_FONT = -2;    // no system font for the display
inline constexpr int16_t UI_ERR_POPUP_ACTIVE = -3;   // refused while a popup is up
inline constexpr int16_t UI_ERR_HANDLE = -4;         // no panel with that handle
inline constexpr int16_t UI_ERR_PANEL_POSITION = -5; // panel placed off the screen
inline constexpr int16_t UI_ERR_NOT_OPERABLE = -6;   // disabled or hidden control
inline constexpr int16_t UI_ERR_NO_PANEL = -7;       // no panel loaded at all
inline constexpr int16_t UI_ERR_NO_POPUP = -8;       // operation needs a popup
inline constexpr int16_t UI_ERR_NO_MENU_BAR = -9;    // operation needs a menu bar
inline constexpr int16_t UI_ERR_WRONG_TYPE = -10;    // control of another type
inline constexpr int16_t UI_ERR_MENU_ITEM = -11;     // no menu entry with that id
inline constexpr int16_t UI_ERR_NO_MEMORY = -12;     // allocation failed or over the load budget
inline constexpr int16_t UI_ERR_CONTROL = -13;       // control index outside the panel
inline constexpr int16_t UI_ERR_VALUE = -14;         // value invalid or out of range
inline constexpr int16_t UI_ERR_NOT_UIR = -15;       // not a resource file (wrong magic words)
inline constexpr int16_t UI_ERR_VERSION = -16;       // file version greater than 7
inline constexpr int16_t UI_ERR_PCX = -17;           // picture header not PCX
inline constexpr int16_t UI_ERR_NO_EVENTS = -18;     // nothing that could give an event
inline constexpr int16_t UI_ERR_FILE_OPEN = -19;     // file cannot be opened
inline constexpr int16_t UI_ERR_FILE_READ = -20;     // short read or failed seek
inline constexpr int16_t UI_ERR_FILE_WRITE = -21;    // not every byte was written
inline constexpr int16_t UI_ERR_FILE_CLOSE = -22;    // closing (or replacing) the file failed
inline constexpr int16_t UI_ERR_PANEL_STATE = -23;   // panel state file of the wrong format
inline constexpr int16_t UI_ERR_BAD_INDEX = -24;     // index outside the file's directory
inline constexpr int16_t UI_ERR_HARDCOPY = -25;      // printing the screen failed
inline constexpr int16_t UI_ERR_DIRECTORY = -26;     // FileSelectPopup: no such directory
inline constexpr int16_t UI_ERR_INVALID_OP = -27;    // control has no such value
inline constexpr int16_t UI_ERR_ATTRIBUTE = -28;     // invalid object attribute
inline constexpr int16_t UI_ERR_GRAPHICS = -700;     // the graphics layer refused
// Codes that come in a run share one text; the run is named by its ends.
inline constexpr int16_t UI_ERR_NO_FILE_FIRST = -1001; // no such file, -1001 to -1004
inline constexpr int16_t UI_ERR_NO_FILE_LAST = -1004;
inline constexpr int16_t UI_ERR_PARAMETERS_FIRST = -1998; // a line has too few parameters
inline constexpr int16_t UI_ERR_PARAMETERS_LAST = -1999;
inline constexpr int16_t UI_ERR_END_OF_FILE = -2000;      // read past the end
inline constexpr int16_t UI_ERR_PARAMETER_FORMAT = -2001; // a parameter of a line is malformed
inline constexpr int16_t UI_ERR_LINE_READ = -2002;        // a line could not be read

// Every error code above (UI_OK aside), the runs by both ends: what the error
// reporter's table must give a text for and nothing more.
inline constexpr std::array<int16_t, 36> UI_ERROR_CODES = {
    UI_ERR_OPEN,
    UI_ERR_SYSTEM_FONT,
    UI_ERR_POPUP_ACTIVE,
    UI_ERR_HANDLE,
    UI_ERR_PANEL_POSITION,
    UI_ERR_NOT_OPERABLE,
    UI_ERR_NO_PANEL,
    UI_ERR_NO_POPUP,
    UI_ERR_NO_MENU_BAR,
    UI_ERR_WRONG_TYPE,
    UI_ERR_MENU_ITEM,
    UI_ERR_NO_MEMORY,
    UI_ERR_CONTROL,
    UI_ERR_VALUE,
    UI_ERR_NOT_UIR,
    UI_ERR_VERSION,
    UI_ERR_PCX,
    UI_ERR_NO_EVENTS,
    UI_ERR_FILE_OPEN,
    UI_ERR_FILE_READ,
    UI_ERR_FILE_WRITE,
    UI_ERR_FILE_CLOSE,
    UI_ERR_PANEL_STATE,
    UI_ERR_BAD_INDEX,
    UI_ERR_HARDCOPY,
    UI_ERR_DIRECTORY,
    UI_ERR_INVALID_OP,
    UI_ERR_ATTRIBUTE,
    UI_ERR_GRAPHICS,
    UI_ERR_NO_FILE_FIRST,
    UI_ERR_NO_FILE_LAST,
    UI_ERR_PARAMETERS_FIRST,
    UI_ERR_PARAMETERS_LAST,
    UI_ERR_END_OF_FILE,
    UI_ERR_PARAMETER_FORMAT,
    UI_ERR_LINE_READ,
};

} // namespace error_codes
} // namespace common
