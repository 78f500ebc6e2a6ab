#include "app/panel_offers.h"

#include <cstring>

#include "analysis/si_format.h"

namespace {

// Longer than every label and entry text looked for, so that a longer one
// cut to this room cannot match.
constexpr int16_t TEXT_ROOM = 32;

bool is_text_message(PanelHandle panel, int16_t control, const char* label) {
    int16_t type = 0;
    if (ui_get_control_type(panel, control, &type) != 0 || type != CONTROL_TYPE_TEXT_MESSAGE) {
        return false;
    }
    char text[TEXT_ROOM] = {};
    return ui_get_label(panel, control, text, sizeof text) == 0 && std::strcmp(text, label) == 0;
}

bool is_menu_item(MenuBarHandle bar, int16_t id, const char* text) {
    char found[TEXT_ROOM] = {};
    return ui_get_menu_item_text(bar, id, found, sizeof found) == 0 &&
           std::strcmp(found, text) == 0;
}

bool has_unit_readouts(PanelHandle panel) {
    if (!is_text_message(panel, CTRL_MEASUREMENTS, MEASUREMENTS_LABEL)) {
        return false;
    }
    for (int16_t c = CTRL_MEASUREMENTS + 1; c < CTRL_MEASUREMENTS + UNIT_READOUT_COUNT; ++c) {
        if (!is_text_message(panel, c, "")) {
            return false;
        }
    }
    return true;
}

bool readouts_draw_micro_sign(PanelHandle panel) {
    for (int16_t c = CTRL_MEASUREMENTS; c < CTRL_MEASUREMENTS + UNIT_READOUT_COUNT; ++c) {
        int16_t has = 0;
        if (ui_text_has_glyph(panel, c, analysis::LATIN1_MICRO_SIGN, &has) != 0 || has == 0) {
            return false;
        }
    }
    return true;
}

bool has_views(PanelHandle panel, MenuBarHandle bar) {
    int16_t type = 0;
    return is_menu_item(bar, MENU_VIEW_WAVEFORM, VIEW_WAVEFORM_TEXT) &&
           ui_get_control_type(panel, CTRL_SPECTRUM, &type) == 0 && type == CONTROL_TYPE_GRAPH &&
           is_text_message(panel, CTRL_SPECTRUM_READOUT, SPECTRUM_LABEL);
}

} // namespace

PanelOffers find_panel_offers(PanelHandle panel, MenuBarHandle menu_bar) {
    PanelOffers o;
    o.unit_readouts = has_unit_readouts(panel);
    o.micro_sign = o.unit_readouts && readouts_draw_micro_sign(panel);
    o.recording_entry = is_menu_item(menu_bar, MENU_RECORD_WAVEFORMS, RECORDING_ENTRY_TEXT);
    o.recording_text = is_text_message(panel, CTRL_RECORDING, RECORDING_LABEL);
    o.views = has_views(panel, menu_bar);
    return o;
}
