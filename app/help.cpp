/*
 * Composes the help text and the About text as plain strings and hands each to ui_show_text. The
 * help text is built on the first request and reused, while the About text is composed anew at
 * every request, because it reads the serial port from the program's state. Both ask the platform
 * for what depends on the system: the user folders and manual references for help, the device path
 * for About. Everything else in them is literal wording.
 */
#include "app/help.h"

#include "app/main_state.h"
#include "dravik_version.h"
#include "platform/data_dir.h"
#include "platform/folders.h"
#include "platform/serial/port_device.h"

#include <string>

// The result is one string joined from raw literals and function results. Inside a raw literal
// each line break and leading space is shown text, so indenting it like code would shift the
// popup's columns. A literal ends at a closing parenthesis followed directly by a double quote, so
// the wording must not contain that pair. Key names, menu entries and readout names are typed out
// here and not taken from the constants in app/panel_offers.h, so a changed entry has to be
// changed here too.
const char* help_contents_text() {
    // The folders named under FILES are the system's.
    static const std::string text = std::string(R"(KEYS
  F1              this help
  Alt+letter      opens a menu (its underlined letter); Esc closes it
  ^S  ^R  ^Q      save the waveform, record every waveform, quit
  ^P              choose the serial port
  Tab, Shift+Tab  move the focus between controls
  Up, Down        step the focused ring; move the active cursor on the graph
                  (Left and Right too, Shift for larger steps)
  Space, Enter    toggle the focused switch, press the focused button
  F11             full screen on and off
  F12, PrintScr   a PNG of the screen into the current folder
  In this help: Up, Down, PgUp, PgDn, Home, End; Esc or Enter closes it.

MOUSE
  Click a ring's arrows to step it, its text for the list of choices.
  Click a switch to toggle it, a button to press it.
  Drag a cursor on the graph: Level A and Level B move the instrument's
  trigger levels, the Measure pair shows time and level differences.

MENUS
  File > Save waveform...       the latest trace as a data file (*.sig)
  File > Save settings...       the instrument's settings as a setup (*.set)
  File > Load settings...       sets the instrument to a saved setup and
                                says which settings it reached
  File > Record waveforms...    every trace as its own file, with a log
  File > Load reference...      a saved trace drawn under the live one
  File > Keep trace as reference  the trace on the graph becomes the reference
  File > Clear reference        removes the reference
  Instrument > Serial port...   the port chooser: each port with its
                                adapter, whether you may open it and who
                                holds it; the port picked is used at once
                                and opened again at the next start
  Dimmed entries                the instrument has no remote, local,
                                calibration or self test command and its
                                line settings are fixed; Load reference and
                                Save or Load settings stand in for Load
                                waveform, Save setup and Load setup
  View > Waveform, Spectrum, Both  the trace, its spectrum in dBV against
                                Hz, or the two stacked
  View > Persistence 8, 32, infinite  older traces under the live one and
                                a reference; Clear persistence or any
                                setting change empties them
  View > Hann, Rectangular, Flat-top window; Linear, Log frequency
                                the spectrum's window and frequency axis
  Analysis > Average 4, 16, 64  the running mean of the last records is
                                drawn, measured, kept and saved
  Analysis > Statistics...      current, min, mean, max, sd and count of
                                every measurement, rise and fall time,
                                widths and overshoot since Reset statistics
  Help > About dravik           version, licence and the port in use

READOUTS
  Time/div, Volts/div, Trigger, PreTrig, Coupling, Slope, Probe, Channel
                  the instrument's settings; Acquire Run/Hold
  Trig X, dX      the trigger cursor and the Measure pair's distance, in samples
  Level A, B, dY  trigger levels and the pair's height, in counts 0 to 255
  Freq, Period, Duty, Vpp, Max, Min, Mean, RMS
                  the latest trace in seconds and volts; CLIPPED when it
                  left the screen; --- where the trace cannot give a value
  Cursors dt dV 1/dt  the Measure pair in seconds and volts
  Instrument      what the instrument is doing: acquiring, waiting for the
                  trigger, held, or no status
  Ref             the reference's frequency, Vpp and RMS, from its own scales
  Spectrum        the highest peak's frequency and level, and the THD of
                  harmonics 2 to 5 (with the spectrum in view)
  Recording       REC and the count of files while recording

FILES
  Data files go where the file popup puts them (the current folder unless
  you choose another). A recording writes NAME-00001.sig, ... and
  NAME-measurements.csv. A waveform not saved when the program is stopped
  goes to )") + user_place_text(UserFolderKind::state, "/dravik/") +
                                    R"(.
  Screenshots: dravik-YYYYMMDD-HHMMSS.png in the current folder.
  Setups (*.set) go where you save them. The port, the file popup's folder,
  the window's scale and full screen are kept in
  )" + user_place_text(UserFolderKind::config, "/dravik/dravik.conf") +
                                    R"(.
  The data file format: )" + manual_reference("dravik-sig") +
                                    "; the program: " + manual_reference("dravik") + ".";
    // The pointer stays valid after the return because the string is static and const. The folder
    // names are those found at the first call; later calls do not ask for them again.
    return text.c_str();
}

// Returns the text by value, so the caller owns it and has to keep it alive while using its
// characters. The lines are appended in the order shown: program, licence, resource file, port.
std::string about_text(const MainState& state) {
    // Starting from a std::string makes each plus sign append text. The adjacent literals after
    // the version are joined by the compiler into one, and the empty line comes from the doubled
    // line break.
    std::string text = std::string("dravik ") + DRAVIK_VERSION +
                       "\nremote control for a serial-port storage oscilloscope\n\n"
                       "Licence: GNU General Public License, version 3 or later\n";
    // Passed by address for the toolkit to fill in; the value is used only when the call returns
    // 0.
    int16_t version = 0;
    // A failed query still gives the resource file's line, only without a number, so a version of
    // 0 is never shown for a failure. With version 3 the line reads "Resource file: dravik.UIR,
    // version 3".
    text += ui_get_resource_version(&version) == 0
                ? "Resource file: dravik.UIR, version " + std::to_string(version) + "\n"
                : std::string("Resource file: dravik.UIR\n");
    // Read from the link at each call, so a port changed since the last popup is the one named. It
    // is the last line and has no line break after it.
    text += "Port: " + com_device_path(state.link.serial_port);
    return text;
}

// The state is unnamed because the help text does not depend on it; the parameter gives both help
// commands the same signature.
void show_help(MainState&) {
    ui_show_text("dravik help", help_contents_text());
}

void show_about(MainState& state) {
    // The temporary string lives until the end of this full statement, so its characters are valid
    // throughout the call but not after it.
    ui_show_text("About dravik", about_text(state).c_str());
}
