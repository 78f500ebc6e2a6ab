#pragma once
// The panel set: the loaded panels in load order, the displayed ones in
// their stacking order (the current panel on top), and the input focus
// within a panel.

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/ui/ui.h"
#include "uir/model.h"

namespace ui {

// Rectangles in framebuffer pixels are the graphics layer's.
using Rect = gfx::Rect;
using gfx::intersect;
Rect unite(const Rect& a, const Rect& b);
Rect grow(const Rect& r, int by);

// Per-control state that a control type needs beyond its record (the graph's
// plots and cursors). Owned by the control's ControlState.
struct ControlExtension {
    virtual ~ControlExtension() = default;
};

// Run-time state of one control, next to its record.
struct ControlState {
    Rect label_rect; // screen pixels
    // Screen pixels; the part that takes the mouse. The control's painting
    // and input work relative to its top-left corner (body coordinates).
    Rect body_rect;
    // Text entry fields: the text being edited, the caret, whether the text
    // differs from the committed value.
    std::string edit_text;
    int caret = 0;
    int anchor = 0; // the other end of the selection; == caret: none
    bool editing = false;
    bool pressed = false;   // command button or toggle held down by the mouse
    bool list_open = false; // a ring's list of choices is open
    int hover_choice = -1;  // the choice under the mouse in an open ring list
    int scroll_drag = -1;   // list box: the pointer offset while dragging the thumb
    std::unique_ptr<ControlExtension> extension;
};

// One loaded panel.
struct Panel {
    PanelHandle handle = 0;
    uir::Panel record;
    std::vector<ControlState> states; // one per control, same order
    Rect screen_rect;                 // the whole panel on the screen
    Rect client_rect;                 // below the title bar, inside the frame
    bool displayed = false;
    // The control that has the mouse captured (-1 none): it gets every mouse
    // event until the button is released.
    int captured = -1;

    int control_count() const { return static_cast<int>(record.controls.size()); }
    uir::Control& control(int index) { return record.controls[static_cast<size_t>(index)]; }
    const uir::Control& control(int index) const {
        return record.controls[static_cast<size_t>(index)];
    }
    ControlState& state(int index) { return states[static_cast<size_t>(index)]; }
    const ControlState& state(int index) const { return states[static_cast<size_t>(index)]; }
};

// Where a control draws: its label and body and the few pixels of focus
// marks and raised edges around them. Its damage covers this, and its
// paint function is clipped to it.
Rect control_extent(const ControlState& st);

class Toolkit;

class PanelSet {
  public:
    Panel* find(PanelHandle handle);
    const Panel* find(PanelHandle handle) const;
    // The topmost displayed panel, or null.
    Panel* current();
    // Takes a panel under the smallest positive handle no loaded panel
    // holds, first in load order; returns the handle.
    PanelHandle add(std::unique_ptr<Panel> panel);
    // Puts a loaded panel on top of the displayed ones, as the only active
    // panel. false when no panel has the handle.
    bool display(PanelHandle handle);
    // Forgets the panel (nothing when no panel has the handle).
    void discard(PanelHandle handle);
    void clear();

    bool empty() const { return panels_.empty(); }
    const std::vector<std::unique_ptr<Panel>>& all() const { return panels_; }
    // The displayed panels, topmost last.
    const std::vector<PanelHandle>& stacking() const { return z_order_; }

  private:
    std::vector<std::unique_ptr<Panel>> panels_; // load order
    std::vector<PanelHandle> z_order_;           // displayed panels, topmost last
};

// Focus within a panel. Whether the control may take the input focus now
// (enabled, shown, an input mode or a type that takes it).
bool can_take_focus(const Toolkit& tk, const Panel& panel, int index);
// Gives the focus to the control; the control that loses it commits what
// was typed into it.
void set_focus(Toolkit& tk, Panel& panel, int index);
// To the next (or previous) control that can take the focus, wrapping.
void move_focus(Toolkit& tk, Panel& panel, bool backwards);

} // namespace ui
