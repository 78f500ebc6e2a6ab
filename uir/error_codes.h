#pragma once
// The toolkit's error codes: one list for the toolkit and for its resource
// loader, which returns them as the toolkit's own. Their texts are the error
// reporter's (diag/error_texts).

#include <cstdint>

namespace uir {
inline namespace error_codes {

inline constexpr int16_t UI_OK = 0;
inline constexpr int16_t UI_ERR_OPEN = -1;         // the display cannot be started
inline constexpr int16_t UI_ERR_SYSTEM_FONT = -2;  // no system font for the display
inline constexpr int16_t UI_ERR_POPUP_ACTIVE = -3; // refused while a popup is up
inline constexpr int16_t UI_ERR_HANDLE = -4;       // no panel with that handle
inline constexpr int16_t UI_ERR_NOT_OPERABLE = -6; // disabled or hidden control
inline constexpr int16_t UI_ERR_NO_PANEL = -7;     // no panel loaded at all
inline constexpr int16_t UI_ERR_NO_POPUP = -8;     // operation needs a popup
inline constexpr int16_t UI_ERR_NO_MENU_BAR = -9;  // operation needs a menu bar
inline constexpr int16_t UI_ERR_WRONG_TYPE = -10;  // control of another type
inline constexpr int16_t UI_ERR_MENU_ITEM = -11;   // no menu entry with that id
inline constexpr int16_t UI_ERR_NO_MEMORY = -12;   // allocation failed or over the load budget
inline constexpr int16_t UI_ERR_CONTROL = -13;     // control index outside the panel
inline constexpr int16_t UI_ERR_VALUE = -14;       // value invalid or out of range
inline constexpr int16_t UI_ERR_NOT_UIR = -15;     // not a resource file (wrong magic words)
inline constexpr int16_t UI_ERR_VERSION = -16;     // file version greater than 7
inline constexpr int16_t UI_ERR_PCX = -17;         // picture header not PCX
inline constexpr int16_t UI_ERR_NO_EVENTS = -18;   // nothing that could give an event
inline constexpr int16_t UI_ERR_FILE_OPEN = -19;   // file cannot be opened
inline constexpr int16_t UI_ERR_FILE_READ = -20;   // short read or failed seek
inline constexpr int16_t UI_ERR_BAD_INDEX = -24;   // index outside the file's directory
inline constexpr int16_t UI_ERR_DIRECTORY = -26;   // FileSelectPopup: no such directory
inline constexpr int16_t UI_ERR_INVALID_OP = -27;  // control has no such value
inline constexpr int16_t UI_ERR_ATTRIBUTE = -28;   // invalid object attribute

} // namespace error_codes
} // namespace uir
