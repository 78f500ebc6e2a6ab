#pragma once
// The simulated instrument on a pseudo-terminal of its own, for the
// benchmarks that talk to it through the serial library: it prints the
// terminal's path on its first line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace bench_support {

struct SimPty {
    pid_t pid = -1;
    std::string device; // empty when it did not start
};

// Starts the built dravik-sim --pty and reads its path (bounded wait).
inline SimPty start_sim_pty() {
    SimPty sim;
    const std::string program = std::string(DRAVIK_BIN_DIR) + "/dravik-sim";
    int out[2];
    if (::pipe(out) != 0) {
        return sim;
    }
    sim.pid = ::fork();
    if (sim.pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(program.c_str(), program.c_str(), "--pty", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while (sim.pid > 0 && sim.device.size() < 256 && ::poll(&p, 1, 5000) > 0 &&
           ::read(out[0], &c, 1) == 1 && c != '\n') {
        sim.device.push_back(c);
    }
    ::close(out[0]);
    return sim;
}

// Ends it and waits for it.
inline void stop_sim_pty(SimPty& sim) {
    if (sim.pid > 0) {
        ::kill(sim.pid, SIGTERM);
        ::waitpid(sim.pid, nullptr, 0);
        sim.pid = -1;
    }
}

} // namespace bench_support
