// Termination on Windows: the console's Ctrl+C and Ctrl+Break count as
// SIGINT, closing the console, logging off and shutting down as SIGTERM. The
// handler runs on a thread of its own; a second request ends the program at
// once, as a second signal does on POSIX.
#include "platform/termination.h"
#include "platform/termination_state.h"

#include <windows.h>

#include <cstdio>

using namespace termination_state;

namespace {

BOOL WINAPI on_console_event(DWORD event) {
    const int signo = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    if (pending_signal != 0) {
        if (temporary_set != 0) {
            std::remove(temporary_path);
        }
        ExitProcess(static_cast<UINT>(termination_status(signo)));
    }
    pending_signal = signo;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Windows ends the process as soon as this returns: the event loop
        // gets the time the system allows (about 5 s) to write the unsaved
        // waveform and close the line; the process ends with the loop.
        Sleep(4500);
    }
    return TRUE;
}

} // namespace

int install_termination_handlers() {
    return SetConsoleCtrlHandler(on_console_event, TRUE) ? 0 : -1;
}
