/*
 * Shows a long text in a modal popup with a scroll bar, and offers it to programs as ui_show_text.
 * The constructor measures the lines and fixes how many are shown and where the bar lies. From
 * then on scrolling changes only top_, through scroll_to, which keeps it in range. Input becomes
 * scroll_to calls or a true result that closes the popup, and painting starts at line top_. The
 * painted thumb and the clicks beside it share thumb_top, so they agree.
 */
#include "platform/ui/help_popup.h"

#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/text.h"
#include "platform/ui/transcript.h"
#include "platform/ui/ui.h"

namespace ui {
namespace {

constexpr int BAR_WIDTH = 10;
constexpr int BAR_GAP = 6;
constexpr int SCREEN_GAP = 8; // kept free around the popup

} // namespace

TextViewPopup::TextViewPopup(const Toolkit& tk, std::string_view title, std::string_view text)
    : lines_(popup_lines(text)) {
    // At least 1, because the number of lines is found by dividing by it.
    const int h = std::max(1, font_height(tk, 0));
    int widest = 0;
    for (const std::string& l : lines_) {
        widest = std::max(widest, text_width(tk, 0, l));
    }
    const int screen_w = tk.mode().width;
    const int screen_h = tk.mode().height;
    const int count = static_cast<int>(lines_.size());
    // Laid out once with one line to learn what the frame, title and button
    // take, then again with as many lines as the screen holds.
    layout(tk, title, widest + BAR_GAP + BAR_WIDTH, h, {" OK "});
    const int chrome_w = rect_.width() - body_.width();
    const int chrome_h = rect_.height() - body_.height();
    const int body_w = std::min(widest + BAR_GAP + BAR_WIDTH, screen_w - 2 * SCREEN_GAP - chrome_w);
    // With a screen 480 high, 60 taken by the frame and lines of 16, (480 - 16 - 60) / 16 gives 25
    // lines; a text of 10 lines shows 10. The inner max keeps the upper bound from falling below
    // 1, which clamp does not allow.
    shown_ = std::clamp((screen_h - 2 * SCREEN_GAP - chrome_h) / h, 1, std::max(1, count));
    layout(tk, title, body_w, h * shown_, {" OK "});
    bar_ = Rect{body_.right - BAR_WIDTH, body_.top, body_.right, body_.bottom};
}

int TextViewPopup::thumb_top() const {
    // Multiplying first keeps the precision: 100 rows inside the bar, 200 lines and top_ 50 put
    // the thumb 25 rows down.
    return bar_.top + 1 + (bar_.height() - 2) * top_ / std::max(1, line_count());
}

void TextViewPopup::scroll_to(int line) {
    // The last position still fills the window, so End can simply pass line_count(). A text that
    // fits stays at 0.
    top_ = std::clamp(line, 0, std::max(0, line_count() - shown_));
}

void TextViewPopup::paint(const Toolkit& tk, PaintContext& ctx) const {
    paint_frame(tk, ctx);
    const int h = font_height(tk, 0);
    const int text = popup_colour(tk, POPUP_BODY_TEXT);
    const Rect lines{body_.left, body_.top, bar_.left - BAR_GAP, body_.bottom};
    {
        // The block ends the clipping before the bar is drawn, which lies outside the lines'
        // rectangle.
        ClipScope clip(ctx, lines);
        for (int i = 0; i < shown_ && top_ + i < line_count(); ++i) {
            draw_text(ctx, tk, 0, lines.left, lines.top + i * h,
                      lines_[static_cast<size_t>(top_ + i)], text);
        }
    }
    // The scroll bar: its thumb shows which part of the text is in view.
    fill_rect(ctx, bar_, popup_colour(tk, POPUP_BODY_BACK));
    frame_rect(ctx, bar_, popup_colour(tk, POPUP_FRAME));
    const int count = std::max(1, line_count());
    const int span = bar_.height() - 2;
    const int thumb_h = std::max(4, span * std::min(shown_, count) / count);
    const Rect thumb{bar_.left + 1, thumb_top(), bar_.right - 1, thumb_top() + thumb_h};
    fill_rect(ctx, thumb, popup_colour(tk, POPUP_BUTTON));
    frame_rect(ctx, thumb, popup_colour(tk, POPUP_FRAME));
    paint_buttons(tk, ctx);
}

bool TextViewPopup::on_input(Toolkit&, const input::InputEvent& event) {
    using input::InputKind;
    if (event.kind == InputKind::close) {
        return true;
    }
    if (event.kind == InputKind::key) {
        switch (event.key) {
        case common::KEY_ENTER:
        case common::KEY_ESC:
            return true;
        case common::KEY_UP:
            scroll_to(top_ - 1);
            break;
        case common::KEY_DOWN:
            scroll_to(top_ + 1);
            break;
        case common::KEY_PGUP:
            scroll_to(top_ - shown_);
            break;
        case common::KEY_PGDN:
        case common::KEY_SPACE:
            scroll_to(top_ + shown_);
            break;
        case common::KEY_HOME:
            scroll_to(0);
            break;
        case common::KEY_END:
            scroll_to(line_count());
            break;
        default:
            break;
        }
        return false;
    }
    if (event.kind == InputKind::mouse_down && bar_.contains(event.x, event.y)) {
        // A click on the thumb itself pages down, like one below it.
        scroll_to(event.y < thumb_top() ? top_ - shown_ : top_ + shown_);
        return false;
    }
    int clicked = -1;
    return button_mouse(event, clicked);
}

} // namespace ui

int16_t ui_show_text(const char* title, const char* text) {
    ui::Toolkit& tk = ui::toolkit();
    if (const int16_t rc = ui::prepare_popup(tk); rc < 0) {
        return rc;
    }
    const std::string_view t = title != nullptr ? title : "";
    ui::TextViewPopup popup(tk, t, text != nullptr ? text : "");
    // Written before the popup runs, so its line precedes whatever is logged while it is open.
    tk.transcript.line("text", t);
    return ui::run_modal(popup);
}
