#pragma once
// Figures of a running program that the benchmarks share: files read
// whole, the protocol's limit, a process's CPU time, the request rate in the
// simulator's log.

#include "bench/protocol_limit.h"
#include "platform/serial/clock.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench_support {

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline double protocol_limit_per_s() {
    const ClockTime start = tick_boundary_time(tick_index_at(ClockTime{1'000'000'000'000}));
    ClockTime t = start;
    constexpr int CYCLES = 1000;
    for (int i = 0; i < CYCLES; ++i) {
        t = protocol_minimum_end(t);
    }
    return CYCLES / std::chrono::duration<double>(t - start).count();
}

// CPU time of a process in seconds: schedstat's nanoseconds when the kernel
// keeps them, otherwise utime + stime of stat.
inline double cpu_seconds(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid);
    std::istringstream sched(read_text(dir + "/schedstat"));
    long long run_ns = 0;
    if (sched >> run_ns && run_ns > 0) {
        return static_cast<double>(run_ns) / 1e9;
    }
    const std::string stat = read_text(dir + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1.0;
    }
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::atoll(field.c_str());
        } else if (i == 15) {
            stime = std::atoll(field.c_str());
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Requests per second between the first and the last 244 received in the
// window (simulator milliseconds).
inline double request_rate(const std::string& sim_log, long from_ms, long to_ms) {
    std::vector<long> times;
    std::istringstream in(sim_log);
    long ms = 0;
    std::string what;
    int byte = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        if (l >> ms >> what >> byte && what == "rx" && byte == 244 && ms >= from_ms &&
            ms <= to_ms) {
            times.push_back(ms);
        }
    }
    if (times.size() < 3) {
        return 0.0;
    }
    return static_cast<double>(times.size() - 1) * 1000.0 /
           static_cast<double>(times.back() - times.front());
}

} // namespace bench_support
