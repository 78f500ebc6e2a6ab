// The loop every modal popup runs in.
#include <algorithm>

#include "platform/termination.h"
#include "platform/ui/script.h"
#include "platform/ui/toolkit.h"

namespace ui {

// Run before a popup is constructed as well as in run_modal, because popup constructors already
// measure text. A negative code is passed on unchanged.
int16_t prepare_popup(Toolkit& tk) {
    if (!tk.is_open()) {
        if (int16_t rc = tk.open(); rc < 0) {
            return rc;
        }
    }
    return tk.ensure_system_font();
}

int16_t run_modal(ModalPopup& popup) {
    Toolkit& tk = toolkit();
    if (int16_t rc = prepare_popup(tk); rc < 0) {
        return rc;
    }
    tk.popups.push_back(&popup);
    tk.screen().invalidate(popup.bounds());
    tk.paint_now();
    // A program asked to end must not be held by a popup: the popup goes
    // as Esc takes it (cancelled, no), taking no script line.
    input::InputEvent escape;
    escape.kind = input::InputKind::key;
    escape.key = common::KEY_ESC;
    if (tk.script() != nullptr && termination_signal() == 0) {
        if (popup.needs_answer()) {
            tk.script()->answer(tk, popup);
        }
    } else {
        for (;;) {
            tk.paint_now();
            input::InputEvent ev;
            if (termination_signal() != 0) {
                ev = escape;
            } else if (tk.backend() == nullptr ||
                       !tk.backend()->next_input(ev, tk.screen().input_wait_ms(50))) {
                continue;
            }
            if (popup.on_input(tk, ev)) {
                break;
            }
            tk.screen().invalidate(popup.bounds());
        }
    }
    tk.popups.erase(std::remove(tk.popups.begin(), tk.popups.end(), &popup), tk.popups.end());
    tk.screen().invalidate(popup.bounds());
    tk.show_held_frame(); // the popup is gone from the screen before the program goes on
    return UI_OK;
}

} // namespace ui
