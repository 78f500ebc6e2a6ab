// dravik: remote control of a serial-port digital storage oscilloscope.

#include "app/command_line.h"
#include "app/handlers.h"
#include "app/platform_setup.h"
#include "app/signal_end.h"
#include "platform/process_exit.h"
#include "platform/termination.h"
#include "platform/ui/toolkit.h"

int main(int argc, char** argv) {
    if (const int status = act_on_command_line(argc, argv); status >= 0) {
        return status;
    }
    install_termination_handlers();
    // Every report the program makes is a popup: without a display (the
    // window backend has said why on stderr) nobody could answer one.
    if (ui::toolkit().open() < 0) {
        platform_exit(EXIT_NO_DISPLAY);
    }
    connect_platform();
    MainState state;
    run_startup(state);
    run_event_loop(state);
    if (const int signo = termination_signal(); signo != 0) {
        platform_exit(end_after_signal(state, signo));
    }
    platform_exit(0);
}
