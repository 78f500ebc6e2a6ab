// dravik: remote control of a serial-port digital storage oscilloscope.

#include "app/command_line.h"
#include "app/handlers.h"
#include "app/platform_setup.h"
#include "platform/process_exit.h"
#include "platform/ui/toolkit.h"

int main(int argc, char** argv) {
    if (const int status = act_on_command_line(argc, argv); status >= 0) {
        return status;
    }
    // Every report the program makes is a popup: without a display (the
    // window backend has said why on stderr) nobody could answer one.
    if (ui::toolkit().open() < 0) {
        platform_exit(EXIT_NO_DISPLAY);
    }
    connect_platform();
    MainState state;
    run_startup(state);
    run_event_loop(state);
    platform_exit(0);
}
