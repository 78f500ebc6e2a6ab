// The program's operations on panels and controls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/install.h"
#include "platform/ui/text.h"
#include "platform/ui/toolkit.h"
#include "uir/reader.h"

namespace {

using ui::Toolkit;
using ui::toolkit;
using ui::UiValue;

// Opens the display on first use; once it is open this costs one flag test. An error from open()
// goes back unchanged, and since is_open() is asked afresh each time, a later call can try again.
int16_t open_toolkit(Toolkit& tk) {
    return tk.is_open() ? ui::UI_OK : tk.open();
}

// The panel and control an operation addresses, or the error code.
int16_t resolve(Toolkit& tk, PanelHandle handle, int16_t control, ui::Panel*& panel) {
    // These checks run from the general to the particular, and the first failure decides the code:
    // with no panel installed, even a nonsense handle gives UI_ERR_NO_PANEL, not UI_ERR_HANDLE.
    if (!tk.is_open() || tk.panels().empty()) {
        return ui::UI_ERR_NO_PANEL;
    }
    panel = tk.panels().find(handle);
    if (panel == nullptr) {
        return ui::UI_ERR_HANDLE;
    }
    // Control identifiers are indexes from 0: on a panel with 5 controls, 0 to 4 pass and -1 and 5
    // are refused. Callers index panel->control() with no check of their own, so they must return
    // on a negative result first.
    if (control < 0 || control >= panel->control_count()) {
        return ui::UI_ERR_CONTROL;
    }
    return ui::UI_OK;
}

// Calls the get or set of the addressed control's row (`member`) with
// `value`, or gives the error code.
template <auto member, typename Value>
int16_t call_value_op(PanelHandle handle, int16_t control, Value& value) {
    Toolkit& tk = toolkit();
    ui::Panel* panel = nullptr;
    if (int16_t rc = resolve(tk, handle, control, panel); rc < 0) {
        return rc;
    }
    // `member` is fixed at compile time and picks one function pointer out of the row for this
    // control's type. `Value` is deduced as UiValue for a get and const UiValue for a set, so one
    // body serves both directions.
    const auto op = ui::control_ops(panel->control(control).type).*member;
    if (op == nullptr) {
        return ui::UI_ERR_INVALID_OP;
    }
    return op(tk, *panel, control, value);
}

int16_t get(PanelHandle handle, int16_t control, UiValue& out) {
    return call_value_op<&ui::ControlOps::get_value>(handle, control, out);
}

// The program's change: drawn, never reported as an event.
int16_t set(PanelHandle handle, int16_t control, const UiValue& value) {
    return call_value_op<&ui::ControlOps::set_value>(handle, control, value);
}

// A number-valued control's value.
int16_t get_number(PanelHandle handle, int16_t control, double& number) {
    UiValue v;
    if (int16_t rc = get(handle, control, v); rc < 0) {
        return rc;
    }
    // A text is refused, not converted, and `number` then keeps what the caller had in it.
    if (v.is_text) {
        return ui::UI_ERR_WRONG_TYPE;
    }
    number = v.number;
    return ui::UI_OK;
}

} // namespace

int16_t ui_load_panel(const char* file_name, int16_t index) {
    Toolkit& tk = toolkit();
    if (int16_t rc = open_toolkit(tk); rc < 0) {
        return rc;
    }
    // Tested only after the toolkit is open, so a call with a null name may open the display and
    // still fail.
    if (file_name == nullptr) {
        return ui::UI_ERR_FILE_OPEN;
    }
    uir::LoadResult r =
        uir::load_resource(file_name, index, uir::ResourceKind::KIND_PANEL, tk.load_context);
    if (r.error < 0) {
        return r.error;
    }
    if (!r.panel) {
        return ui::UI_ERR_NO_MEMORY;
    }
    return tk.install_panel(std::move(*r.panel));
}

int16_t ui_get_resource_version(int16_t* version) {
    // The version is negative until a load has filled it in; a null `version` gets the same error
    // as that state.
    const int v = toolkit().load_context.file_version;
    if (v < 0 || version == nullptr) {
        return ui::UI_ERR_NO_PANEL;
    }
    *version = static_cast<int16_t>(v);
    return ui::UI_OK;
}

int16_t ui_display_panel(PanelHandle panel) {
    Toolkit& tk = toolkit();
    if (!tk.is_open()) {
        return ui::UI_ERR_NO_PANEL;
    }
    int16_t rc = tk.display_panel(panel);
    if (rc < 0) {
        return rc;
    }
    // display_panel() has accepted the handle by now, which is why the result of find() is used
    // without a null test.
    const ui::Panel* p = tk.panels().find(panel);
    rc = ui::check_pictures(*p);
    // Runs even when check_pictures() gave an error: the panel stays displayed and the caller
    // still gets that code. The frame is only drawn here, and is presented when the program next
    // waits or polls.
    tk.repaint();
    return rc;
}

int16_t ui_next_event(int16_t wait, int16_t* source, int16_t* id) {
    int16_t s = -1;
    int16_t i = -1;
    Toolkit& tk = toolkit();
    int16_t rc = 0;
    // A waiting call with no script, current panel or menu bar is refused because it might never
    // return. With wait = 0 the same state goes on to next_event(), and so does a scripted run.
    if (!tk.is_open()) {
        rc = ui::UI_ERR_NO_EVENTS;
    } else if (wait != 0 && tk.script() == nullptr && tk.panels().current() == nullptr &&
               tk.menu_bar == nullptr) {
        // Nothing on the screen could give the event it would wait for.
        rc = ui::UI_ERR_NO_EVENTS;
    } else {
        rc = tk.next_event(wait != 0, s, i);
    }
    // Without an event both results are forced to -1, whatever next_event() left in them.
    if (rc <= 0) {
        s = -1;
        i = -1;
    }
    if (source != nullptr) {
        *source = s;
    }
    if (id != nullptr) {
        *id = i;
    }
    return rc;
}

int16_t ui_get_value(PanelHandle panel, int16_t control, int16_t* value) {
    double n = 0;
    if (int16_t rc = get_number(panel, control, n); rc < 0) {
        return rc;
    }
    // Rounds first, then clamps, then casts: 2.5 gives 2 in the default rounding mode (ties to
    // even), and 40000 gives 32767. A cast of an out-of-range double would be undefined.
    if (value != nullptr) {
        *value = static_cast<int16_t>(std::clamp(std::nearbyint(n), -32768.0, 32767.0));
    }
    return ui::UI_OK;
}

int16_t ui_get_value(PanelHandle panel, int16_t control, double* value) {
    double n = 0;
    if (int16_t rc = get_number(panel, control, n); rc < 0) {
        return rc;
    }
    if (value != nullptr) {
        *value = n;
    }
    return ui::UI_OK;
}

int16_t ui_set_value(PanelHandle panel, int16_t control, double value) {
    return set(panel, control, ui::number_value(value, false));
}

int16_t ui_get_text(PanelHandle panel, int16_t control, char* text, int16_t size) {
    if (text == nullptr || size < 1) {
        return ui::UI_ERR_VALUE;
    }
    UiValue v;
    int16_t rc = get(panel, control, v);
    if (rc < 0) {
        return rc;
    }
    if (!v.is_text) {
        return ui::UI_ERR_WRONG_TYPE;
    }
    // `size` is at least 1 here, so size - 1 cannot wrap when made unsigned. With size 5,
    // "voltage" is cut to "volt" and the NUL goes into text[4].
    size_t n = std::min(v.text.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, v.text.data(), n);
    text[n] = '\0';
    return ui::UI_OK;
}

int16_t ui_set_text(PanelHandle panel, int16_t control, const char* text) {
    // One value for every text set, so that its string keeps its capacity:
    // the program sets readouts on every acquisition, and a text no longer
    // than one set before allocates nothing. The toolkit runs on one thread.
    static UiValue value = ui::text_value("");
    // A null text counts as an empty one. Only the string is replaced; the mark that this is a
    // text stays from text_value().
    value.text.assign(text != nullptr ? text : "");
    return set(panel, control, value);
}

// The public header names the type code without depending on the records.
static_assert(CONTROL_TYPE_TEXT_MESSAGE == uir::CONTROL_TEXT);
// If either number changes alone, the build stops here.
static_assert(CONTROL_TYPE_SWITCH == uir::CONTROL_SWITCH);

int16_t ui_get_control_type(PanelHandle handle, int16_t control, int16_t* type) {
    ui::Panel* panel = nullptr;
    if (int16_t rc = resolve(toolkit(), handle, control, panel); rc < 0) {
        return rc;
    }
    if (type != nullptr) {
        *type = panel->control(control).type;
    }
    return ui::UI_OK;
}

int16_t ui_text_has_glyph(PanelHandle handle, int16_t control, uint8_t c, int16_t* has) {
    Toolkit& tk = toolkit();
    ui::Panel* panel = nullptr;
    if (int16_t rc = resolve(tk, handle, control, panel); rc < 0) {
        return rc;
    }
    // Decided by which body the control holds, not by its type code; get_if gives null for any
    // other body.
    const auto* text = std::get_if<uir::TextBody>(&panel->control(control).body);
    if (text == nullptr) {
        return ui::UI_ERR_WRONG_TYPE;
    }
    if (has != nullptr) {
        *has = ui::font_has_glyph(tk, text->font, c) ? 1 : 0;
    }
    return ui::UI_OK;
}

int16_t ui_get_label(PanelHandle handle, int16_t control, char* text, int16_t size) {
    if (text == nullptr || size < 1) {
        return ui::UI_ERR_VALUE;
    }
    ui::Panel* panel = nullptr;
    if (int16_t rc = resolve(toolkit(), handle, control, panel); rc < 0) {
        return rc;
    }
    // A control without a label has no bytes at all, not even a pointer.
    const std::string_view label = uir::text_of(panel->control(control).label);
    const size_t n = std::min(label.size(), static_cast<size_t>(size - 1));
    // memcpy must not be given a null pointer, even for zero bytes. A missing label thus skips the
    // copy and gives an empty string with UI_OK.
    if (n > 0) {
        std::memcpy(text, label.data(), n);
    }
    text[n] = '\0';
    return ui::UI_OK;
}

int16_t ui_set_control_visible(PanelHandle handle, int16_t control, int16_t visible) {
    Toolkit& tk = toolkit();
    ui::Panel* panel = nullptr;
    if (int16_t rc = resolve(tk, handle, control, panel); rc < 0) {
        return rc;
    }
    uir::Control& c = panel->control(control);
    const bool hidden = visible == 0;
    // Acts only on a real change, so repeating a call damages nothing. The other flag bits are
    // kept, and the screen is only marked for a later repaint.
    if (uir::control_hidden(c) != hidden) {
        c.control_flags = static_cast<uint8_t>(hidden ? c.control_flags | uir::CONTROL_HIDDEN
                                                      : c.control_flags & ~uir::CONTROL_HIDDEN);
        tk.screen().invalidate_control(*panel, control);
    }
    return ui::UI_OK;
}
