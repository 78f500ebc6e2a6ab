#pragma once
// The file selection popup behind FileSelectPopup: a list of the
// directory's subdirectories (".." to go up) and matching files, a name
// entry, OK and Cancel.
//
// Keys: the name (at most 79 characters) edits as any text field does
// (line_edit.h); Up and Down walk the list and copy the entry under the bar
// into the name; PgUp and PgDn a page (Home and End the ends while the list
// has the focus); Enter confirms the name (a directory is entered); Tab
// moves the focus from the name to OK, Cancel, the list and back; Esc
// cancels. Mouse: a click on a list line takes it, a second click on the
// same line confirms it; a click in the name places the caret. The wheel
// scrolls the list three lines a notch; a list longer than its ten rows has a
// scroll bar (drag the thumb, press the track for a page).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/file_select_logic.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/popup.h"
#include "platform/ui/popup_list.h"

namespace ui {

class FileSelect : public PopupPanel {
  public:
    FileSelect(const Toolkit& tk, std::string directory, std::string_view file_spec,
               std::string_view title, bool restrict_directory, bool restrict_extension,
               bool add_extension = false);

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
    const Rect& list_rect() const { return list_.rect(); }
    const PopupList& list() const { return list_; }
    const Rect& entry_rect() const { return entry_.rect; }
    int caret() const { return caret_; }
    // Fills the name entry (the caret at its end).
    void set_name(std::string_view name);
    // Starts with `name` in the entry, all of it selected (typing replaces
    // it), when it matches the file pattern.
    void start_with_name(std::string_view name);

  private:
    // Confirms the name in the entry; true when the popup is done.
    bool confirm(Toolkit& tk);
    // One function per kind of input; a key and a press in the list return
    // whether the popup is done, as on_input does.
    bool on_key(Toolkit& tk, uint16_t key);
    bool on_list_press(Toolkit& tk, const input::InputEvent& event);
    // The wheel over the list and the list's scroll bar; true when taken.
    bool on_list_scroll(Toolkit& tk, const input::InputEvent& event);
    void on_name_press(const Toolkit& tk, const input::InputEvent& event);
    void cancel() { result_ = 0; }
    void reload();
    int entry_count() const;
    std::string entry_name(int i) const; // directories end in "/"
    void select(int i);
    LineEdit name_line();
    LineView name_view() const { return LineView{name_, caret_, anchor_}; }
    void set_field(int field);

    std::string pattern_;
    std::string extension_;       // the restriction, "" none
    std::string added_extension_; // given to a name typed without one, "" none
    bool restrict_directory_ = false;
    DirectoryListing listing_;
    std::string name_;
    int caret_ = 0;
    int anchor_ = 0;
    int field_ = 0; // focus: 0 name, 1 OK, 2 Cancel, 3 the list
    Rect dir_line_;
    PopupList list_;
    PopupField entry_;
    bool entered_by_click_ = false; // the last press in the list took its line
    int16_t result_ = 0;
    std::string path_;
};

} // namespace ui
