/*
 * Keeps the loaded panels, the stacking of the displayed ones and the focus inside a panel. The
 * set owns the panels, while the stacking order holds only their handles, so discard and clear
 * must take a panel out of both. Focus lives in the record's active_control: move_focus searches
 * with can_take_focus and hands the control it finds to set_focus.
 */
#include "platform/ui/panel_set.h"

#include <algorithm>

#include "platform/ui/install.h"
#include "platform/ui/toolkit.h"
#include "uir/install_rules.h"

namespace ui {

// An empty rectangle counts as nothing, not as a point. Otherwise a control without a label, whose
// rectangle is all zeros, would have an extent stretching to the screen's corner.
Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect grow(const Rect& r, int by) {
    return r.shrunk(-by);
}

Rect control_extent(const ControlState& st) {
    // Focus marks and raised edges reach a little outside the rectangles.
    return grow(unite(st.label_rect, st.body_rect), 3);
}

// ---------------------------------------------------------------------------
// The panels and their order.

Panel* PanelSet::find(PanelHandle handle) {
    for (auto& p : panels_) {
        if (p->handle == handle) {
            return p.get();
        }
    }
    return nullptr;
}

const Panel* PanelSet::find(PanelHandle handle) const {
    for (const auto& p : panels_) {
        if (p->handle == handle) {
            return p.get();
        }
    }
    return nullptr;
}

Panel* PanelSet::current() {
    // The current panel is the topmost displayed one.
    if (z_order_.empty()) {
        return nullptr;
    }
    return find(z_order_.back());
}

PanelHandle PanelSet::add(std::unique_ptr<Panel> panel) {
    // With handles 1 and 3 in use the new panel gets 2. A discarded panel's handle is therefore
    // given out again.
    PanelHandle handle = 1;
    while (find(handle) != nullptr) {
        ++handle;
    }
    panel->handle = handle;
    // The newest panel goes to the front. Moving the owning pointers leaves the panels themselves
    // in place, so pointers to them stay valid.
    panels_.insert(panels_.begin(), std::move(panel));
    return handle;
}

bool PanelSet::display(PanelHandle handle) {
    Panel* panel = find(handle);
    if (panel == nullptr) {
        return false;
    }
    panel->displayed = true;
    uir::set_panel_flag(panel->record, uir::PANEL_DISPLAYED, true);
    // Removing the handle first keeps it from being listed twice: displaying 1 in the order 1, 2,
    // 3 gives 2, 3, 1.
    z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
    z_order_.push_back(handle);
    for (auto& p : panels_) {
        uir::set_panel_flag(p->record, uir::PANEL_ACTIVE, false);
    }
    uir::set_panel_flag(panel->record, uir::PANEL_ACTIVE, true);
    return true;
}

void PanelSet::discard(PanelHandle handle) {
    z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
    panels_.erase(std::remove_if(panels_.begin(), panels_.end(),
                                 [&](const auto& p) { return p->handle == handle; }),
                  panels_.end());
}

void PanelSet::clear() {
    panels_.clear();
    z_order_.clear();
}

// ---------------------------------------------------------------------------
// Focus.

bool can_take_focus(const Toolkit& tk, const Panel& panel, int index) {
    if (index < 0 || index >= panel.control_count()) {
        return false;
    }
    const uir::Control& c = panel.control(index);
    bool enabled = uir::control_enabled(c);
    bool hidden = uir::control_hidden(c);
    int mode = uir::input_mode(c);
    const ControlOps& ops = control_ops(c.type);
    if (!enabled || hidden || ops.can_focus == nullptr) {
        return false;
    }
    // An indicator is refused unless its type expressly allows focus in that mode.
    if (mode == uir::MODE_INDICATOR && !ops.focus_as_indicator) {
        return false;
    }
    return ops.can_focus(tk, panel, index);
}

void set_focus(Toolkit& tk, Panel& panel, int index) {
    int old = panel.record.active_control;
    // Returning here keeps text that is still being typed from being committed when the control
    // already has the focus.
    if (old == index) {
        return;
    }
    // The record may name no valid control, in which case there is nothing to leave.
    if (old >= 0 && old < panel.control_count()) {
        leave_focus(tk, panel, old);
        tk.screen().invalidate_control(panel, old);
    }
    panel.record.active_control = static_cast<int16_t>(index);
    tk.screen().invalidate_control(panel, index);
}

void move_focus(Toolkit& tk, Panel& panel, bool backwards) {
    int n = panel.control_count();
    if (n == 0) {
        return;
    }
    int start = panel.record.active_control;
    int i = start;
    // At most n steps, the last one back on the starting control. If nothing can take the focus,
    // it stays where it was.
    for (int step = 0; step < n; ++step) {
        if (backwards) {
            // A start of -1 works too: backwards it goes to the last control, forwards to control
            // 0.
            i = (i <= 0) ? n - 1 : i - 1;
        } else {
            i = (i + 1) % n;
        }
        if (can_take_focus(tk, panel, i)) {
            set_focus(tk, panel, i);
            return;
        }
    }
}

} // namespace ui
