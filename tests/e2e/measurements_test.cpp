// The readouts in seconds and volts, end to end: the built program against
// the simulator with a known signal, and panels that only meet the contract.

#include "tests/e2e/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string bin(const char* name) {
    return std::string(DRAVIK_BIN_DIR) + "/" + name;
}

// "--status=" with bytes 0 to 6; the rest are zero.
std::string status_arg(std::vector<int> bytes) {
    bytes.resize(22, 0);
    std::string hex;
    for (int b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b & 0xFF);
        hex += two;
    }
    return "--status=" + hex;
}

std::string lines(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) {
        s += p;
        s += '\n';
    }
    return s;
}

// The last "values:" line of a transcript.
std::string last_values(const ProgramRun& run) {
    std::string found;
    for (const std::string& l : run.transcript) {
        if (l.rfind("values: ", 0) == 0) {
            found = l;
        }
    }
    return found;
}

// The quoted text of control `id` in a "values:" line, unescaped.
std::string text_of(const std::string& values, int id) {
    const std::string key = " " + std::to_string(id) + "=\"";
    const size_t at = values.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no text for control " << id << " in " << values;
        return {};
    }
    std::string out;
    for (size_t i = at + key.size(); i < values.size() && values[i] != '"'; ++i) {
        if (values[i] == '\\' && i + 1 < values.size()) {
            ++i;
        }
        out += values[i];
    }
    return out;
}

// The number after `name` in a readout, its SI prefix applied (a reader of
// our own texts written apart from the formatter).
double number_after(const std::string& text, const char* name) {
    const size_t at = text.find(name);
    if (at == std::string::npos) {
        ADD_FAILURE() << name << " not in " << text;
        return NAN;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + at + std::strlen(name), &end);
    while (*end == ' ') {
        ++end;
    }
    const std::string prefix(end, std::strlen(end) > 0 ? 1 : 0);
    if (prefix == "m") {
        return v * 1e-3;
    }
    if (prefix == "\xB5") {
        return v * 1e-6;
    }
    if (prefix == "k") {
        return v * 1e3;
    }
    return v;
}

struct SigFile {
    double volts_per_count = 0.0;
    double delta_t_s = 0.0;
    std::vector<int> samples;
};

SigFile read_sig(const std::string& path) {
    std::istringstream in(read_file(path));
    SigFile f;
    int id = 0, first = 0, second = 0, n = 0;
    in >> id >> first >> second >> f.volts_per_count >> f.delta_t_s >> n;
    for (int i = 0, s = 0; i < n && in >> s; ++i) {
        f.samples.push_back(s);
    }
    return f;
}

TEST(MeasurementReadouts, ShowTheSimulatedSignalAndAgreeWithTheSavedFile) {
    // 200 us/div (10 us a sample: five periods of 1 kHz in the record) and
    // 500 mV/div (33.3 mV a count); the instrument acquires from the start.
    RunOptions o;
    o.sim_args = {status_arg({6, 0x00, 143, 0x10, 6, 100, 0x02}), "--signal=sine,1000,2,0.5,0.005"};
    o.script = lines({"idle 3", "set 9 1", "set 10 3", "cursor 0 4 300 200", "cursor 0 5 100 60",
                      "values", "menu 1", "file m.sig", "menu 768"});
    const ProgramRun run = run_program(o);
    ASSERT_EQ(run.exit_status, 0);
    const std::string values = last_values(run);
    const std::string timing = text_of(values, 20);
    const std::string volts = text_of(values, 21) + " " + text_of(values, 22);
    const std::string cursors = text_of(values, 23);
    const double count_v = 0.5 / 15.0;

    // The known signal, within the accuracy the readouts promise.
    EXPECT_NEAR(number_after(timing, "Freq ") / 1000.0, 1.0, 0.005) << timing;
    EXPECT_NEAR(number_after(timing, "Period ") / 1e-3, 1.0, 0.005) << timing;
    EXPECT_NEAR(number_after(timing, "Duty "), 50.0, 1.0) << timing;
    EXPECT_NEAR(number_after(volts, "Vpp "), 2.0, count_v) << volts;
    EXPECT_NEAR(number_after(volts, "Max "), 1.5, count_v) << volts;
    EXPECT_NEAR(number_after(volts, "Min "), -0.5, count_v) << volts;
    EXPECT_NEAR(number_after(volts, "Mean "), 0.5, count_v) << volts;
    EXPECT_NEAR(number_after(volts, "RMS "), std::sqrt(0.25 + 0.5), count_v) << volts;
    // dX 200 samples, dY 140 counts; level A 143 and level B 100 in volts.
    EXPECT_EQ(cursors, "Cursors     dt 2.000 ms     dV 4.67 V     1/dt 500.0 Hz");
    EXPECT_EQ(text_of(values, 24), "500 mV");
    EXPECT_EQ(text_of(values, 25), "-933 mV");

    // The saved file of the same trace gives the same volts and seconds.
    const SigFile f = read_sig(run.work_dir + "/m.sig");
    ASSERT_EQ(f.samples.size(), 500u);
    EXPECT_DOUBLE_EQ(f.delta_t_s, 1e-5);
    const auto [lo, hi] = std::minmax_element(f.samples.begin(), f.samples.end());
    const double rounding = 0.005; // three digits of a value near 1 V
    EXPECT_NEAR(number_after(volts, "Vpp "), (*hi - *lo) * f.volts_per_count, rounding) << volts;
    EXPECT_NEAR(number_after(volts, "Max "), (*hi - 128) * f.volts_per_count, rounding) << volts;
    EXPECT_NEAR(number_after(volts, "Min "), (*lo - 128) * f.volts_per_count, rounding) << volts;
    EXPECT_NEAR(number_after(cursors, "dt ") / f.delta_t_s, 200.0, 1e-9) << cursors;
    std::filesystem::remove_all(run.work_dir);
}

// Our panel without the readouts, with `extra` controls appended after
// control 19, compiled into the run's directory.
void write_panel(const std::string& dir, const std::string& extra) {
    std::string json =
        read_file(std::string(DRAVIK_SOURCE_DIR) + "/tests/data/contract_panel.json");
    const std::string last = "\"label\": \"Autoset\", \"width\": 7}";
    const size_t at = json.find(last);
    ASSERT_NE(at, std::string::npos);
    json.insert(at + last.size(), extra);
    write_file(dir + "/panel.json", json);
    const std::string cmd = bin("dravik-uirc") + " -I " + DRAVIK_LOGO_DIR + " --font-dir " +
                            bin("fonts") + " " + dir + "/panel.json -o " + dir + "/dravik.UIR";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

struct ContractRun {
    std::vector<int> bytes;
    std::vector<std::string> transcript;
};

ContractRun run_with_panel(const std::string& extra) {
    RunOptions o;
    o.work_dir = make_temp_dir();
    write_panel(o.work_dir, extra);
    o.sim_args = {status_arg({8, 0x00, 143, 0x10, 6, 100, 0x02}), "--signal=square,150,3,0,0.02"};
    o.script = lines({"idle 2", "values", "set 10 3", "cursor 0 4 300 200", "cursor 0 5 120 60",
                      "set 10 1", "cursor 0 2 60 170", "set 4 5", "idle 2", "values", "set 9 1",
                      "screenshot shot.png", "menu 768", "yes"});
    const ProgramRun run = run_program(o);
    EXPECT_EQ(run.exit_status, 0);
    std::filesystem::remove_all(o.work_dir);
    return {received_bytes(run.sim_log), run.transcript};
}

// Items of a "values:" line up to control 19, and the rest.
void split_values(const std::string& line, std::string& contract, std::string& beyond) {
    std::istringstream in(line.substr(std::strlen("values:")));
    std::string item;
    contract.clear();
    beyond.clear();
    while (in >> item) {
        (std::atoi(item.c_str()) < 20 ? contract : beyond) += " " + item;
    }
}

TEST(MeasurementReadouts, PanelWithAnotherControlAtTwentyShowsAndSendsWhatItDoesWithout) {
    const ContractRun plain = run_with_panel("");
    ASSERT_FALSE(plain.bytes.empty());
    const struct {
        const char* name;
        std::string extra;
        std::string file_values; // controls 20 and on, as the file leaves them
    } others[] = {
        {"text message labelled Measurement, five unlabelled after it",
         ",{\"id\": 20, \"type\": \"text\", \"at\": [12, 300], \"label\": \"Measurement\", "
         "\"message\": \"m0\"},"
         "{\"id\": 21, \"type\": \"text\", \"at\": [12, 320], \"message\": \"m1\"},"
         "{\"id\": 22, \"type\": \"text\", \"at\": [12, 340], \"message\": \"m2\"},"
         "{\"id\": 23, \"type\": \"text\", \"at\": [12, 360], \"message\": \"m3\"},"
         "{\"id\": 24, \"type\": \"text\", \"at\": [12, 380], \"message\": \"m4\"},"
         "{\"id\": 25, \"type\": \"text\", \"at\": [12, 400], \"message\": \"m5\"}",
         " 20=\"m0\" 21=\"m1\" 22=\"m2\" 23=\"m3\" 24=\"m4\" 25=\"m5\""},
        {"numeric indicator labelled Measurements",
         ",{\"id\": 20, \"type\": \"entry\", \"mode\": \"indicator\", \"at\": [12, 300], "
         "\"label\": \"Measurements\", \"width\": 5, \"max_length\": 6, \"default\": 7}",
         " 20=7"},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        const ContractRun run = run_with_panel(o.extra);
        EXPECT_EQ(run.bytes, plain.bytes);
        ASSERT_EQ(run.transcript.size(), plain.transcript.size());
        for (size_t i = 0; i < run.transcript.size(); ++i) {
            if (run.transcript[i].rfind("values:", 0) != 0) {
                EXPECT_EQ(run.transcript[i], plain.transcript[i]);
                continue;
            }
            std::string contract, beyond, plain_contract, plain_beyond;
            split_values(run.transcript[i], contract, beyond);
            split_values(plain.transcript[i], plain_contract, plain_beyond);
            EXPECT_EQ(contract, plain_contract);
            EXPECT_EQ(plain_beyond, "");
            EXPECT_EQ(beyond, o.file_values);
        }
    }
}

} // namespace
