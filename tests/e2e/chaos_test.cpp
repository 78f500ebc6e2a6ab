// The program against the chaos instrument (every fault kind at random,
// from a seed), driven by a seeded random user: whatever comes, it ends by
// itself within the protocol's bounds, through its own exit, without a
// sanitizer report, and every data file is either complete or untouched.
//
// A script cannot know when a question comes. Where the program has a
// question open and the script an action line (or the other way round), the
// run ends there with status 3; the user then answers that question at
// random (or drops the answer that had nothing to answer) and the session is
// run again from the start, so that the sessions go deep. Every run counts.

#include "tests/e2e/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* OLD_CONTENT = "an earlier capture\n";
const std::vector<std::string> DATA_FILES = {"kept.sig", "new1.sig", "new2.sig"};

struct Script {
    std::vector<std::string> lines;
    std::string text() const {
        std::string t;
        for (const auto& l : lines) {
            t += l + "\n";
        }
        return t;
    }
};

// A user who switches acquisition, turns every setting, drags the level
// cursors, saves now and then and finally quits.
Script random_user(std::mt19937& rng, int actions) {
    auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    auto line = [](auto... parts) {
        std::ostringstream s;
        (s << ... << parts);
        return s.str();
    };
    Script script;
    std::set<std::string> existing = {"kept.sig"};
    script.lines.push_back("set 9 0");
    for (int i = 0; i < actions; ++i) {
        switch (pick(0, 9)) {
        case 0:
            script.lines.push_back(line("set 9 ", pick(0, 1)));
            break;
        case 1:
            script.lines.push_back(line("set 1 ", pick(0, 17)));
            break;
        case 2:
            script.lines.push_back(line("set 4 ", pick(0, 11)));
            break;
        case 3:
            script.lines.push_back(line("set ", pick(13, 15), " ", pick(0, 2)));
            break;
        case 4:
            script.lines.push_back(line("set ", pick(16, 18), " ", pick(0, 1)));
            break;
        case 5:
            script.lines.push_back(
                line("cursor 0 ", pick(2, 3), " ", pick(0, 499), " ", pick(10, 245)));
            break;
        case 6: {
            const std::string& name = DATA_FILES[static_cast<size_t>(pick(0, 2))];
            script.lines.push_back("menu 1");
            script.lines.push_back("file " + name);
            if (existing.count(name) != 0) {
                script.lines.push_back(pick(0, 1) == 0 ? "yes" : "no");
            }
            existing.insert(name);
            break;
        }
        case 7:
            script.lines.push_back("press 19");
            break;
        default: {
            const int n = pick(1, 4);
            script.lines.push_back(line("idle ", n));
            break;
        }
        }
    }
    script.lines.push_back("menu 768");
    script.lines.push_back("yes");
    return script;
}

// Mends the script where the run showed that it did not fit the questions
// that came: true when it was changed, false when the run ended by itself.
bool answer_where_asked(const ProgramRun& run, Script& script, std::mt19937& rng) {
    for (const std::string& t : run.transcript) {
        size_t number = 0;
        char reason[200] = {};
        if (std::sscanf(t.c_str(), "script: line %zu: %199[^\n]", &number, reason) != 2 ||
            number < 1 || number > script.lines.size()) {
            continue;
        }
        const std::string why = reason;
        auto at = script.lines.begin() + static_cast<long>(number - 1);
        if (why.rfind("a popup needs an answer", 0) == 0) {
            script.lines.insert(at, std::bernoulli_distribution(0.5)(rng) ? "yes" : "no");
            return true;
        }
        if (why.find("answers no popup") != std::string::npos) {
            script.lines.erase(at);
            return true;
        }
        if (why.find("does not answer this popup") != std::string::npos) {
            *at = "cancel"; // a file selection came where a question was expected
            return true;
        }
        ADD_FAILURE() << "the random user wrote a line the program cannot take: " << t;
        return false;
    }
    return false;
}

// A data file as the program writes it: six header lines and 500 samples.
bool complete_data_file(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line.back() != '\r') {
            return false;
        }
        line.pop_back();
        ++lines;
        if (lines > 6) {
            char* end = nullptr;
            const long v = std::strtol(line.c_str(), &end, 10);
            if (*end != '\0' || v < 0 || v > 255) {
                return false;
            }
        }
    }
    return lines == 506 && text.rfind("5258\r\n", 0) == 0;
}

// Milliseconds of the first simulator log line that ends with `what`, or -1.
long log_time(const std::string& log, const std::string& what) {
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > what.size() &&
            line.compare(line.size() - what.size(), what.size(), what) == 0) {
            return std::strtol(line.c_str(), nullptr, 10);
        }
    }
    return -1;
}

// The most exchanges a script line can lead to: its handler's longest
// plan, and the pass's acquisition (waveform, hold, status, hold again).
int exchanges_bound(const std::string& line) {
    int handler = 0;
    if (line.rfind("cursor", 0) == 0) {
        handler = 20; // select, status, 16 level steps, status
    } else if (line.rfind("set 1 ", 0) == 0 || line.rfind("set 4 ", 0) == 0) {
        handler = 8; // status, select, six index steps
    } else if (line.rfind("set 13", 0) == 0 || line.rfind("set 14", 0) == 0 ||
               line.rfind("set 15", 0) == 0) {
        handler = 17; // status, eight advances with their status reads
    } else if (line.rfind("set", 0) == 0 || line.rfind("press", 0) == 0) {
        handler = 2;
    }
    int passes = 1;
    if (line.rfind("idle ", 0) == 0) {
        passes = std::atoi(line.c_str() + 5);
    }
    return handler + 4 * passes;
}

// One exchange waits at most 20 echo polls and 20 reply polls, each at most
// two ticks of 1/18.2065 s.
constexpr double EXCHANGE_BOUND_S = 41 * 2 / 18.2065;
// From the line hanging up to the end: one exchange at its full time-outs,
// the rest fail at once; the sanitized build gets the same slack.
constexpr long HANG_UP_TO_END_MS = 15000;

int run_bound_s(const Script& script) {
    int exchanges = 0;
    for (const auto& line : script.lines) {
        exchanges += exchanges_bound(line);
    }
    return 30 + static_cast<int>(exchanges * EXCHANGE_BOUND_S);
}

// One chaos session: every check on its run.
void check_session(const ProgramRun& run, const std::string& dir) {
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.sanitizer_report, "");
    EXPECT_TRUE(run.exit_status == 0 || run.exit_status == 3) << run.exit_status;
    ASSERT_FALSE(run.transcript.empty());
    EXPECT_EQ(run.transcript.back(), "exit: " + std::to_string(run.exit_status))
        << "the program did not leave through its own exit";

    const long closed = log_time(run.sim_log, " line closed");
    const long ended = log_time(run.sim_log, " program ended " + std::to_string(run.exit_status));
    EXPECT_GE(ended, 0);
    if (closed >= 0) {
        EXPECT_LE(ended - closed, HANG_UP_TO_END_MS) << "from the hang-up to the end";
    }

    const std::string kept = read_file(dir + "/kept.sig");
    EXPECT_TRUE(kept == OLD_CONTENT || complete_data_file(kept)) << kept.substr(0, 200);
    for (const std::string name : {"new1.sig", "new2.sig"}) {
        if (fs::exists(dir + "/" + name)) {
            EXPECT_TRUE(complete_data_file(read_file(dir + "/" + name))) << name;
        }
    }
    // Nothing else was left behind (no partial file of an interrupted save).
    const std::set<std::string> known = {"kept.sig",   "new1.sig",       "new2.sig",
                                         "script.txt", "transcript.txt", "sim.log"};
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(known.count(entry.path().filename().string()), 1u) << entry.path();
    }
}

constexpr int MAX_RUNS = 6;

class Chaos : public ::testing::TestWithParam<unsigned> {};

TEST_P(Chaos, EndsByItselfWithoutReportAndLeavesFilesCompleteOrUntouched) {
    const unsigned seed = GetParam();
    std::mt19937 rng(seed);
    Script script = random_user(rng, 12);
    for (int attempt = 0; attempt < MAX_RUNS; ++attempt) {
        const std::string dir = make_temp_dir();
        write_file(dir + "/kept.sig", OLD_CONTENT);
        RunOptions o;
        o.script = script.text();
        o.work_dir = dir;
        o.sim_args = {"--seed", std::to_string(seed), "--fault",
                      "chaos=" + std::to_string(seed) + ",0.05"};
        // Not a speed limit: a program that waits beyond what the time-outs allow hangs.
        o.timeout_s = run_bound_s(script);
        const ProgramRun run = run_program(o);
        {
            SCOPED_TRACE(
                "run " + std::to_string(attempt) + ", script:\n" + o.script +
                "\nsimulator log tail:\n" +
                run.sim_log.substr(run.sim_log.size() > 2000 ? run.sim_log.size() - 2000 : 0));
            check_session(run, dir);
        }
        fs::remove_all(dir);
        if (::testing::Test::HasFailure() || !answer_where_asked(run, script, rng)) {
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Chaos, ::testing::Values(1u, 2u, 3u, 4u));

} // namespace
