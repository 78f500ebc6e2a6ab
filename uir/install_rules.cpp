/*
 * Turns a loaded panel into one ready for the screen, working only on the data passed in.
 * Conversion has to come before placement, because place_panel takes the panel's fields as pixels.
 * reset_panel puts the controls back to their defaults and then stores which one has the focus;
 * that choice rests on control flags, type and cursor count, which a reset does not touch.
 */
#include "uir/install_rules.h"

#include <algorithm>
#include <cstdint>

namespace uir {

int16_t units_to_pixels(int16_t v, int dimension) {
    // floor(v * D / 10000 + 0.5) = floor((2 v D + 10000) / 20000).
    int64_t num = 2 * int64_t{v} * dimension + 10000;
    // Division truncates toward zero, so a negative quotient with a remainder is one too high for
    // a floor. With v = -100 and dimension 639, num is -117800, q is -5 and the step makes it -6.
    int64_t q = num / 20000;
    if (num % 20000 != 0 && num < 0) {
        --q;
    }
    // Without the clamp a large result would wrap in the cast and change sign.
    return static_cast<int16_t>(std::clamp<int64_t>(q, -32768, 32767));
}

void convert_panel_to_pixels(Panel& panel, const common::DisplayMode& mode) {
    // A second conversion would scale pixels as if they were units.
    if (in_pixels(panel)) {
        return;
    }
    const int w = mode.width;
    const int u = common::usable_height(mode);
    // A negative value is a mark, not a position; scaling could lose it, as -1 on a 640 pixel
    // screen would round to 0.
    if (panel.left >= 0) {
        panel.left = units_to_pixels(panel.left, w - 1);
    }
    if (panel.top >= 0) {
        panel.top = units_to_pixels(panel.top, u - 1);
    }
    panel.width = units_to_pixels(panel.width, w);
    panel.height = units_to_pixels(panel.height, u);
    for (Control& c : panel.controls) {
        c.label_left = units_to_pixels(c.label_left, w - 1);
        c.label_top = units_to_pixels(c.label_top, u - 1);
        c.left = units_to_pixels(c.left, w - 1);
        c.top = units_to_pixels(c.top, u - 1);
        if (auto* g = std::get_if<GaugeBody>(&c.body)) {
            g->bar_height = units_to_pixels(g->bar_height, u);
            g->bar_width = units_to_pixels(g->bar_width, w);
        } else if (auto* gr = std::get_if<GraphBody>(&c.body)) {
            gr->plot_width = units_to_pixels(gr->plot_width, w);
            gr->plot_height = units_to_pixels(gr->plot_height, u);
        }
    }
    set_panel_flag(panel, PANEL_IN_PIXELS, true);
}

PanelPlacement place_panel(const Panel& panel, const common::DisplayMode& mode) {
    PanelPlacement p;
    p.width = panel.width;
    p.height = panel.height;
    // On a 640 pixel screen a centred panel 201 wide starts at 219; one wider than the screen gets
    // a negative left.
    p.left = panel.left < 0 ? (mode.width - panel.width) / 2 : panel.left;
    p.top = panel.top < 0 ? (common::usable_height(mode) - panel.height) / 2 : panel.top;
    p.screen_top = p.top + common::menu_bar_height(mode);
    return p;
}

int usable_cursor_count(const GraphBody& graph) {
    return std::min<int>(graph.cursor_count, static_cast<int>(graph.cursors.size()));
}

void reset_control(Control& control) {
    struct Reset {
        void operator()(std::monostate&) const {}
        void operator()(EntryBody& b) const {
            b.current_value = b.default_value;
            // Also clears the empty mark when the field is not to be blanked, so an earlier blank
            // state does not survive.
            set_entry_empty(b, entry_flag(b, ENTRY_BLANK_ON_RESET));
        }
        void operator()(SwitchBody& b) const { b.state = b.default_state; }
        void operator()(SelectorBody& b) const {
            // Fails for an empty choice list too, so `current` is then left alone.
            if (b.default_index < b.choices.size()) {
                b.current = b.default_index;
            }
        }
        void operator()(RingBody& b) const {
            if (b.default_index < b.choices.size()) {
                b.current = b.default_index;
            }
        }
        void operator()(ButtonBody&) const {}
        void operator()(LedBody& b) const { b.state = b.default_state; }
        void operator()(GaugeBody& b) const { b.current_value = b.default_value; }
        void operator()(TextBody&) const {}
        void operator()(ToggleBody& b) const { b.state = b.default_state; }
        void operator()(ListBody& b) const {
            b.top_line = 0;
            b.selected_line = 0;
        }
        void operator()(PictureBody&) const {}
        void operator()(TextBoxBody& b) const { b.lines.clear(); }
        void operator()(GraphBody&) const {}
    };
    std::visit(Reset{}, control.body);
}

bool can_take_focus(const Control& c) {
    if (!control_enabled(c) || control_hidden(c)) {
        return false;
    }
    if (input_mode(c) == MODE_INDICATOR && c.type != CONTROL_LIST) {
        return false;
    }
    if (c.type == CONTROL_GRAPH || c.type == CONTROL_STRIP_CHART) {
        // The body is looked up apart from the type, so a graph type without a graph body is
        // refused, not dereferenced.
        const auto* g = std::get_if<GraphBody>(&c.body);
        return g != nullptr && usable_cursor_count(*g) > 0;
    }
    return true;
}

int16_t first_focus_control(const Panel& panel) {
    for (size_t i = 0; i < panel.controls.size(); ++i) {
        if (can_take_focus(panel.controls[i])) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

void reset_panel(Panel& panel) {
    for (Control& c : panel.controls) {
        reset_control(c);
    }
    panel.active_control = first_focus_control(panel);
}

int cursor_offset(int i, int count, int extent) {
    // The count + 1 equal gaps keep cursors off both ends: 3 cursors on 100 pixels stand at 25, 50
    // and 75.
    return static_cast<int>(int64_t{extent} * (i + 1) / (count + 1));
}

} // namespace uir
