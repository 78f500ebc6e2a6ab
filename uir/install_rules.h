#pragma once
// The pure rules of installing a loaded panel: converting its resolution
// independent coordinates to pixels, placing it on the screen, resetting its
// controls to their defaults and choosing the control with the input focus.
// The toolkit calls these; drawing and layout beyond them are its own.

#include <cstdint>

#include "common/display_modes.h"
#include "uir/model.h"

namespace uir {

// v units of 1/10000 of `dimension`, in pixels rounded half up (the floor of
// the exact quotient plus 0.5), held within the s16 range.
int16_t units_to_pixels(int16_t v, int dimension);

// Converts a panel and its controls to pixels unless in_pixels() says this
// was done, then marks it so. Horizontal positions use the screen width minus 1,
// vertical positions the usable height minus 1, widths the screen width and
// heights the usable height. Negative panel left and top (centred) stay.
void convert_panel_to_pixels(Panel& panel, const common::DisplayMode& mode);

struct PanelPlacement {
    int left = 0;       // screen x of the panel's left edge
    int top = 0;        // panel top within the usable area (panel.top after placing)
    int screen_top = 0; // top + menu bar height
    int width = 0;
    int height = 0;
};

// Places a panel in pixels: a negative left becomes (screen width - width)
// / 2 and a negative top (usable height - height) / 2, both toward zero.
PanelPlacement place_panel(const Panel& panel, const common::DisplayMode& mode);

// The cursors a graph really has: cursor_count, at most 10.
int usable_cursor_count(const GraphBody& graph);

// Resets one control to its default: entry fields and gauges take
// default_value (an entry with bit 0 of entry_flags is blanked instead:
// bit 4 set), switches, lamps and toggles default_state, selectors and rings
// default_index when it names a choice (else `current` stays as read), list
// boxes show and select their first line, text boxes are emptied.
void reset_control(Control& control);

// Whether a control can take the input focus: enabled, not hidden, not an
// indicator (a list box may be one), and a graph only with cursors.
bool can_take_focus(const Control& control);

// Index of the first control that can take the focus, or -1.
int16_t first_focus_control(const Panel& panel);

// Resets every control and gives the focus to the first that can take it.
void reset_panel(Panel& panel);

// Pixel offset of cursor i (from 0) of `count` along an extent: the
// fraction (i + 1) / (count + 1), toward zero.
int cursor_offset(int i, int count, int extent);

} // namespace uir
