// One complete waveform transfer (read_waveform) over a pseudo-terminal
// against a peer that answers at the line rate of 19200 baud, compared with
// the least time the protocol allows on the tick clock.
//
// Counters: ratio = elapsed / protocol minimum (1.0 = no time lost anywhere
// but in the protocol's own polls); min_ms = that minimum per cycle. The CPU
// time column is the calling thread's: what one cycle costs the program (the
// peer runs on a thread of its own and is not counted).

#include "bench/protocol_limit.h"
#include "bench/sim_pty.h"
#include "diag/shared_state.h"
#include "platform/serial/clock.h"
#include "platform/serial/com.h"
#include "scope/serial_link.h"
#include "scope/waveform.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

ClockTime now() {
    return serial_clock().now();
}

// The instrument: echoes every byte, answers 244 with 534 bytes, each byte
// leaving the line one byte time after the one before.
class PacedPeer {
  public:
    explicit PacedPeer(int master) : master_(master), thread_([this] { run(); }) {}
    ~PacedPeer() {
        stop_ = true;
        thread_.join();
    }
    PacedPeer(const PacedPeer&) = delete;
    PacedPeer& operator=(const PacedPeer&) = delete;

  private:
    struct Out {
        ClockTime at;
        uint8_t byte;
    };

    void schedule(uint8_t b) {
        const ClockTime start = line_free_ > now() ? line_free_ : now();
        line_free_ = start + ClockTime{BYTE_TIME_NS};
        out_.push_back({line_free_, b});
    }

    void run() {
        while (!stop_) {
            int timeout_ms = 5;
            if (!out_.empty()) {
                const auto left = out_.front().at - now();
                timeout_ms = left.count() <= 0 ? 0 : static_cast<int>(left.count() / 1'000'000);
            }
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN) != 0) {
                uint8_t in[64];
                const ssize_t n = ::read(master_, in, sizeof in);
                for (ssize_t i = 0; i < n; ++i) {
                    schedule(in[i]);
                    if (in[i] == 244) {
                        for (int k = 0; k < 534; ++k) {
                            schedule(static_cast<uint8_t>(k * 13));
                        }
                    }
                }
            }
            while (!out_.empty() && out_.front().at <= now()) {
                serial_clock().sleep_until(out_.front().at);
                const uint8_t b = out_.front().byte;
                if (::write(master_, &b, 1) != 1) {
                    break;
                }
                out_.pop_front();
            }
            if (!out_.empty() && out_.front().at > now()) {
                const ClockTime next = out_.front().at;
                if (next - now() < std::chrono::milliseconds(1)) {
                    serial_clock().sleep_until(next);
                }
            }
        }
    }

    int master_;
    std::atomic<bool> stop_{false};
    std::deque<Out> out_;
    ClockTime line_free_ = {};
    std::thread thread_;
};

// Runs read_waveform cycles on the port set up on `device`.
void run_cycles(benchmark::State& state, const std::string& device) {
    ::setenv("DRAVIK_COM2", device.c_str(), 1);
    // Nobody answers a popup in a benchmark: a failed cycle only counts.
    ScopeLink link;
    link.user.message = [](const char*) {};
    link.user.question = [](const char*) { return int16_t{0}; };
    link.user.report = [](int16_t, int16_t, int16_t) {};
    if (setup_serial_link(link, SCOPE_BAUD, SCOPE_INPUT_QUEUE_SIZE) != 0) {
        state.SkipWithError("set-up failed");
        return;
    }
    int64_t bad = 0;
    double elapsed_s = 0.0;
    double minimum_s = 0.0;
    WaveformBuffer samples{};
    for (auto _ : state) {
        const ClockTime start = now();
        const int16_t n = read_waveform(link, samples);
        const ClockTime end = now();
        bad += n == 512 ? 0 : 1;
        elapsed_s += std::chrono::duration<double>(end - start).count();
        minimum_s += std::chrono::duration<double>(protocol_minimum_end(start) - start).count();
        benchmark::DoNotOptimize(samples.data());
    }
    com_close_all();
    state.counters["ratio"] = minimum_s > 0 ? elapsed_s / minimum_s : 0.0;
    state.counters["min_ms"] =
        benchmark::Counter(minimum_s * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["failed"] = static_cast<double>(bad);
}

// Against the paced peer thread of this file.
void BM_ReadWaveformCycle(benchmark::State& state) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const std::string device = ptsname(master);
    {
        PacedPeer peer(master);
        run_cycles(state, device);
    }
    ::close(master);
}

BENCHMARK(BM_ReadWaveformCycle)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Against the simulated instrument, when it has been built: it prints its
// pseudo-terminal's path on its first line.
void BM_ReadWaveformCycleSimulator(benchmark::State& state) {
    const std::string sim = std::string(DRAVIK_BIN_DIR) + "/dravik-sim";
    if (::access(sim.c_str(), X_OK) != 0) {
        state.SkipWithError("dravik-sim not built");
        return;
    }
    bench_support::SimPty instrument = bench_support::start_sim_pty();
    if (!instrument.device.empty()) {
        run_cycles(state, instrument.device);
    } else {
        state.SkipWithError("dravik-sim did not start");
    }
    bench_support::stop_sim_pty(instrument);
}

BENCHMARK(BM_ReadWaveformCycleSimulator)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
