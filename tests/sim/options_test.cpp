/*
 * Checks how a command line becomes a sim::SimOptions: what a valid line sets, what stays at its
 * default, and which lines are refused. The parsing tests pass a fresh options object and error
 * string to parse_options, whose result says whether the line was accepted. The help test uses a
 * fixed word list, which has to be extended by hand when an option or fault is added.
 */
#include "sim/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(SimOptions, ValidCommandLines) {
    sim::SimOptions o;
    std::string error;
    // Values come both as a separate argument and after an equals sign (--seed=9), so both forms
    // have to parse.
    ASSERT_TRUE(sim::parse_options(
        {"--baud", "9600", "--seed=9", "--log", "x.log", "--signal", "square,50,2,0.5,0", "--fault",
         "no-echo@3", "--fault", "short-status=10", "--status",
         "0102030405060708090a0b0c0d0e0f10111213141516", "--launch", "--", "prog", "--pty", "-x"},
        o, error))
        << error;
    EXPECT_EQ(o.mode, sim::RunMode::launch);
    EXPECT_EQ(o.program, (Args{"prog", "--pty", "-x"})); // everything after -- is the program's
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.log_path, "x.log");
    EXPECT_EQ(o.signal.kind, sim::SignalKind::square);
    EXPECT_DOUBLE_EQ(o.signal.frequency_hz, 50);
    EXPECT_DOUBLE_EQ(o.signal.vpp_v, 2);
    EXPECT_DOUBLE_EQ(o.signal.offset_v, 0.5);
    EXPECT_EQ(o.faults.no_echo_at.count(3), 1u);
    EXPECT_EQ(o.faults.short_status, 10);
    // The status text is 44 hex digits, two per byte: 01 gives 1 at index 0 and 16 gives 22 at
    // index 21.
    for (int i = 0; i < sim::STATUS_SIZE; ++i) {
        EXPECT_EQ(o.status[static_cast<std::size_t>(i)], i + 1);
    }
    EXPECT_TRUE(o.status_given);
}

TEST(SimOptions, DefaultsAreAnInstrumentTheProgramStartsAcquiringFromAt19200) {
    sim::SimOptions o;
    std::string error;
    ASSERT_TRUE(sim::parse_options({"--pty"}, o, error)) << error;
    EXPECT_EQ(o.baud, 19200);
    // The program's start-up leaves its hold switch off for a set hold bit.
    EXPECT_EQ(status_hold(o.status), 1);
    EXPECT_EQ(o.status, sim::default_status());
    EXPECT_FALSE(o.status_given); // so the instrument acquires from power-up
}

TEST(SimOptions, BadCommandLinesAreRefusedWithAReason) {
    // After the first three, which lack a mode or a program, the cases add one bad part to --pty,
    // so a missing mode can't be the reason. 0102 gives 2 status bytes instead of 22.
    const Args cases[] = {
        {},
        {"--launch"},
        {"--launch", "--"},
        {"--pty", "--baud"},
        {"--pty", "--baud", "0"},
        {"--pty", "--baud", "-5"},
        {"--pty", "--baud", "fast"},
        {"--pty", "--status", "0102"},
        {"--pty", "--status", "zz02030405060708090a0b0c0d0e0f10111213141516"},
        {"--pty", "--signal", "saw,1,1,0,0"},
        {"--pty", "--signal", "sine,0,1,0,0"},
        {"--pty", "--signal", "sine,1,-1,0,0"},
        {"--pty", "--signal", "sine,1,1,0"},
        {"--pty", "--signal", "sine,1,1,0,nan"},
        {"--pty", "--fault", "loud"},
        {"--pty", "--seed", "-1"},
        {"--pty", "--log", ""},
        {"--pty", "--frobnicate"},
    };
    for (const auto& args : cases) {
        // Fresh objects keep an error text left by one case from satisfying the check of the next.
        sim::SimOptions o;
        std::string error;
        EXPECT_FALSE(sim::parse_options(args, o, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(args);
    }
}

TEST(SimOptions, HelpNamesEveryOptionAndFault) {
    const std::string help = sim::help_text();
    for (const char* word :
         {"--pty", "--launch", "DRAVIK_COM2", "--status", "--signal", "--baud", "--log", "--seed",
          "--fault", "no-echo@N", "wrong-echo@N", "short-status=N", "short-waveform=N",
          "silent-after=N", "hangup-after=N", "noise=P"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

} // namespace
