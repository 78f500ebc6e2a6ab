// Instrument setups against the simulated instrument: a saved setup, loaded
// after every setting was changed, brings the instrument back to the same
// status; a line lost on the way names what was reached.

#include "tests/e2e/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every key of a setup file with its value.
std::map<std::string, std::string> setup_values(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 3);
        }
    }
    return values;
}

bool shown(const ProgramRun& run, const std::string& line) {
    return std::find(run.transcript.begin(), run.transcript.end(), line) != run.transcript.end();
}

std::string script(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) {
        s += std::string(l) + "\n";
    }
    return s;
}

// Instrument at timebase 8, level A 143, coupling 1, volts/div 6, level B
// 100, Auto, hold bit clear.
const std::string START = "--status=08008F100664" + std::string(32, '0');

} // namespace

TEST(Setups, ALoadedSetupBringsBackTheSavedStatusAfterEverySettingChanged) {
    RunOptions o;
    o.sim_args = {START};
    o.script = script({// A setup that differs from the start in every setting but hold.
                       "set 1 10", "set 4 4", "set 15 1", "set 13 1", "set 14 2", "set 16 1",
                       "set 17 1", "set 18 1", "set 10 1", "cursor 0 2 60 170", "set 10 2",
                       "cursor 0 3 60 90", "menu 701", "file saved.set",
                       // Everything changed again.
                       "set 1 6", "set 4 7", "set 13 0", "set 15 2", "set 14 0", "set 16 0",
                       "set 17 0", "set 18 0", "set 10 1", "cursor 0 2 60 100", "set 10 2",
                       "cursor 0 3 60 200", "menu 701", "file changed.set",
                       // Back to the saved setup, and what the instrument reports then.
                       "menu 702", "file saved.set", "menu 701", "file loaded.set", "menu 768"});
    const ProgramRun run = run_program(o);
    ASSERT_EQ(run.exit_status, 0) << ::testing::PrintToString(run.transcript.back());
    const auto saved = setup_values(read_file(run.work_dir + "/saved.set"));
    const auto changed = setup_values(read_file(run.work_dir + "/changed.set"));
    const auto loaded = setup_values(read_file(run.work_dir + "/loaded.set"));
    ASSERT_EQ(saved.size(), 11u);
    EXPECT_EQ(read_file(run.work_dir + "/saved.set").rfind("dravik setup 1\n", 0), 0u);
    for (const auto& [key, value] : saved) {
        if (key != "hold") {
            EXPECT_NE(changed.at(key), value) << key << " was not changed";
        }
    }
    ASSERT_EQ(loaded.size(), saved.size());
    for (const auto& [key, value] : saved) {
        // A level lands within the instrument's smallest level step.
        const int slack = key.rfind("level_", 0) == 0 ? 2 : 0;
        EXPECT_LE(std::abs(std::stoi(loaded.at(key)) - std::stoi(value)), slack) << key;
    }
    EXPECT_TRUE(shown(run, "message: Settings loaded: every setting reached."));
    std::filesystem::remove_all(run.work_dir);
}

TEST(Setups, ALineLostWhileLoadingNamesTheSettingsReachedBefore) {
    RunOptions o;
    o.work_dir = make_temp_dir();
    write_file(o.work_dir + "/setup.set", "dravik setup 1\ntimebase = 12\nvolts_per_div = 4\n"
                                          "trigger_mode = 64\npretrig = 0\ncoupling = 1\n"
                                          "slope = 0\nprobe = 1\nchannel = 1\nlevel_a = 143\n"
                                          "level_b = 100\nhold = 0\n");
    // Start-up's status, then channel (status, toggle), probe (status,
    // toggle), coupling (status): the line goes during the volts/div step.
    o.sim_args = {START, "--fault=hangup-after=7"};
    o.script = script({"menu 702", "file setup.set"});
    const ProgramRun run = run_program(o);
    EXPECT_TRUE(shown(run, "message: The link failed while setting volts/div. Settings reached: "
                           "channel, probe, coupling."))
        << ::testing::PrintToString(run.transcript);
    std::filesystem::remove_all(run.work_dir);
}

TEST(Setups, AFileThatIsNoSetupIsRefusedWithItsLineAndSendsNothing) {
    RunOptions o;
    o.work_dir = make_temp_dir();
    write_file(o.work_dir + "/bad.set", "dravik setup 1\ntimebase = 12\nprobe = 7\n");
    o.sim_args = {START};
    o.script = script({"menu 702", "file bad.set", "menu 768"});
    const ProgramRun run = run_program(o);
    EXPECT_TRUE(shown(run, "message: bad.set: line 3: probe takes 0 to 1; nothing changed."))
        << ::testing::PrintToString(run.transcript);
    EXPECT_EQ(received_bytes(run.sim_log), std::vector<int>{240}); // start-up's status only
    std::filesystem::remove_all(run.work_dir);
}
