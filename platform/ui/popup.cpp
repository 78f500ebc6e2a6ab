/*
 * Builds the message and confirm popups, from measuring their text to returning the answer. The
 * entry points at the end prepare the toolkit, construct a popup, which lays itself out at once,
 * and pass it to run_modal. That loop feeds on_input until it returns true; the confirm popup has
 * stored its result by then. PopupPanel supplies the frame, the buttons and the mouse handling,
 * TextPopup adds centred lines, and the two concrete popups add their keys.
 */
#include "platform/ui/popup.h"

#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/script.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace ui {
namespace {

constexpr int MARGIN = 12;
constexpr int BUTTON_GAP = 16;
constexpr int BUTTON_PAD_X = 10;
constexpr int BUTTON_PAD_Y = 4;

} // namespace

// Here rather than beside set_script: the popup tests are what need it.
void Toolkit::clear_script() {
    script_.reset();
}

// The enumerator's value is the index into the colour scheme, so the enum and the scheme must keep
// the same order.
int popup_colour(const Toolkit& tk, PopupColour word) {
    return colour_index(tk, tk.scheme()[static_cast<size_t>(word)]);
}

// Gives at least one line: an empty text yields one empty line, and a newline at the end yields an
// empty last line, so \"a\\n\" becomes \"a\" and \"\".
std::vector<std::string> popup_lines(std::string_view text) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        const size_t nl = text.find('\n', pos);
        out.emplace_back(text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos));
        if (nl == std::string_view::npos) {
            break;
        }
        pos = nl + 1;
    }
    return out;
}

// Sizes the popup around its widest part and centres it. With 16 pixel text, a 200 by 32 body, no
// title and two 44 pixel buttons on a 640 by 480 screen, the popup is 228 by 96 at (206, 192), the
// body starts at (220, 206) and the buttons at x 268 and 328, y 250.
void PopupPanel::layout(const Toolkit& tk, std::string_view title, int body_w, int body_h,
                        const std::vector<std::string>& buttons) {
    title_ = std::string(title);
    const int text_h = font_height(tk, 0);
    const int title_h = title_.empty() ? 0 : text_h + 4;
    const int button_h = text_h + 2 * BUTTON_PAD_Y;
    int buttons_w = 0;
    std::vector<int> widths;
    for (const std::string& b : buttons) {
        widths.push_back(text_width(tk, 0, b) + 2 * BUTTON_PAD_X);
        buttons_w += widths.back();
    }
    // Buttons of one popup share the width of the widest.
    const int each = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    // Replaces the sum gathered above, since every button now has the widest one's width. Gaps lie
    // only between buttons, and the max keeps the gap count at 0 when there are none.
    buttons_w = each * static_cast<int>(buttons.size()) +
                BUTTON_GAP * std::max(0, static_cast<int>(buttons.size()) - 1);
    const int inner_w = std::max({body_w, buttons_w, text_width(tk, 0, title_)});
    const int screen_w = tk.mode().width;
    const int screen_h = tk.mode().height;
    const int w = std::min(screen_w, inner_w + 2 * MARGIN + 4);
    // The three margins lie above the body, between body and buttons, and below the buttons. The 4
    // is the two pixel border on both sides.
    const int h = std::min(screen_h, title_h + body_h + button_h + 3 * MARGIN + 4);
    const int left = std::max(0, (screen_w - w) / 2);
    const int top = std::max(0, (screen_h - h) / 2);
    rect_ = Rect{left, top, left + w, top + h};
    body_ = Rect{left + 2 + MARGIN, top + 2 + title_h + MARGIN, left + w - 2 - MARGIN,
                 top + 2 + title_h + MARGIN + body_h};
    buttons_.clear();
    int x = left + (w - buttons_w) / 2;
    const int y = body_.bottom + MARGIN;
    for (const std::string& b : buttons) {
        buttons_.push_back({b, Rect{x, y, x + each, y + button_h}});
        x += each + BUTTON_GAP;
    }
    // The first button starts with the focus, so Enter on a fresh confirm popup answers yes.
    focus_ = 0;
    pressed_ = -1;
}

void PopupPanel::paint_frame(const Toolkit& tk, PaintContext& ctx) const {
    fill_rect(ctx, rect_, popup_colour(tk, POPUP_BACKGROUND));
    const int light = colour_index(tk, tk.scheme()[1]);
    const int dark = colour_index(tk, tk.scheme()[2]);
    frame_rect(ctx, rect_, popup_colour(tk, POPUP_FRAME));
    // With the frame line outside it this edge makes up the two pixel border that layout allows
    // for and that the title bar is inset by.
    edge_3d(ctx, grow(rect_, -1), light, dark, true);
    if (!title_.empty()) {
        const int text_h = font_height(tk, 0);
        // The bar's height, text plus 4, must match title_h in layout, or it would run into the
        // margin above the body.
        const Rect bar{rect_.left + 2, rect_.top + 2, rect_.right - 2, rect_.top + 2 + text_h + 4};
        fill_rect(ctx, bar, popup_colour(tk, POPUP_TITLE_BAR));
        const int w = text_width(tk, 0, title_);
        draw_text(ctx, tk, 0, bar.left + (bar.width() - w) / 2, bar.top + 2, title_,
                  popup_colour(tk, POPUP_TITLE_TEXT));
    }
}

void PopupPanel::paint_buttons(const Toolkit& tk, PaintContext& ctx) const {
    const int light = colour_index(tk, tk.scheme()[1]);
    const int dark = colour_index(tk, tk.scheme()[2]);
    const int face = popup_colour(tk, POPUP_BUTTON);
    const int label = popup_colour(tk, POPUP_BUTTON_LABEL);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const PopupButton& b = buttons_[i];
        // A held button has its edge relief reversed and its label moved one pixel right and down,
        // so it looks pushed in.
        const bool down = static_cast<int>(i) == pressed_;
        fill_rect(ctx, b.rect, face);
        edge_3d(ctx, b.rect, light, dark, !down, 2);
        const int w = text_width(tk, 0, b.label);
        const int shift = down ? 1 : 0;
        draw_text(ctx, tk, 0, b.rect.left + (b.rect.width() - w) / 2 + shift,
                  b.rect.top + BUTTON_PAD_Y + shift, b.label, label);
        if (static_cast<int>(i) == focus_) {
            // The focus mark lies inside the button, clear of its two pixel edge.
            dotted_rect(ctx, grow(b.rect, -3), label);
        }
    }
}

// Returns -1 for a point in a gap or outside the buttons; button_mouse stores that as no button
// pressed.
int PopupPanel::button_at(int x, int y) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].rect.contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns true only for a completed click and writes clicked only then. Pressing already moves the
// focus, even if the button is then released elsewhere.
bool PopupPanel::button_mouse(const input::InputEvent& ev, int& clicked) {
    using input::InputKind;
    const int b = button_at(ev.x, ev.y);
    if (ev.kind == InputKind::mouse_down) {
        pressed_ = b;
        if (b >= 0) {
            focus_ = b;
        }
        return false;
    }
    if (ev.kind == InputKind::mouse_up) {
        const int was = pressed_;
        // Cleared whether or not a click follows, so the button is no longer drawn held. A press
        // that began outside the buttons left -1 here, so releasing over one does nothing.
        pressed_ = -1;
        // A button clicks only when released inside it.
        if (was >= 0 && was == b) {
            clicked = b;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

TextPopup::TextPopup(const Toolkit& tk, std::string_view text,
                     const std::vector<std::string>& buttons)
    : lines_(popup_lines(text)) {
    // Text is measured already in the constructor, so the font must be ready before a popup is
    // created.
    int w = 0;
    for (const std::string& l : lines_) {
        w = std::max(w, text_width(tk, 0, l));
    }
    // The empty title makes layout reserve no title bar and paint_frame draw none.
    layout(tk, {}, w, font_height(tk, 0) * static_cast<int>(lines_.size()), buttons);
}

void TextPopup::paint(const Toolkit& tk, PaintContext& ctx) const {
    paint_frame(tk, ctx);
    const int h = font_height(tk, 0);
    const int colour = popup_colour(tk, POPUP_BODY_TEXT);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int w = text_width(tk, 0, lines_[i]);
        // Each line is centred on its own within the body, whose width is at least that of the
        // widest line unless the screen limits it.
        draw_text(ctx, tk, 0, body_.left + (body_.width() - w) / 2,
                  body_.top + static_cast<int>(i) * h, lines_[i], colour);
    }
    paint_buttons(tk, ctx);
}

// ---------------------------------------------------------------------------

MessagePopup::MessagePopup(const Toolkit& tk, std::string_view text)
    : TextPopup(tk, text, {" OK "}) {}

bool MessagePopup::on_input(Toolkit&, const input::InputEvent& event) {
    using input::InputKind;
    if (event.kind == InputKind::key) {
        // True ends run_modal's loop; any other key leaves the message standing.
        return event.key == common::KEY_ENTER || event.key == common::KEY_SPACE ||
               event.key == common::KEY_ESC;
    }
    if (event.kind == InputKind::close) {
        return true;
    }
    int clicked = -1;
    // With a single button it does not matter which index was clicked.
    return button_mouse(event, clicked);
}

// ---------------------------------------------------------------------------

ConfirmPopup::ConfirmPopup(const Toolkit& tk, std::string_view text, bool offers_save)
    : TextPopup(tk, text,
                offers_save ? std::vector<std::string>{"Yes", "No", "Save"}
                            : std::vector<std::string>{"Yes", "No"}),
      offers_save_(offers_save) {}

namespace {

// A confirm popup's answer for each of its buttons, in their order.
constexpr int16_t BUTTON_ANSWERS[] = {1, 0, 2};

} // namespace

// Each path that returns true sets the result first, because the popup closes right after. False
// keeps it open, also after a focus move.
bool ConfirmPopup::on_input(Toolkit&, const input::InputEvent& event) {
    using input::InputKind;
    if (event.kind == InputKind::key) {
        switch (event.key) {
        case 'y':
        case 'Y':
            result_ = 1;
            return true;
        case 'n':
        case 'N':
        case common::KEY_ESC:
            result_ = 0;
            return true;
        case 's':
        case 'S':
            // Without a Save button the key changes nothing and the popup stays open.
            result_ = offers_save_ ? 2 : result_;
            return offers_save_;
        case common::KEY_ENTER:
        case common::KEY_SPACE:
            result_ = BUTTON_ANSWERS[focus_];
            return true;
        case common::KEY_TAB:
        case common::KEY_RIGHT:
            focus_ = (focus_ + 1) % static_cast<int>(buttons_.size());
            return false;
        case common::KEY_SHIFT_TAB:
        case common::KEY_LEFT:
            // Adding the size less one steps back without a negative remainder: from 0 of 3
            // buttons, (0 + 2) % 3 gives 2.
            focus_ = (focus_ + static_cast<int>(buttons_.size()) - 1) %
                     static_cast<int>(buttons_.size());
            return false;
        default:
            return false;
        }
    }
    if (event.kind == InputKind::close) {
        // Closing the window counts as no, the same as Esc.
        result_ = 0;
        return true;
    }
    int clicked = -1;
    if (button_mouse(event, clicked)) {
        result_ = BUTTON_ANSWERS[clicked];
        return true;
    }
    return false;
}

// Turns a script's answer into a key press. A misplaced argument sets the error and returns true
// without touching the result; otherwise the return value is on_input's, so \"save\" gives false
// when the popup has no Save button.
bool ConfirmPopup::on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                             std::string& error) {
    // Trailing spaces and tabs do not count as an argument.
    if (argument.find_first_not_of(" \t") != std::string_view::npos) {
        error = std::string(verb) + " takes nothing after it";
        return true;
    }
    // Through the popup's own input: the key the user would press.
    input::InputEvent ev;
    ev.kind = input::InputKind::key;
    // Every verb other than yes and save is pressed as n.
    ev.key = verb == "yes" ? 'y' : (verb == "save" ? 's' : 'n');
    return on_input(tk, ev);
}

} // namespace ui

int16_t ui_message(const char* text) {
    ui::Toolkit& tk = ui::toolkit();
    // run_modal prepares the toolkit too, but that is too late for the constructor, which measures
    // text.
    if (const int16_t rc = ui::prepare_popup(tk); rc < 0) {
        return rc;
    }
    // A null text is shown as an empty one.
    const std::string_view t = text != nullptr ? text : "";
    ui::MessagePopup popup(tk, t);
    // Written before the popup runs, as a message has no answer to wait for.
    tk.transcript.line("message", t);
    return ui::run_modal(popup);
}

namespace {

// Returns a negative error code or the answer: 1 yes, 0 no, 2 save. Callers must test for a
// negative value before reading it as a yes.
int16_t run_confirm(const char* text, bool offers_save) {
    ui::Toolkit& tk = ui::toolkit();
    if (const int16_t rc = ui::prepare_popup(tk); rc < 0) {
        return rc;
    }
    const std::string_view t = text != nullptr ? text : "";
    ui::ConfirmPopup popup(tk, t, offers_save);
    const int16_t rc = ui::run_modal(popup);
    // On failure there is no answer, so nothing goes into the transcript.
    if (rc < 0) {
        return rc;
    }
    const int16_t answer = popup.result();
    // The text is escaped here because the line is put together by hand, with the answer after it.
    tk.transcript.line("confirm: " + ui::Transcript::escape(t) +
                       (answer == 1 ? " -> yes" : (answer == 2 ? " -> save" : " -> no")));
    return answer;
}

} // namespace

// Without the Save button the answer is 1 or 0, never 2.
int16_t ui_confirm(const char* text) {
    return run_confirm(text, false);
}

int16_t ui_confirm_or_save(const char* text) {
    return run_confirm(text, true);
}
