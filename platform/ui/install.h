#pragma once
// Installing, laying out and drawing whole panels, and the behaviour rows of
// the control types (gathered in control_table.cpp).

#include <array>

#include "platform/ui/toolkit.h"

namespace ui {

// Placement of a panel already in pixels: its screen and client rectangles.
void place_panel(Toolkit& tk, Panel& panel);
// The label rectangle, then the body rectangle by the type's layout.
void layout_control(Toolkit& tk, Panel& panel, int index);

// Draws the panel: background and frame, title bar, every control that is
// not hidden (label, body, dimmed when disabled) and the focus mark.
void paint_panel(const Toolkit& tk, PaintContext& ctx, const Panel& panel);
// The frame of a panel rectangle in one of the four styles; returns the
// rectangle inside it.
Rect paint_frame(const Toolkit& tk, PaintContext& ctx, const Rect& r, int style, int frame_colour);

// A control loses the focus: an entry field commits valid text.
void leave_focus(Toolkit& tk, Panel& panel, int index);
// Before the event of a MODE_CHECKED_EVENT control: every enabled text entry
// field of the panel that is not an indicator and holds invalid text is
// corrected.
void check_entry_fields(Toolkit& tk, Panel& panel);
// Whether (x, y), in the coordinates of the ring's body, lies in its open
// list of choices.
bool ring_list_contains(const Toolkit& tk, const Panel& panel, int index, int x, int y);
// Draws the open list of choices of a ring (over the other controls), in
// the coordinates of the ring's body.
void paint_ring_list(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index);
// Keys the panel handles when the focused control did not take them:
// command button shortcuts and Alt+letter focus moves. True when taken.
bool panel_shortcut(Toolkit& tk, Panel& panel, uint16_t key);

// Shows a message through the message hook (toolkit.h).
void show_message(const char* text);

// The behaviour rows of each core type.
ControlOps entry_ops();
ControlOps switch_ops();
ControlOps selector_ops();
ControlOps ring_ops();
ControlOps button_ops();
ControlOps led_ops();
ControlOps gauge_ops();
ControlOps text_ops();
ControlOps toggle_ops();
ControlOps list_ops();
ControlOps picture_ops();
ControlOps text_box_ops();
ControlOps decoration_ops();
ControlOps graph_ops();       // graph.cpp
ControlOps strip_chart_ops(); // strip_chart.cpp

// Entry field helpers shared with the checks of the core.
bool entry_text_valid(const Panel& panel, int index);
void entry_reset_to_default(Toolkit& tk, Panel& panel, int index);
bool entry_commit(Toolkit& tk, Panel& panel, int index);

// Appends text to a text box by its rules (line feeds, tabs, control
// characters, 200 characters a line, the oldest line dropped when full).
void append_text_box_lines(uir::TextBoxBody& box, std::string_view text);

// A picture control's image header is not a PCX header (-17), checked when
// the panel is displayed.
int16_t check_pictures(const Panel& panel);

// Rows several control types share.
bool always_focusable(const Toolkit& tk, const Panel& panel, int index);
// Back to the record's default value or state.
void reset_to_default(Toolkit& tk, Panel& panel, int index);
// The row of a control that the user operates as the program sets it and
// that takes the focus.
ControlOps settable_ops(decltype(ControlOps::layout) layout, decltype(ControlOps::reset) reset,
                        decltype(ControlOps::paint) paint, decltype(ControlOps::on_input) on_input,
                        decltype(ControlOps::get_value) get_value,
                        decltype(ControlOps::set_value) set_value);

// Sets the on/off state of a switch, lamp or toggle button: any number but
// 0 is on.
template <typename Body>
int16_t set_on_off_state(Toolkit& tk, Panel& panel, int index, const UiValue& v) {
    Body* b = std::get_if<Body>(&panel.control(index).body);
    if (b == nullptr) {
        return UI_ERR_INVALID_OP;
    }
    if (v.is_text) {
        return UI_ERR_WRONG_TYPE;
    }
    b->state = v.number != 0 ? 1 : 0;
    tk.screen().invalidate_control(panel, index);
    return UI_OK;
}

// Helpers for control code.
// A control's body in the coordinates its paint function draws in: the
// top-left corner is (0, 0).
inline Rect local_body(const ControlState& st) {
    return {0, 0, st.body_rect.width(), st.body_rect.height()};
}
// A screen rectangle in the coordinates of a control's body, and back.
inline Rect in_body(const ControlState& st, const Rect& r) {
    return r.translated(-st.body_rect.left, -st.body_rect.top);
}
inline Rect on_screen(const ControlState& st, const Rect& r) {
    return r.translated(st.body_rect.left, st.body_rect.top);
}
// The screen position of a panel-relative point.
inline int origin_x(const Panel& p) {
    return p.screen_rect.left;
}
inline int origin_y(const Panel& p) {
    return p.screen_rect.top;
}

} // namespace ui
