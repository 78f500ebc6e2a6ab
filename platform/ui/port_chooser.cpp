/*
 * Runs a modal popup in which the user picks or types a serial device and the caller's attempt
 * function tries to open it. Keys, mouse and script answers all end in open_device(), which closes
 * the popup on success and otherwise shows the reason and lets the user try again. Choosing a list
 * line copies its device into the field, and the field's text is what gets tried. Input handlers
 * return true when the popup is done, with result_ already set.
 */
#include "platform/ui/port_chooser.h"

#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace ui {
namespace {

constexpr int LIST_ROWS = 8;
constexpr int WHY_LINES = 7; // the longest reason: the permission text
constexpr int GAP = 6;

// The numbers are the Tab order, and Open and Cancel must stay adjacent and in the order of the
// button labels, since set_focus_field() subtracts FIELD_OPEN to get the button index.
constexpr int FIELD_DEVICE = 0;
constexpr int FIELD_OPEN = 1;
constexpr int FIELD_CANCEL = 2;
constexpr int FIELD_LIST = 3;
constexpr int FIELD_COUNT = 4;

bool path_character(char c) {
    // Refuses blanks, control characters and bytes beyond ASCII, whether char is signed or not.
    return c > 0x20 && c < 0x7F;
}

} // namespace

PortChooser::PortChooser(const Toolkit& tk, std::vector<PortChoice> choices, std::string current,
                         PortAttempt attempt)
    : choices_(std::move(choices)), current_(std::move(current)), attempt_(std::move(attempt)) {
    const int text_h = font_height(tk, 0);
    const int w = std::max(text_width(tk, 0, "0") * 72, 360);
    const int line_h = text_h + 2;
    // The extra 4 pixels are the list's 2 pixel frame above and below: a text height of 12 gives 8
    // * 13 + 4 = 108.
    const int list_h = LIST_ROWS * (text_h + 1) + 4;
    const int field_h = text_h + 6;
    const int why_h = WHY_LINES * (text_h + 1);
    // The height sums the areas placed below, gaps included, so a change to one must be made in
    // both. layout() comes first because they all hang from body_.
    layout(tk, "Serial port", w, line_h + GAP + list_h + GAP + field_h + GAP + why_h,
           {"Open", "Cancel"});
    current_line_ = Rect{body_.left, body_.top, body_.right, body_.top + line_h};
    list_.place(Rect{body_.left, current_line_.bottom + GAP, body_.right,
                     current_line_.bottom + GAP + list_h},
                LIST_ROWS);
    const int label_w = text_width(tk, 0, "Device: ");
    const Rect& list = list_.rect();
    device_field_.rect =
        Rect{body_.left + label_w, list.bottom + GAP, body_.right, list.bottom + GAP + field_h};
    const Rect& field = device_field_.rect;
    why_area_ = Rect{body_.left, field.bottom + GAP, body_.right, field.bottom + GAP + why_h};
    field_line().assign(current_);
    // The device field starts with the focus, so no button is marked.
    focus_ = -1;
}

void PortChooser::select(int i) {
    // With no lines the typed device stays as it is.
    if (!list_.select(i, static_cast<int>(choices_.size()))) {
        return;
    }
    field_line().assign(choices_[static_cast<size_t>(list_.selected())].device);
    // The list keeps the focus so that Home and End go on working there; from a button the focus
    // returns to the field, so a following blank no longer presses that button.
    if (field_ != FIELD_LIST) {
        set_focus_field(FIELD_DEVICE);
    }
}

LineEdit PortChooser::field_line() {
    // Built afresh for each use on the popup's own text, caret and anchor, with the length limit
    // and character filter in one place.
    return LineEdit{device_, caret_, anchor_, PORT_PATH_MAX, path_character};
}

void PortChooser::set_focus_field(int field) {
    field_ = field;
    focus_ = field == FIELD_OPEN || field == FIELD_CANCEL ? field - FIELD_OPEN : -1;
}

bool PortChooser::open_device(Toolkit& tk) {
    const std::string device(trim_blanks(device_));
    if (device.empty()) {
        why_ = "Choose a port from the list or type its device.";
        return false;
    }
    // The attempt waits for the instrument: the popup says so first.
    why_ = "Opening " + device + " ...";
    // The attempt blocks, so the panel is painted now rather than after it, when the message would
    // be out of date.
    tk.screen().invalidate(rect_);
    tk.paint_now();
    std::string why;
    // An unset attempt counts as a failure with an empty reason.
    const bool taken = attempt_ && attempt_(device, why);
    tk.transcript.line("port: " + Transcript::escape(device) + " -> " +
                       (taken ? std::string("opened") : "failed: " + Transcript::escape(why)));
    if (!taken) {
        why_ = why;
        tk.screen().invalidate(rect_);
        return false;
    }
    // Stores the trimmed text, so device() returns exactly what was opened.
    device_ = device;
    result_ = 1;
    return true;
}

bool PortChooser::on_input(Toolkit& tk, const input::InputEvent& event) {
    using input::InputKind;
    if (event.kind == InputKind::close) {
        result_ = 0;
        return true;
    }
    if (event.kind == InputKind::key) {
        return on_key(tk, event.key);
    }
    if (event.kind == InputKind::mouse_down && list_.rect().contains(event.x, event.y)) {
        return on_list_press(tk, event);
    }
    if (event.kind == InputKind::mouse_down && device_field_.rect.contains(event.x, event.y)) {
        on_field_press(tk, event);
        return false;
    }
    int clicked = -1;
    // Gets the events not taken above, including the release that completes a click; 0 is Open,
    // and the other button cancels.
    if (button_mouse(event, clicked)) {
        if (clicked == 0) {
            return open_device(tk);
        }
        result_ = 0;
        return true;
    }
    return false;
}

bool PortChooser::on_key(Toolkit& tk, uint16_t key) {
    const int count = static_cast<int>(choices_.size());
    // List keys work whatever has the focus, but Home and End reach the field's editor unless the
    // list has it.
    if (const int line = list_.line_for_key(key, count, field_ == FIELD_LIST);
        line != PopupList::NOT_A_LIST_KEY) {
        select(line);
        return false;
    }
    switch (key) {
    case common::KEY_ESC:
        result_ = 0;
        return true;
    case common::KEY_TAB:
    case common::KEY_SHIFT_TAB:
        // Adding FIELD_COUNT - 1 steps back without going negative: from the field, (0 + 3) % 4 is
        // the list.
        set_focus_field((field_ + (key == common::KEY_TAB ? 1 : FIELD_COUNT - 1)) % FIELD_COUNT);
        return false;
    case common::KEY_ENTER:
    case common::KEY_SPACE:
        if (field_ == FIELD_CANCEL) {
            result_ = 0;
            return true;
        }
        // Enter opens from the field, the list or Open; a blank does so on Open alone.
        if (key == common::KEY_ENTER || field_ == FIELD_OPEN) {
            return open_device(tk);
        }
        break; // a blank in the field is refused there
    default:
        break;
    }
    // Typing while a button or the list has the focus still edits the device and brings the focus
    // back to it.
    if (edit_line(field_line(), key, tk) != LineEditResult::ignored) {
        set_focus_field(FIELD_DEVICE);
    }
    return false;
}

bool PortChooser::on_list_press(Toolkit& tk, const input::InputEvent& event) {
    const int i = list_.line_at(tk, event.y);
    // Set before select(), which would otherwise hand the focus to the device field.
    set_focus_field(FIELD_LIST);
    if (i >= 0 && i < static_cast<int>(choices_.size())) {
        // Compared before the bar moves. No time limit applies, so one click also opens a line
        // already reached by keys.
        if (i == list_.selected()) {
            return open_device(tk); // the second click on a line opens it
        }
        select(i);
    }
    return false;
}

void PortChooser::on_field_press(const Toolkit& tk, const input::InputEvent& event) {
    caret_ = device_field_.caret_for_press(tk, field_view(), event.x);
    // Caret and anchor together leave nothing selected.
    anchor_ = caret_;
    set_focus_field(FIELD_DEVICE);
}

bool PortChooser::on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                            std::string& error) {
    const std::string_view rest = trim_blanks(argument);
    // accepts_answer() lets through two verbs, so whatever is not "cancel" is handled as "port".
    if (verb == "cancel") {
        if (!rest.empty()) {
            error = "cancel takes nothing after it";
            return true;
        }
        result_ = 0;
        return true;
    }
    if (rest.empty()) {
        error = "port needs a DEVICE";
        return true;
    }
    // Refused before the field is touched: 255 characters pass, 256 do not.
    if (rest.size() > PORT_PATH_MAX) {
        error = "the device is longer than the field takes";
        return true;
    }
    // Typed into the field and opened, as the user would.
    field_line().assign(rest);
    // A failed attempt leaves `error` alone; its reason goes to why_ and the popup stays up.
    return open_device(tk);
}

void PortChooser::paint(const Toolkit& tk, PaintContext& ctx) const {
    paint_frame(tk, ctx);
    const int label = popup_colour(tk, POPUP_LABEL);
    {
        ClipScope line(ctx, current_line_);
        draw_text(ctx, tk, 0, current_line_.left, current_line_.top + 1,
                  "In use: " + (current_.empty() ? std::string("none") : current_), label);
    }
    const int count = static_cast<int>(choices_.size());
    list_.paint(
        tk, ctx, count, [this](int i) { return choices_[static_cast<size_t>(i)].text; },
        field_ == FIELD_LIST);
    if (count == 0) {
        const Rect inside = grow(list_.rect(), -2);
        draw_text(ctx, tk, 0, inside.left + 3, inside.top, "no serial devices found",
                  popup_colour(tk, POPUP_BODY_TEXT));
    }
    device_field_.paint(tk, ctx, body_.left, "Device: ", field_view(), field_ == FIELD_DEVICE);
    {
        // Clipped because the reason comes from the caller and may have more lines than WHY_LINES.
        ClipScope why(ctx, why_area_);
        int y = why_area_.top;
        for (const std::string& l : popup_lines(why_)) {
            draw_text(ctx, tk, 0, why_area_.left, y, l, label);
            y += font_height(tk, 0) + 1;
        }
    }
    paint_buttons(tk, ctx);
}

} // namespace ui

// Returns 1 with `chosen` set, 0 on cancel, or a negative code from preparing or running the
// popup; `chosen` is written only for 1.
int16_t ui_choose_port(const std::vector<PortChoice>& choices, const std::string& current,
                       const PortAttempt& attempt, std::string& chosen) {
    ui::Toolkit& tk = ui::toolkit();
    if (const int16_t rc = ui::prepare_popup(tk); rc < 0) {
        return rc;
    }
    for (const PortChoice& c : choices) {
        // Logged before the popup runs, so the transcript shows what was on offer even if
        // run_modal() fails.
        tk.transcript.line("port list: " + ui::Transcript::escape(c.text));
    }
    ui::PortChooser popup(tk, choices, current, attempt);
    if (const int16_t rc = ui::run_modal(popup); rc < 0) {
        return rc;
    }
    if (popup.result() == 1) {
        chosen = popup.device();
    } else {
        tk.transcript.line("port: cancel");
    }
    return popup.result();
}
