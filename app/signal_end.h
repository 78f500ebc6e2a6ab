#pragma once
// The program's end after SIGTERM, SIGINT or SIGHUP (platform/termination.h):
// the last unsaved waveform goes to a recovery file, a recording stops with
// its log whole, the link is closed, and the exit status is 128 + signal.

#include <string>

#include "app/main_state.h"

// The folder recovery files go to: $XDG_STATE_HOME/dravik, or
// $HOME/.local/state/dravik when that is unset, empty or not absolute;
// empty when neither can be used.
std::string recovery_folder();

// Writes the samples as a save would (the same format and scales) to
// recovery-YYYYMMDD-HHMMSS.sig in recovery_folder(), creating the folder
// (0700) when missing; a name taken already gets -2, -3 ... before ".sig".
// The path written, or empty when it could not be written.
std::string write_recovery_file(const MainState& state);

// Ends the program's work after `signo`: writes the unsaved waveform (and
// says where on standard error), stops a recording and closes the link.
// Returns the exit status; the caller exits with it.
int end_after_signal(MainState& state, int signo);
