/*
 * Finds out which additions the loaded panel and menu bar carry, by comparing control types,
 * labels and entry texts with the expected ones. The small predicates each answer for one control,
 * entry or group, and find_panel_offers combines them into a PanelOffers record. A query that
 * fails counts as "not offered", so a missing control or entry simply leaves its flag false.
 */
#include "app/panel_offers.h"

#include <cstring>

#include "analysis/si_format.h"
#include "app/main_state.h"

namespace {

// Longer than every label and entry text looked for, so that a longer one
// cut to this room cannot match.
constexpr int16_t TEXT_ROOM = 32;

// The type is tested before the label, and the label must match exactly, including case.
bool is_control(PanelHandle panel, int16_t control, int16_t kind, const char* label) {
    int16_t type = 0;
    if (ui_get_control_type(panel, control, &type) != 0 || type != kind) {
        return false;
    }
    char text[TEXT_ROOM] = {};
    return ui_get_label(panel, control, text, sizeof text) == 0 && std::strcmp(text, label) == 0;
}

bool is_text_message(PanelHandle panel, int16_t control, const char* label) {
    return is_control(panel, control, CONTROL_TYPE_TEXT_MESSAGE, label);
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
    // Controls 21 to 25 must be text messages with an empty label; one mismatch rejects the whole
    // group, so the readouts are offered together or not at all.
    for (int16_t c = CTRL_MEASUREMENTS + 1; c < CTRL_MEASUREMENTS + UNIT_READOUT_COUNT; ++c) {
        if (!is_text_message(panel, c, "")) {
            return false;
        }
    }
    return true;
}

// One readout whose font lacks the glyph, or whose query fails, decides for all six, so that they
// share one spelling of the unit.
bool readouts_draw_micro_sign(PanelHandle panel) {
    for (int16_t c = CTRL_MEASUREMENTS; c < CTRL_MEASUREMENTS + UNIT_READOUT_COUNT; ++c) {
        int16_t has = 0;
        if (ui_text_has_glyph(panel, c, analysis::LATIN1_MICRO_SIGN, &has) != 0 || has == 0) {
            return false;
        }
    }
    return true;
}

// The entry "Waveform" stands for the whole View menu here. The spectrum graph is recognised by
// its type alone, its readout by type and label.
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
    // The glyph query runs only once controls 20 to 25 are known to be the readouts.
    o.micro_sign = o.unit_readouts && readouts_draw_micro_sign(panel);
    o.probe_volts =
        o.unit_readouts && is_control(panel, CTRL_PROBE, CONTROL_TYPE_SWITCH, PROBE_LABEL);
    o.recording_entry = is_menu_item(menu_bar, MENU_RECORD_WAVEFORMS, RECORDING_ENTRY_TEXT);
    o.recording_text = is_text_message(panel, CTRL_RECORDING, RECORDING_LABEL);
    // Copied from the recording entry, so it must come after that flag is set.
    o.adds_data_extension = o.recording_entry;
    o.port_chooser = is_menu_item(menu_bar, MENU_CHOOSE_PORT, PORT_CHOOSER_ENTRY_TEXT);
    o.graph_click_keeps_cursors = o.unit_readouts;
    o.state_line = is_text_message(panel, CTRL_STATE_LINE, STATE_LINE_LABEL);
    // Both entries are required: with only one of them present, neither is offered.
    o.setup_entries = is_menu_item(menu_bar, MENU_SAVE_SETTINGS, SAVE_SETTINGS_TEXT) &&
                      is_menu_item(menu_bar, MENU_LOAD_SETTINGS, LOAD_SETTINGS_TEXT);
    o.reference_entries = is_menu_item(menu_bar, MENU_LOAD_REFERENCE, LOAD_REFERENCE_TEXT) &&
                          is_menu_item(menu_bar, MENU_KEEP_REFERENCE, KEEP_REFERENCE_TEXT) &&
                          is_menu_item(menu_bar, MENU_CLEAR_REFERENCE, CLEAR_REFERENCE_TEXT);
    o.reference_readout = is_text_message(panel, CTRL_REFERENCE, REFERENCE_LABEL);
    o.help_contents = is_menu_item(menu_bar, MENU_HELP_CONTENTS, HELP_CONTENTS_TEXT);
    o.help_about = is_menu_item(menu_bar, MENU_HELP_ABOUT, HELP_ABOUT_TEXT);
    o.views = has_views(panel, menu_bar);
    return o;
}
