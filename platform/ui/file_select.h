#pragma once
// The file selection popup behind FileSelectPopup: a list of the
// directory's subdirectories (".." to go up) and matching files, a name
// entry, OK and Cancel.
//
// Keys: typing edits the name at the caret (at most 79 characters);
// Left, Right, Home and End move the caret, Backspace and Delete take the
// character before or after it, a click in the name places it; Up and
// Down walk the list and copy the entry under the bar into the name; PgUp
// and PgDn a page; Enter confirms the name (a directory is entered); Tab
// moves the focus between name, OK and Cancel; Esc cancels. Mouse: a click
// on a list line takes it, a second click on the same line confirms it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/file_select_logic.h"
#include "platform/ui/popup.h"

namespace ui {

class FileSelect : public PopupPanel {
  public:
    FileSelect(const Toolkit& tk, std::string directory, std::string_view file_spec,
               std::string_view title, bool restrict_directory, bool restrict_extension);

    void paint(const Toolkit& tk, PaintContext& ctx) const override;
    bool on_input(Toolkit& tk, const input::InputEvent& event) override;
    bool accepts_answer(std::string_view verb) const override {
        return verb == "file" || verb == "cancel";
    }
    bool on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                   std::string& error) override;

    // 0 cancelled, 1 existing file, 2 new name.
    int16_t result() const { return result_; }
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    const DirectoryListing& listing() const { return listing_; }
    const Rect& list_rect() const { return list_; }
    const Rect& entry_rect() const { return entry_; }
    int caret() const { return caret_; }
    // Fills the name entry (the caret at its end).
    void set_name(std::string_view name);

  private:
    // Confirms the name in the entry; true when the popup is done.
    bool confirm(Toolkit& tk);
    void cancel() { result_ = 0; }
    void reload();
    int entry_count() const;
    std::string entry_name(int i) const; // directories end in "/"
    void select(int i);
    void type(uint16_t key);
    // Left, Right, Home, End, Delete on the name: true when `key` is one.
    bool edit_key(uint16_t key);
    // Where the name's first character is drawn in the entry.
    int name_left(const Toolkit& tk) const;

    std::string pattern_;
    std::string extension_; // the restriction, "" none
    bool restrict_directory_ = false;
    DirectoryListing listing_;
    std::string name_;
    int caret_ = 0; // in name_, 0..size
    int selected_ = -1;
    int top_line_ = 0;
    int rows_ = 10;
    int field_ = 0; // focus: 0 name, 1 OK, 2 Cancel
    Rect dir_line_;
    Rect list_;
    Rect entry_;
    bool entered_by_click_ = false; // the last press in the list took its line
    int16_t result_ = 0;
    std::string path_;
};

} // namespace ui
