#pragma once
// The user-interface toolkit as the program sees it.
//
// Every operation returns a signed 16-bit result; a negative value is one of
// the toolkit's error codes (their texts are in diag/error_texts). The
// program holds only handles and identifiers; the toolkit owns panels,
// controls, plots and cursors.
//
// Two libraries implement this header: dravik_ui (the real toolkit) and
// dravik_ui_double (tests/doubles: records popups, takes scripted answers).

#include <cstdint>

using PanelHandle = int16_t;
using MenuBarHandle = int16_t;

// The one installed menu bar always has this handle.
inline constexpr MenuBarHandle MENU_BAR_HANDLE = 9999;

// Loads entry `index` of that kind from a panel resource file. The menu bar
// replaces the installed one (which is kept when the load fails); a panel
// gets the smallest positive handle not in use.
int16_t ui_load_menu_bar(const char* file_name, int16_t index);
int16_t ui_load_panel(const char* file_name, int16_t index);

// Sets (`checked` != 0) or clears the check mark drawn before the menu bar
// item with identifier `id`. The item is looked up as every lookup by
// identifier is: menus first, then the items of all menus in order, the
// first match; a menu with that identifier hides an equal item (-11 then,
// as for no match). 0, -9 without a menu bar, -11 for no such item.
int16_t ui_set_menu_item_checked(MenuBarHandle bar, int16_t id, int16_t checked);
// The text of the menu bar item with identifier `id`, found as above and cut
// to `size` - 1 characters. 0, -9 without a menu bar, -11 for no such item,
// -14 for no room.
int16_t ui_get_menu_item_text(MenuBarHandle bar, int16_t id, char* text, int16_t size);

// Shows the panel and makes it the current panel.
int16_t ui_display_panel(PanelHandle panel);

// 1 = event, 0 = none, negative = error. A menu entry: source = MENU_BAR_HANDLE,
// id = entry id. A control: source = panel handle, id = control id. Otherwise
// both -1. With wait != 0 it returns only after an event; with wait = 0 it
// returns soon when nothing is pending (it may wait for input up to 10 ms).
int16_t ui_next_event(int16_t wait, int16_t* source, int16_t* id);

// Values: numbers as they are; a ring is set by item index (from 0) and read
// as the selected item's value; an on/off switch is set off by 0, on by any
// other number, and read as its off or on value. A bad index gives -14.
int16_t ui_get_value(PanelHandle panel, int16_t control, int16_t* value);
int16_t ui_get_value(PanelHandle panel, int16_t control, double* value);
int16_t ui_set_value(PanelHandle panel, int16_t control, double value);
// Text-valued controls (entry fields of text, string-valued rings).
int16_t ui_get_text(PanelHandle panel, int16_t control, char* text, int16_t size);
int16_t ui_set_text(PanelHandle panel, int16_t control, const char* text);

// What a control is, for a program that finds optional controls by what
// they are rather than by position alone: its type as the resource file
// numbers it, and its label (empty when it has none; cut to `size` - 1).
inline constexpr int16_t CONTROL_TYPE_SWITCH = 2; // on/off switch
inline constexpr int16_t CONTROL_TYPE_TEXT_MESSAGE = 8;
int16_t ui_get_control_type(PanelHandle panel, int16_t control, int16_t* type);
int16_t ui_get_label(PanelHandle panel, int16_t control, char* text, int16_t size);
// Whether a text message's font draws the Latin-1 character `c` with a
// glyph of its own (not blank, not the stand-in '?'): *has = 1 or 0.
int16_t ui_text_has_glyph(PanelHandle panel, int16_t control, uint8_t c, int16_t* has);

// Shows (`visible` != 0) or hides a control with its label: a hidden control
// is not drawn and takes no input; its value is kept and can still be set.
int16_t ui_set_control_visible(PanelHandle panel, int16_t control, int16_t visible);

// Modal popups. ui_message has one button " OK "; ui_confirm has "Yes"
// (result 1) and "No" (result 0). Negative when no popup can be shown.
int16_t ui_message(const char* text);
int16_t ui_confirm(const char* text);
// ui_confirm with a third button "Save" (result 2), for a question whose
// answer may be to save something first.
int16_t ui_confirm_or_save(const char* text);
// A modal popup with a title bar that shows a long text (lines broken by
// line feeds) in a window the user scrolls, and one button " OK ".
int16_t ui_show_text(const char* title, const char* text);

// The version of the resource file the last panel or menu bar was loaded
// from: 0, or -7 while nothing has been loaded.
int16_t ui_get_resource_version(int16_t* version);

// File selection. `path` receives the chosen absolute path (at least 80
// bytes, NUL included). 0 cancelled, 1 existing file, 2 new name, negative
// error (-26 when `directory` names no existing directory). A typed name in
// a directory that does not exist is refused inside the popup with
// "Directory does not exist !" and the popup stays open for another name.
int16_t FileSelectPopup(const char* directory, const char* file_spec, const char* title,
                        int16_t restrict_directory, int16_t restrict_extension,
                        int16_t third_option, char* path);
// FileSelectPopup for a program whose users type names without their
// extension: a typed name without one gets the plain extension of
// `file_spec` (".sig" for "*.sig") before it is decided. A name with another
// extension is kept as typed (and refused under `restrict_extension`), and so
// is a directory's name.
int16_t ui_file_select_adding_extension(const char* directory, const char* file_spec,
                                        const char* title, int16_t restrict_directory,
                                        int16_t restrict_extension, char* path);

// Sample types of ui_plot_waveform.
inline constexpr int16_t SAMPLE_INT16 = 1;
inline constexpr int16_t SAMPLE_UINT8 = 2;
inline constexpr int16_t SAMPLE_INT32 = 3;
inline constexpr int16_t SAMPLE_REAL64 = 4;

// Draws point i at (initial_x + i * x_increment, sample[i] * y_gain + y_offset).
// Returns a plot identifier >= 1, or -14 for a count below 1.
int16_t ui_plot_waveform(PanelHandle panel, int16_t graph, const void* samples, int16_t count,
                         int16_t sample_type, double y_gain, double y_offset, double initial_x,
                         double x_increment, int16_t plot_style, int16_t point_style,
                         int16_t line_style, int16_t colour);

// Removes that plot, or every plot for -1. An identifier that names no plot
// gives an error and changes nothing.
int16_t ui_delete_plot(PanelHandle panel, int16_t graph, int16_t plot, int16_t redraw_now);

// Cursors are numbered from 1 to the graph's cursor count.
int16_t ui_set_active_cursor(PanelHandle panel, int16_t graph, int16_t cursor);
int16_t ui_get_active_cursor(PanelHandle panel, int16_t graph, int16_t* cursor);
int16_t ui_get_cursor_position(PanelHandle panel, int16_t graph, int16_t cursor, double* x,
                               double* y);
int16_t ui_set_cursor_position(PanelHandle panel, int16_t graph, int16_t cursor, double x,
                               double y);
// Cursor attributes and their values.
inline constexpr int16_t CURSOR_ATTR_MODE = 0;            // CURSOR_FREE or CURSOR_SNAPPED
inline constexpr int16_t CURSOR_ATTR_POINT_STYLE = 1;     // 0 to 11
inline constexpr int16_t CURSOR_ATTR_CROSSHAIR_STYLE = 2; // CROSSHAIR_*
inline constexpr int16_t CURSOR_ATTR_COLOUR = 3;          // a colour value

inline constexpr int16_t CURSOR_FREE = 0;
inline constexpr int16_t CURSOR_SNAPPED = 1; // sits on a plot point

inline constexpr int16_t CROSSHAIR_FULL = 0;
inline constexpr int16_t CROSSHAIR_VERTICAL = 1;
inline constexpr int16_t CROSSHAIR_HORIZONTAL = 2;
inline constexpr int16_t CROSSHAIR_NONE = 3;
inline constexpr int16_t CROSSHAIR_SHORT = 4; // short lines both ways
int16_t ui_set_cursor_attribute(PanelHandle panel, int16_t graph, int16_t cursor, int16_t attribute,
                                int16_t value);

// Called after each move of one of the graph's cursors by the user (mouse or
// keys), before the graph's event, which a drag gives only on release: for
// readouts that follow a cursor while it moves. It may run while the program
// waits for the instrument, so it may only get and set control values and
// texts. nullptr removes it.
using CursorMoveHook = void (*)(void* context);
// Whether a press in the graph's plot area away from every cursor brings the
// active cursor there (on, as a graph starts) or leaves every cursor where it
// is (off): then only a drag from there moves the active cursor, once the
// pointer has gone more than two pixels from the press.
int16_t ui_set_graph_press_moves_cursor(PanelHandle panel, int16_t graph, int16_t on);
int16_t ui_set_cursor_move_hook(PanelHandle panel, int16_t graph, CursorMoveHook hook,
                                void* context);
// Scale numbers the program supplies for axis 0 (x) or 1 (y) of a graph:
// `count` values in graph coordinates, each with its text (at most
// MAX_AXIS_LABEL_TEXT characters), drawn with a tick and a grid line in place
// of the automatic numbers and division lines; a value outside the axis's
// range is left out. A count of 0 returns to the automatic numbers. 0, the
// graph lookup's error, or -14 for another axis, a count outside 0 to
// MAX_AXIS_LABELS or a text too long (nothing changes then).
inline constexpr int16_t MAX_AXIS_LABELS = 64;
inline constexpr int MAX_AXIS_LABEL_TEXT = 15;
int16_t ui_set_axis_labels(PanelHandle panel, int16_t graph, int16_t axis, const double* values,
                           const char* const* texts, int16_t count);
// Moves a graph's body to (left, top) of the panel's client area and gives
// it that size in pixels, laid out again as at loading. 0, the graph
// lookup's error, or -14 for a size below 16 pixels either way.
int16_t ui_set_graph_bounds(PanelHandle panel, int16_t graph, int16_t left, int16_t top,
                            int16_t width, int16_t height);
// The same four as the graph has them now (a file's are scaled to the
// display mode at loading).
int16_t ui_get_graph_bounds(PanelHandle panel, int16_t graph, int16_t* left, int16_t* top,
                            int16_t* width, int16_t* height);
// Hides (hidden != 0) or shows a control: a hidden one is neither drawn
// nor takes input. 0, -4 for no such panel, -13 for no such control.
int16_t ui_set_control_hidden(PanelHandle panel, int16_t control, int16_t hidden);
// How many colours the display shows: 2, 16 or 256; 0 before it is open.
int16_t ui_display_colours();

// Nearest integer, ties to even.
int16_t nearest_int(double value);
// Integral part toward zero, as a real.
double trunc_real(double value);
