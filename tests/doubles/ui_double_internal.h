#pragma once
// Reset hooks of the double's parts; ui_double::reset() calls each.

#include <string>

namespace ui_double::internal {

void reset_popups();
void reset_files();
void reset_panel();
void reset_port_chooser();
// Records a popup in the order of all popups.
void record_popup(int kind, const std::string& text);

} // namespace ui_double::internal
