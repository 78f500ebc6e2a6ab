#pragma once
// Help > Contents (F1) and Help > About: the help text in a scrolled popup
// and the program's particulars. Only our menu bar offers them
// (app/panel_offers.h).

#include <string>

struct MainState;

// The text the Contents popup shows.
const char* help_contents_text();
// The About text: version, licence, the resource file's version and the
// port in use.
std::string about_text(const MainState& state);

void show_help(MainState& state);
void show_about(MainState& state);
