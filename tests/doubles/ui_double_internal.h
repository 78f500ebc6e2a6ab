#pragma once
// Reset hooks of the double's parts; ui_double::reset() calls each.

namespace ui_double::internal {

void reset_popups();
void reset_files();
void reset_panel();

} // namespace ui_double::internal
