#include "platform/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int HANDLED[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t pending_signal = 0;

// The temporary file's path, read by the handler only while `temporary_set`
// is 1; the fences keep the compiler from moving the copy across the flag.
char temporary_path[4096];
volatile sig_atomic_t temporary_set = 0;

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

int termination_signal() {
    return pending_signal;
}

int termination_status(int signo) {
    return 128 + signo;
}

const char* termination_signal_name(int signo) {
    switch (signo) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

void note_temporary_file(const char* path) {
    temporary_set = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::size_t n = path != nullptr ? std::strlen(path) : 0;
    if (n == 0 || n >= sizeof temporary_path) {
        return;
    }
    std::memcpy(temporary_path, path, n + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    temporary_set = 1;
}

void forget_temporary_file() {
    temporary_set = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

const char* noted_temporary_file() {
    return temporary_set != 0 ? temporary_path : nullptr;
}

void reset_termination() {
    forget_temporary_file();
    pending_signal = 0;
}
