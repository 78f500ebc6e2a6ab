// dravik: remote control of a serial-port digital storage oscilloscope.

#include "app/handlers.h"
#include "platform/process_exit.h"

int main() {
    MainState state;
    run_startup(state);
    run_event_loop(state);
    platform_exit(0);
}
