#pragma once
// The port chooser popup behind ui_choose_port: the device in use, a list of
// the serial devices found, a device field, the reason the last choice
// failed, Open and Cancel.
//
// Keys as in the file popup: the device edits as any text field does; Up and
// Down walk the list and copy the device under the bar into the field; PgUp
// and PgDn a page (Home and End the ends while the list has the focus); Enter
// opens the device in the field; Tab moves the focus from the field to Open,
// Cancel, the list and back; Esc cancels. Mouse: a click on a list line takes
// it, a second click on the same line opens it; a click in the field places
// the caret.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/line_edit.h"
#include "platform/ui/popup.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/ui_ports.h"

namespace ui {

// The longest device path the field takes.
inline constexpr size_t PORT_PATH_MAX = 255;

class PortChooser : public PopupPanel {
  public:
    PortChooser(const Toolkit& tk, std::vector<PortChoice> choices, std::string current,
                PortAttempt attempt);

    void paint(const Toolkit& tk, PaintContext& ctx) const override;
    bool on_input(Toolkit& tk, const input::InputEvent& event) override;
    bool accepts_answer(std::string_view verb) const override {
        return verb == "port" || verb == "cancel";
    }
    bool on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                   std::string& error) override;

    // 0 cancelled, 1 a device was taken (`device()`).
    int16_t result() const { return result_; }
    const std::string& device() const { return device_; }
    const std::string& why() const { return why_; }
    int selected() const { return list_.selected(); }
    const Rect& list_rect() const { return list_.rect(); }
    const Rect& field_rect() const { return device_field_.rect; }

  private:
    // Tries the device in the field; true when the popup is done.
    bool open_device(Toolkit& tk);
    bool on_key(Toolkit& tk, uint16_t key);
    bool on_list_press(Toolkit& tk, const input::InputEvent& event);
    void on_field_press(const Toolkit& tk, const input::InputEvent& event);
    void select(int i);
    void set_focus_field(int field);
    LineEdit field_line();
    LineView field_view() const { return LineView{device_, caret_, anchor_}; }

    std::vector<PortChoice> choices_;
    std::string current_;
    PortAttempt attempt_;
    std::string device_;
    int caret_ = 0;
    int anchor_ = 0;
    std::string why_;
    int field_ = 0; // focus: 0 the device field, 1 Open, 2 Cancel, 3 the list
    Rect current_line_;
    PopupList list_;
    PopupField device_field_;
    Rect why_area_;
    int16_t result_ = 0;
};

} // namespace ui
