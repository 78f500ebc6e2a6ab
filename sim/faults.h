#pragma once
// Line and instrument faults that the simulator can be told to produce, so
// that the program's failure paths can be exercised.

#include <cstdint>
#include <set>
#include <string_view>

namespace sim {

struct FaultPlan {
    std::set<long> no_echo_at;    // these commands (counted from 1) get no answer at all
    std::set<long> wrong_echo_at; // these commands are echoed with a wrong byte
    int wrong_echo_byte = -1;     // the wrong byte; -1: the command plus one
    int short_status = -1;        // status replies carry this many bytes; -1: all 22
    int short_waveform = -1;      // waveform replies carry this many bytes; -1: all 534
    long silent_after = -1;       // commands after this many get no answer
    long hangup_after = -1;       // the line is closed once this many are answered
    double noise_probability = 0; // chance of a stray byte after each reply
    // Chaos: every fault kind at random, reproducibly from chaos_seed; each
    // command meets one with probability chaos_rate.
    bool chaos = false;
    std::uint64_t chaos_seed = 0;
    double chaos_rate = 0.05;
};

// Adds one fault given as "no-echo@N", "wrong-echo@N", "wrong-echo@N=B",
// "short-status=N", "short-waveform=N", "silent-after=N", "hangup-after=N",
// "noise=P" or "chaos=SEED[,RATE]". Returns false (and leaves the plan unchanged) when the text
// is not one of these with a valid number.
bool add_fault(FaultPlan& plan, std::string_view text);

} // namespace sim
