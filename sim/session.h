#pragma once
// One simulated instrument on one line: the settings model, the waveform
// synthesis and the fault plan put together. Pure apart from its seeded
// random generator: the server feeds it received bytes with their times and
// sends what it returns.

#include "sim/faults.h"
#include "sim/instrument_model.h"
#include "sim/waveform_synth.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sim {

struct SessionStep {
    std::vector<std::uint8_t> reply; // bytes to send, in order (echo first)
    std::vector<std::string> log;    // one line per received byte and per reply part
    bool hang_up = false;            // close the line once the reply has gone out
    double delay_s = 0.0;            // the reply starts this much later
};

class Session {
  public:
    // `powered_up_running`: see make_model.
    Session(const StatusBlock& status, const Signal& signal, const FaultPlan& faults,
            std::uint64_t seed, bool powered_up_running = false);

    // Handles one received byte at time now_s (seconds since start).
    SessionStep on_byte(std::uint8_t byte, double now_s);

    // True when the line is to be closed before any command (hangup-after=0).
    bool hang_up_at_start() const { return faults_.hangup_after == 0; }

    const ModelState& model() const { return model_; }
    long commands_received() const { return commands_; }

  private:
    std::vector<std::uint8_t> waveform_reply(double now_s);
    static void fit_length(std::vector<std::uint8_t>& reply, int wanted);
    // The chaos fault of one command (kinds in session.cpp), -1 for none.
    int draw_chaos();
    void apply_chaos(int kind, std::uint8_t byte, SessionStep& step,
                     std::vector<std::uint8_t>& body);
    std::vector<std::uint8_t> random_bytes(std::size_t n);

    ModelState model_;
    Signal signal_;
    FaultPlan faults_;
    std::mt19937_64 rng_;
    std::mt19937_64 chaos_rng_; // apart from rng_: the signal stays as without chaos
    SampleRecord last_record_ = {};
    long commands_ = 0;
};

} // namespace sim
