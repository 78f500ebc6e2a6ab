#pragma once
// A popup that shows a long text in a window of lines that the user scrolls:
// Up and Down by a line, PgUp and PgDn (or Space) by a page, Home and End to
// either end; a click on the scroll bar pages toward it. Enter, Esc or its
// " OK " button close it. Lines are shown as the text breaks them, cut at
// the popup's width, which fits the screen.
//
// In a scripted run it is acknowledged by itself, as a message is, and the
// transcript gets "text: TITLE".

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/popup.h"

namespace ui {

class TextViewPopup : public PopupPanel {
  public:
    TextViewPopup(const Toolkit& tk, std::string_view title, std::string_view text);
    void paint(const Toolkit& tk, PaintContext& ctx) const override;
    bool on_input(Toolkit& tk, const input::InputEvent& event) override;
    bool needs_answer() const override { return false; }
    bool accepts_answer(std::string_view) const override { return false; }
    bool on_answer(Toolkit&, std::string_view, std::string_view, std::string& error) override {
        error = "a text popup needs no answer";
        return true;
    }

    int top_line() const { return top_; } // the first line shown, from 0
    int shown_lines() const { return shown_; }
    int line_count() const { return static_cast<int>(lines_.size()); }
    Rect scroll_bar() const { return bar_; }

  private:
    void scroll_to(int line);
    int thumb_top() const;

    std::vector<std::string> lines_;
    int shown_ = 0; // lines the window holds
    int top_ = 0;
    Rect bar_; // the scroll bar beside the lines
};

} // namespace ui
