// Type 1: the text entry field.
#include <algorithm>

#include "platform/ui/draw.h"
#include "platform/ui/entry_format.h"
#include "platform/ui/install.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/text.h"
#include "uir/install_rules.h"

namespace ui {

namespace {

// Keeps a typed text and a stored value side by side and moves data between them. Keys change only
// `edit_text` in the control state and raise `editing`; entry_commit parses that text into
// `current_value`, and show_value formats the value back into text and lowers the flag. A
// program's set goes straight to the value after its checks. Leaving the field commits text that
// parses, while check_entry_fields deals with text that does not, by having the user correct it in
// a modal popup or by resetting the field.
uir::EntryBody* body_of(Panel& panel, int index) {
    return std::get_if<uir::EntryBody>(&panel.control(index).body);
}
const uir::EntryBody* body_of(const Panel& panel, int index) {
    return std::get_if<uir::EntryBody>(&panel.control(index).body);
}

// Discards whatever was being typed. The control must be an entry, since the body is not tested
// here, and a new value must be stored before the call because the text is made from it. Caret and
// anchor both go to the end, so nothing is selected.
void show_value(Panel& panel, int index) {
    ControlState& st = panel.state(index);
    st.edit_text = shown_entry_text(*body_of(panel, index));
    st.caret = static_cast<int>(st.edit_text.size());
    st.anchor = st.caret;
    st.editing = false;
}

bool printable(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the first test; the
    // cast lets them through. Control characters and 0x7F are refused.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
}

// The length limit and the character filter go along with the text, so typing is held to them in
// edit_line.
LineEdit line_of(ControlState& st, const uir::EntryBody& b) {
    return LineEdit{st.edit_text, st.caret, st.anchor, b.max_length, printable};
}

LineView view_of(const ControlState& st) {
    return LineView{st.edit_text, st.caret, st.anchor};
}

void layout(Toolkit& tk, Panel& panel, int index) {
    const uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return;
    }
    ControlState& st = panel.state(index);
    // Two pixels on each side are added for the edge, matching the inset in paint and on_input.
    // Ten characters of 8 pixels give a width of 84.
    int w = b->visible_width * char_width(tk, b->value_font) + 4;
    int h = font_height(tk, b->value_font) + 4;
    st.body_rect.right = st.body_rect.left + w;
    st.body_rect.bottom = st.body_rect.top + h;
}

void reset(Toolkit&, Panel& panel, int index) {
    if (body_of(panel, index) == nullptr) {
        return;
    }
    uir::reset_control(panel.control(index));
    show_value(panel, index);
}

void paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return;
    }
    const ControlState& st = panel.state(index);
    const Rect r = local_body(st);
    fill_rect(ctx, r, colour_index(tk, b->field_colour));
    edge_3d(ctx, r, colour_index(tk, tk.scheme()[1]), colour_index(tk, tk.scheme()[2]), false);
    Rect inner = grow(r, -2);
    ClipScope inside(ctx, inner);
    // The last argument of paint_line is true only if this is the active control of a displayed
    // panel and is also enabled.
    bool focused = panel.record.active_control == index && panel.displayed;
    paint_line(ctx, tk, b->value_font, view_of(st), inner, colour_index(tk, b->text_colour),
               colour_index(tk, b->field_colour),
               focused && uir::control_enabled(panel.control(index)));
}

InputResult on_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& ev) {
    uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return InputResult::ignored;
    }
    ControlState& st = panel.state(index);
    if (ev.kind == input::InputKind::mouse_down) {
        // The caret goes to the character boundary nearest the click.
        const Rect inner = grow(local_body(st), -2);
        st.caret = caret_at(tk, b->value_font, view_of(st), inner.width(), ev.x - inner.left);
        st.anchor = st.caret;
        return InputResult::handled;
    }
    if (ev.kind != input::InputKind::key) {
        return ev.kind == input::InputKind::mouse_up || ev.kind == input::InputKind::mouse_move
                   ? InputResult::handled
                   : InputResult::ignored;
    }
    switch (ev.key) {
    case common::KEY_ESC:
        // Esc undoes unfinished typing by showing the stored value again. With nothing to undo the
        // key is reported as ignored, which leaves it to the caller.
        if (st.editing) {
            show_value(panel, index);
            return InputResult::handled;
        }
        return InputResult::ignored;
    case common::KEY_ENTER:
        // Enter commits even if nothing was typed, so it reports an operation whenever the text
        // parses. Text that does not parse stays in the field.
        return entry_commit(tk, panel, index) ? InputResult::operated : InputResult::handled;
    default:
        break;
    }
    switch (edit_line(line_of(st, *b), ev.key, tk)) {
    case LineEditResult::changed:
        // Only the text has changed at this point; the stored value stays as it was until
        // entry_commit accepts the text. Moves of the caret take the next case and do not count as
        // editing.
        st.editing = true;
        return InputResult::handled;
    case LineEditResult::handled:
        return InputResult::handled;
    case LineEditResult::ignored:
        break;
    }
    return InputResult::ignored;
}

// Reads the last accepted value, so text still being typed is not seen by the program.
int16_t get_value(const Toolkit&, const Panel& panel, int index, UiValue& out) {
    const uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    if (b->data_type == uir::VALUE_STRING) {
        out = text_value(uir::text_of(b->current_value.text));
    } else {
        out = number_value(uir::value_as_double(b->current_value, b->data_type),
                           is_integer_type(b->data_type));
    }
    return UI_OK;
}

// All checks work on a local value, so a refused set leaves both the stored value and the text on
// show untouched. A text for a numeric field, or a number for a string field, is a wrong type and
// is not converted.
int16_t set_value(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    uir::Value value;
    if (b->data_type == uir::VALUE_STRING) {
        if (!v.is_text) {
            return UI_ERR_WRONG_TYPE;
        }
        value.text = uir::make_text(v.text);
    } else {
        if (v.is_text) {
            return UI_ERR_WRONG_TYPE;
        }
        // The range check and the stored value both use this result rather than the number passed
        // in.
        double n = entry_store_number(b->data_type, v.number);
        if (!entry_number_allowed(*b, n)) {
            return UI_ERR_VALUE;
        }
        value = uir::make_value(n, b->data_type);
    }
    // A value can be within range and still be too long once formatted. With a `max_length` of 4,
    // a value formatted as 12.50 has five characters and is refused.
    if (format_entry_text(*b, value).size() > b->max_length) {
        return UI_ERR_VALUE;
    }
    b->current_value = value;
    // The empty mark must be cleared before show_value, which builds the text from the whole body.
    uir::set_entry_empty(*b, false);
    show_value(panel, index);
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

// The user types the text and presses Enter.
int16_t operate(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    ControlState& st = panel.state(index);
    std::string saved = st.edit_text;
    st.edit_text = v.text;
    if (!entry_commit(tk, panel, index)) {
        st.edit_text = saved;
        // entry_commit raises the flag when it fails, so it is lowered here after the old text is
        // put back.
        st.editing = false;
        return UI_ERR_VALUE;
    }
    return UI_OK;
}

} // namespace

// A field that is not being edited counts as valid without parsing. For an edited one the parsed
// value is thrown away: this only asks and commits nothing.
bool entry_text_valid(const Panel& panel, int index) {
    const uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr || !panel.state(index).editing) {
        return true;
    }
    uir::Value v;
    bool empty = false;
    return parse_entry_text(*b, panel.state(index).edit_text, v, empty);
}

void entry_reset_to_default(Toolkit& tk, Panel& panel, int index) {
    reset(tk, panel, index);
    tk.screen().invalidate_control(panel, index);
}

// On failure the text stays and `editing` is raised, so a later check still finds the field
// invalid. On success the caller has to report the operation: on_input does it through its result,
// leave_focus by calling control_operated.
bool entry_commit(Toolkit& tk, Panel& panel, int index) {
    uir::EntryBody* b = body_of(panel, index);
    if (b == nullptr) {
        return false;
    }
    ControlState& st = panel.state(index);
    uir::Value v;
    bool empty = false;
    if (!parse_entry_text(*b, st.edit_text, v, empty)) {
        st.editing = true;
        return false;
    }
    b->current_value = v;
    uir::set_entry_empty(*b, empty);
    show_value(panel, index);
    tk.screen().invalidate_control(panel, index);
    return true;
}

void leave_focus(Toolkit& tk, Panel& panel, int index) {
    if (panel.control(index).type != uir::CONTROL_ENTRY) {
        if (panel.control(index).type == uir::CONTROL_RING) {
            // A ring's list does not outlast the ring's focus.
            panel.state(index).list_open = false;
        }
        return;
    }
    // Valid text is taken when the user leaves the field; invalid text stays
    // for the user to correct (and for the check before a checked event).
    if (panel.state(index).editing && entry_commit(tk, panel, index)) {
        tk.control_operated(panel, index);
    }
}

namespace {

// The user corrects one invalid field: keys go to the field, Enter tries
// the text again (repeating the message while it is still invalid), Esc or
// a click elsewhere gives up and the field returns to its default value.
class FieldCorrection final : public ModalPopup {
  public:
    FieldCorrection(Panel& panel, int index) : panel_(panel), index_(index) {}
    Rect bounds() const override { return grow(panel_.state(index_).body_rect, 3); }
    void paint(const Toolkit&, PaintContext&) const override {} // the panel draws the field
    bool on_input(Toolkit& tk, const input::InputEvent& ev) override {
        if (ev.kind == input::InputKind::mouse_down &&
            !panel_.state(index_).body_rect.contains(ev.x, ev.y)) {
            give_up(tk);
            return true;
        }
        // Esc has to be caught before control_input: the field's own handling would bring back the
        // last stored value, not the default.
        if (ev.kind == input::InputKind::key && ev.key == common::KEY_ESC) {
            give_up(tk);
            return true;
        }
        if (ev.kind == input::InputKind::key && ev.key == common::KEY_ENTER) {
            if (entry_commit(tk, panel_, index_)) {
                return true;
            }
            show_message("Control value is still invalid!");
            return false;
        }
        control_input(tk, panel_, index_, ev);
        tk.screen().invalidate_control(panel_, index_);
        return false;
    }
    // No answer is accepted for this popup; only input events end it.
    bool accepts_answer(std::string_view) const override { return false; }
    bool on_answer(Toolkit&, std::string_view, std::string_view, std::string&) override {
        return true;
    }

  private:
    void give_up(Toolkit& tk) { entry_reset_to_default(tk, panel_, index_); }
    Panel& panel_;
    int index_;
};

} // namespace

// Fields are checked in index order, and each invalid one is dealt with before the next is looked
// at. Disabled fields and indicators are passed over, since the user could not correct them.
void check_entry_fields(Toolkit& tk, Panel& panel) {
    for (int i = 0; i < panel.control_count(); ++i) {
        const uir::Control& c = panel.control(i);
        if (c.type != uir::CONTROL_ENTRY || !uir::control_enabled(c) ||
            uir::input_mode(c) == uir::MODE_INDICATOR) {
            continue;
        }
        if (entry_text_valid(panel, i)) {
            continue;
        }
        // The message comes before the branch, so it is also given when a script is running or
        // there is no backend.
        show_message("Control value is still invalid!");
        if (tk.script() != nullptr || tk.backend() == nullptr) {
            // A script has no way to type into the field: it gives up.
            entry_reset_to_default(tk, panel, i);
            continue;
        }
        set_focus(tk, panel, i);
        FieldCorrection correction(panel, i);
        run_modal(correction);
    }
}

ControlOps entry_ops() {
    // The user's operation is typing a text, which the program's set is not.
    ControlOps ops = settable_ops(layout, reset, paint, on_input, get_value, set_value);
    // Set after settable_ops so that this assignment is the one that stands. Unlike set_value,
    // operate goes through entry_commit and so through the same parsing as typed text.
    ops.operate = operate;
    return ops;
}

} // namespace ui
