#include "platform/termination.h"

#include "platform/termination_state.h"

#include <atomic>
#include <cstring>

namespace termination_state {

volatile sig_atomic_t pending_signal = 0;

// The temporary file's path, read by the handler only while `temporary_set`
// is 1; the fences keep the compiler from moving the copy across the flag.
char temporary_path[4096];
volatile sig_atomic_t temporary_set = 0;

} // namespace termination_state

using namespace termination_state;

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
#if defined(SIGHUP) // a hang-up exists where there are terminals
    case SIGHUP:
        return "SIGHUP";
#endif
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
