#pragma once
// Modal popups: panels the toolkit builds itself, drawn with the colour
// scheme's popup words (12 to 42), run by run_modal(). The message popup
// has one button " OK "; the confirm popup "Yes" and "No".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/toolkit.h"

namespace ui {

// The scheme words a popup takes its colours from (byte offsets / 2).
enum PopupColour : int {
    POPUP_TITLE_TEXT = 6,    // offset 12
    POPUP_TITLE_BAR = 7,     // offset 14
    POPUP_FRAME = 8,         // offset 16
    POPUP_BACKGROUND = 9,    // offset 18
    POPUP_BODY = 10,         // offset 20
    POPUP_BODY_TEXT = 11,    // offset 22
    POPUP_LABEL = 12,        // offset 24
    POPUP_BODY_BACK = 13,    // offset 26
    POPUP_BUTTON_LABEL = 14, // offset 28
    POPUP_BUTTON = 15,       // offset 30
};
int popup_colour(const Toolkit& tk, PopupColour word);

// A push button of a popup.
struct PopupButton {
    std::string label;
    Rect rect; // on the screen
};

// The common part of the toolkit's popups: a centred panel with an optional
// title bar, lines of text and a row of buttons, one of which has the focus.
class PopupPanel : public ModalPopup {
  public:
    Rect bounds() const override { return rect_; }
    const std::vector<PopupButton>& buttons() const { return buttons_; }

  protected:
    // Lays the popup out: `body_w` x `body_h` pixels of content between the
    // title bar and the button row.
    void layout(const Toolkit& tk, std::string_view title, int body_w, int body_h,
                const std::vector<std::string>& buttons);
    void paint_frame(const Toolkit& tk, PaintContext& ctx) const;
    void paint_buttons(const Toolkit& tk, PaintContext& ctx) const;
    // The button under (x, y), -1 none.
    int button_at(int x, int y) const;
    // Mouse on the buttons: true with `clicked` set when a button was
    // pressed and released inside it.
    bool button_mouse(const input::InputEvent& ev, int& clicked);

    Rect rect_;
    Rect body_; // the content area
    std::string title_;
    std::vector<PopupButton> buttons_;
    int focus_ = 0;    // the button with the focus
    int pressed_ = -1; // the button held down by the mouse
};

// Splits a popup text into its lines (line feeds).
std::vector<std::string> popup_lines(std::string_view text);

// A popup without a title that shows lines of text centred above its
// buttons.
class TextPopup : public PopupPanel {
  public:
    void paint(const Toolkit& tk, PaintContext& ctx) const override;

  protected:
    TextPopup(const Toolkit& tk, std::string_view text, const std::vector<std::string>& buttons);

  private:
    std::vector<std::string> lines_;
};

class MessagePopup : public TextPopup {
  public:
    MessagePopup(const Toolkit& tk, std::string_view text);
    bool on_input(Toolkit& tk, const input::InputEvent& event) override;
    bool needs_answer() const override { return false; }
    bool accepts_answer(std::string_view) const override { return false; }
    bool on_answer(Toolkit&, std::string_view, std::string_view, std::string& error) override {
        error = "a message needs no answer";
        return true;
    }
};

// "Yes" (1) and "No" (0), and with `offers_save` a third button "Save" (2,
// key S, script answer "save").
class ConfirmPopup : public TextPopup {
  public:
    ConfirmPopup(const Toolkit& tk, std::string_view text, bool offers_save = false);
    bool on_input(Toolkit& tk, const input::InputEvent& event) override;
    bool accepts_answer(std::string_view verb) const override {
        return verb == "yes" || verb == "no" || (offers_save_ && verb == "save");
    }
    bool on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                   std::string& error) override;
    int16_t result() const { return result_; }

  private:
    int16_t result_ = 0;
    bool offers_save_ = false;
};

} // namespace ui
