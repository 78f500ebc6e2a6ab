#pragma once
// Test double of the user-interface toolkit (platform/ui/ui.h) and its file
// operations (platform/ui/file_ops.h), library dravik_ui_double.
//
// Popups are recorded in order and answered from scripted queues; file
// operations act on real files and fail on request. Every test starts with
// ui_double::reset(). Calls are counted from the last reset; "the nth call"
// counts from 1.
//
// Extending it: put a new group of recorded operations in its own file here,
// give it a reset function in ui_double_internal.h and call that from reset().

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui_double {

// Everything back to the start: no popups, empty queues, no scripted
// failures, counters 0, files the double still holds open closed.
void reset();

// ---- Popups ----------------------------------------------------------------

enum class PopupKind { message, confirm, confirm_or_save, file_select, port_chooser, text_view };

struct Popup {
    PopupKind kind = PopupKind::message;
    std::string text; // the message or question; the title for a file selection, the chooser or
                      // a text view
    std::string body = {}; // a text view's text
};

// Every popup shown since the reset, in order, failed ones included.
const std::vector<Popup>& popups();
// Only the texts of popups(), in the same order.
std::vector<std::string> popup_texts();

// Answers for ui_confirm and ui_confirm_or_save, used in order: 1 "Yes", 0 "No", 2 "Save", negative
// = the popup cannot be shown. With the queue empty ui_confirm answers the unscripted answer (0
// unless set).
void push_confirm(int16_t answer);
void set_unscripted_confirm(int16_t answer);
std::size_t pending_confirms();

// What ui_message returns (0 unless set; negative = the popup cannot be shown).
void set_message_status(int16_t status);

struct FileSelectCall {
    std::string directory;
    std::string file_spec;
    std::string title;
    int16_t restrict_directory = 0;
    int16_t restrict_extension = 0;
    int16_t third_option = 0;
    bool adds_extension = false; // ui_file_select_adding_extension
};

// Answers for FileSelectPopup, used in order: its result and the path it
// stores (nothing is stored for a result below 1). With the queue empty it
// answers 0 (cancelled).
void push_file_select(int16_t result, const std::string& path);
const std::vector<FileSelectCall>& file_select_calls();

// ---- The port chooser (port_chooser_double.cpp) -----------------------------

struct PortChooserCall {
    std::vector<std::string> devices; // the devices of the lines shown
    std::vector<std::string> texts;   // the lines shown
    std::string current;
    std::vector<std::string> failures; // the reasons shown for refused choices, in order
};

// Picks for ui_choose_port, used in order: each device is tried in turn
// until one is taken; "" cancels. With the queue empty the chooser is
// cancelled. The popup records itself with the title "Serial port".
void push_port_choice(const std::string& device);
const std::vector<PortChooserCall>& port_chooser_calls();

// ---- File operations -------------------------------------------------------

struct FileOpenCall {
    std::string path;
    int16_t access_mode = 0;
    int16_t write_action = 0;
    int16_t type = 0;
};

// The nth file_open (or file_open_new) returns -1 and creates nothing.
void fail_open_at(int n);
// The nth file_write writes nothing and returns `result` (-1 unless given).
void fail_write_at(int n, int16_t result = -1);
// The nth file_write writes all of the caller's bytes but the last `missing`
// and returns the count it wrote.
void short_write_at(int n, int16_t missing);
// The nth file_close closes the file and returns -1.
void fail_close_at(int n);
// The nth file_rename changes nothing and returns -1.
void fail_rename_at(int n);

const std::vector<FileOpenCall>& open_calls();
int write_calls();
int close_calls();
// Files opened and not yet closed.
int open_files();

} // namespace ui_double
