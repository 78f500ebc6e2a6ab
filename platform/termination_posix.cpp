// Termination on POSIX: SIGTERM, SIGINT and SIGHUP.
#include "platform/termination.h"
#include "platform/termination_state.h"

#include <signal.h>
#include <unistd.h>

using namespace termination_state;

namespace {

constexpr int HANDLED[] = {SIGTERM, SIGINT, SIGHUP};

void on_termination_signal(int signo) {
    if (pending_signal != 0) {
        // unlink and _exit are async-signal-safe; nothing else runs here.
        if (temporary_set != 0) {
            ::unlink(temporary_path);
        }
        ::_exit(termination_status(signo));
    }
    pending_signal = signo;
}

} // namespace

int install_termination_handlers() {
    struct sigaction sa = {};
    sa.sa_handler = on_termination_signal;
    // One handler at a time: a second signal waits until the first has
    // been recorded, and then finds it.
    sigemptyset(&sa.sa_mask);
    for (const int s : HANDLED) {
        sigaddset(&sa.sa_mask, s);
    }
    // The interrupted call goes on: the program ends at its own next check.
    sa.sa_flags = SA_RESTART;
    int rc = 0;
    for (const int s : HANDLED) {
        if (sigaction(s, &sa, nullptr) != 0) {
            rc = -1;
        }
    }
    return rc;
}
