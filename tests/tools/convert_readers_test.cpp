// The built dravik-convert, its files read by tools we did not write:
// sigrok-cli for sessions and for the CSV table (through sigrok's CSV
// input), Python's csv module and numpy. Also the command line: several
// inputs into a folder, bad inputs, and outputs written whole or not at all.
//
// sigrok's CSV input exits 0 even when it fails to parse, so its output is
// checked, never its status.

#include <gtest/gtest.h>

#include "dravik_version.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests run the built program through run(), which gives back its exit status and its text;
// the files it writes then go to the other readers.
const std::string CONVERT = DRAVIK_BIN_DIR "/dravik-convert";

// Volts per count. data_file() and the bad files below spell the same number as text, so a change
// here must be made there too.
constexpr double VERTICAL_SCALE = 0.066667;
// The count also stands as 500 in the texts expected from sigrok-cli and --info.
constexpr int SAMPLES = 500;

// A sine around the middle value 128. Its amplitude of 120 keeps the samples within 8 and 248, so
// no sample touches 0 or 255 and --info must report no clipping.
std::vector<int> known_samples() {
    std::vector<int> s;
    for (int i = 0; i < SAMPLES; ++i) {
        // For i = 25 the angle is 1.57 and the sample 248; (248 - 128) * 0.066667 gives the
        // maximum of 8.000 V that --info must show.
        s.push_back(static_cast<int>(128 + std::lround(120 * std::sin(i * 0.0628))));
    }
    return s;
}

// A data file as the program writes one: 5258, 1, 128, the two scales, the
// count and the samples, each line ended by CR LF.
std::string data_file(const std::vector<int>& samples) {
    // The interval of 1.0e-007 s makes a sample rate of 10 MHz. The count is taken from the
    // samples, so it agrees with the lines that follow.
    std::string out =
        "5258\r\n1\r\n128\r\n0.066667\r\n1.0e-007\r\n" + std::to_string(samples.size()) + "\r\n";
    for (const int s : samples) {
        out += std::to_string(s) + "\r\n";
    }
    return out;
}

struct CommandRun {
    // Stays -1 when the command could not be started, and becomes -1 when a signal ended it;
    // neither can pass for an exit status.
    int status = -1;
    std::string output; // stdout and stderr together
};

// Runs a command line in the shell and waits for its end. The 2>&1 is appended to the whole text
// and so acts on the last command in it; callers pass a single command.
CommandRun run(const std::string& command) {
    CommandRun r;
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    std::size_t n = 0;
    // Reads up to the end of the output before pclose: a child with much to say would otherwise be
    // stopped by a full or closed pipe and its status would be lost. Appending n bytes keeps zero
    // bytes too.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        r.output.append(buf, n);
    }
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// True when the shell finds `tool`; its tests skip themselves otherwise.
bool have(const char* tool) {
    return run(std::string("command -v ") + tool).status == 0;
}

// Binary, so that CR LF and zero bytes arrive unchanged. A file that cannot be opened gives an
// empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The numbers of a sigrok CSV output (comment lines start with ';', the
// column header is text).
std::vector<double> sigrok_values(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        char* end = nullptr;
        const double x = std::strtod(line.c_str(), &end);
        // The number must fill the whole line: "1.25" counts, while "CH1", "1.25 V" and an empty
        // line do not. A value lost here shows up in the size check of expect_volts().
        if (!line.empty() && line[0] != ';' && end != line.c_str() && *end == '\0') {
            v.push_back(x);
        }
    }
    return v;
}

// sigrok prints six significant digits; a float keeps about seven.
void expect_volts(const std::vector<double>& got, const std::vector<int>& samples) {
    // Ends this helper when the counts differ, so the loop cannot run past the end of `samples`.
    ASSERT_EQ(got.size(), samples.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const double want = (samples[i] - 128) * VERTICAL_SCALE;
        // The fixed part serves values near 0 V, where a relative tolerance would vanish. At 8 V
        // the two parts allow 0.000081 V, far less than the 0.066667 V of one count.
        EXPECT_NEAR(got[i], want, 1e-6 + std::abs(want) * 1e-5) << "sample " << i;
    }
}

// Counts the places where `part` begins. The search goes on one character after each find, so
// overlapping ones count too: "aa" is twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A set, because a folder's entries come in no fixed order. Subfolders are listed by name but not
// entered.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Gives each test a folder of its own with the known samples in capture.sig, and clears it away
// afterwards.
class ConvertReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("dravik-convert-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        input_ = (dir_ / "capture.sig").string();
        // The unnamed stream closes here, so the whole file is on disk before the converter runs.
        std::ofstream(input_, std::ios::binary) << data_file(samples_);
    }
    void TearDown() override {
        // Entries of a folder without write permission cannot be removed, so the owner's rights
        // are put back before the cleanup.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // The extension alone picks the format, as no --to is given. A failed or talkative conversion
    // is recorded as a failure, but the path is returned all the same and the test goes on.
    std::string convert_to(const char* extension) {
        const std::string out = (dir_ / "capture").string() + extension;
        const CommandRun r = run(CONVERT + " " + input_ + " " + out);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "");
        return out;
    }

    // Filled when the fixture is constructed, which is before SetUp() writes the samples to the
    // file.
    std::vector<int> samples_ = known_samples();
    fs::path dir_;
    std::string input_;
};

TEST_F(ConvertReaders, SigrokReadsTheSessionsRateChannelAndVolts) {
    if (!have("sigrok-cli")) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps installs it)";
    }
    const std::string sr = convert_to(".sr");
    const CommandRun show = run("sigrok-cli -i " + sr + " --show");
    // 1 / 1.0e-007 s is 10,000,000 samples per second.
    EXPECT_NE(show.output.find("Samplerate: 10000000"), std::string::npos) << show.output;
    // The line end belongs to the text looked for; without it, 10 channels would match too.
    EXPECT_NE(show.output.find("Channels: 1\n"), std::string::npos) << show.output;
    EXPECT_NE(show.output.find("CH1: analog"), std::string::npos) << show.output;
    EXPECT_NE(show.output.find("Analog sample count: 500"), std::string::npos) << show.output;
    // A second run has sigrok decode the session and print its samples, which shows that the
    // volts, and not just the description, are right.
    expect_volts(sigrok_values(run("sigrok-cli -i " + sr + " -O csv").output), samples_);
}

TEST_F(ConvertReaders, SigrokCsvInputTakesTheRateFromTheTimeColumn) {
    if (!have("sigrok-cli")) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps installs it)";
    }
    const std::string csv = convert_to(".csv");
    // Tells sigrok that the first column is time and the second an analog value. No rate is given
    // here, so the one it shows must come from the times.
    const std::string input = "sigrok-cli -i " + csv + " -I csv:column_formats=t,a";
    const CommandRun show = run(input + " --show");
    EXPECT_NE(show.output.find("Samplerate: 10000000"), std::string::npos) << show.output;
    EXPECT_NE(show.output.find("Analog sample count: 500"), std::string::npos) << show.output;
    expect_volts(sigrok_values(run(input + " -O csv").output), samples_);
}

TEST_F(ConvertReaders, PythonCsvModuleAndNumpyLoadTheTable) {
    // Debian's Python, where python3-numpy installs numpy (not one earlier on PATH).
    const std::string python = "/usr/bin/python3";
    if (!fs::exists(python)) {
        GTEST_SKIP() << python << " is not installed (scripts/install-deps installs it)";
    }
    const std::string csv = convert_to(".csv");
    const std::string script = (dir_ / "check.py").string();
    // Both readers must agree on every number: the rows from the csv module are compared with
    // numpy's array for exact equality. The script then prints with repr, which loses no digits,
    // so the checks below see the values Python read.
    std::ofstream(script) << "import csv, sys\n"
                             "import numpy\n"
                             "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
                             "assert rows[0] == ['time_s', 'volts'], rows[0]\n"
                             "body = [[float(x) for x in r] for r in rows[1:]]\n"
                             "a = numpy.loadtxt(sys.argv[1], delimiter=',', skiprows=1)\n"
                             "assert a.shape == (len(body), 2), a.shape\n"
                             "assert (a == numpy.array(body)).all()\n"
                             "for t, v in body:\n"
                             "    print(repr(t), repr(v))\n";
    const CommandRun r = run(python + " " + script + " " + csv);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    std::vector<double> volts;
    double t = 0;
    double v = 0;
    // Stops at the first text that is not a number or at the end; if that is too early,
    // expect_volts() finds too few values.
    for (std::size_t i = 0; in >> t >> v; ++i) {
        // Row i must be at i * 100 ns. The tolerance is a hundred-millionth of one step.
        EXPECT_NEAR(t, static_cast<double>(i) * 1e-7, 1e-15) << "row " << i;
        volts.push_back(v);
    }
    expect_volts(volts, samples_);
}

TEST_F(ConvertReaders, SeveralInputsGoIntoAFolderAndABadOneStopsOnlyItself) {
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const std::string bad = (dir_ / "bad.sig").string();
    std::ofstream(bad, std::ios::binary)
        << "5258\r\n1\r\n128\r\n0.066667\r\n1.0e-007\r\n3\r\n1\r\n";
    const std::string second = (dir_ / "second.sig").string();
    fs::copy_file(input_, second);
    // An output from before. A failed conversion must leave it as it was.
    std::ofstream(out / "bad.csv") << "kept";

    const CommandRun r =
        run(CONVERT + " --to csv,sr " + input_ + " " + bad + " " + second + " " + out.string());
    // One bad input makes the status 1 although the other two are converted.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(bad + ":8: the file ends where sample 2 of 3 should follow"),
              std::string::npos)
        << r.output;
    // Each input is read once, however many formats it becomes: its fault is told once.
    EXPECT_EQ(occurrences(r.output, bad + ":8:"), 1u) << r.output;
    for (const char* name : {"capture.csv", "capture.sr", "second.csv", "second.sr"}) {
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    }
    // second.sig is a copy of capture.sig, so their tables must be equal byte for byte.
    EXPECT_EQ(read_file(out / "capture.csv"), read_file(out / "second.csv"));
    EXPECT_EQ(read_file(out / "bad.csv"), "kept");
    EXPECT_FALSE(fs::exists(out / "bad.sr"));
    // The exact list also shows that no half-written or temporary file stays behind.
    EXPECT_EQ(names_in(out), (std::set<std::string>{"bad.csv", "capture.csv", "capture.sr",
                                                    "second.csv", "second.sr"}));
}

TEST_F(ConvertReaders, InfoShowsHeaderRateScalesAndMeasurementsAndNamesABadFilesLine) {
    const std::string bad = (dir_ / "bad.sig").string();
    std::ofstream(bad, std::ios::binary) << "5258\r\n1\r\n128\r\n0.066667\r\n0.0\r\n";
    const CommandRun r = run(CONVERT + " --info " + bad + " " + input_);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(bad + ":5: the sampling interval 0.0 is not a finite number above 0"),
              std::string::npos)
        << r.output;
    // The extremes follow from the samples 248 and 8, which are 120 counts above and below 128:
    // 120 * 0.066667 V is 8.000 V.
    for (const char* row :
         {"  samples             500\n", "  sampling interval   1.0e-007 s (100.0 ns)\n",
          "  sample rate         10.00 MHz\n",
          "  vertical scale      0.066667 V per count (66.67 mV)",
          "  maximum             8.000 V\n", "  minimum             -8.000 V\n",
          "  clipped             no\n"}) {
        EXPECT_NE(r.output.find(row), std::string::npos) << row << "\n" << r.output;
    }
    // sin(0.0628 i): a period of 2 pi / 0.0628 samples of 100 ns, 99.95 kHz.
    EXPECT_TRUE(std::regex_search(
        r.output, std::regex("\n  frequency           (99\\.9[0-9]|100\\.0) kHz\n")))
        << r.output;
}

// A path under a plain file cannot be created, by root neither.
TEST_F(ConvertReaders, OutputThatCannotBeCreatedFailsAndLeavesNothing) {
    // A plain file stands where the output path needs a folder.
    const fs::path file = dir_ / "plain";
    std::ofstream(file) << "x";
    const CommandRun r = run(CONVERT + " " + input_ + " " + (file / "x.png").string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find((file / "x.png").string() + ": cannot open for writing"),
              std::string::npos)
        << r.output;
    // Both files are still there and nothing was added.
    EXPECT_EQ(names_in(dir_), (std::set<std::string>{"capture.sig", "plain"}));
}

// One command line and the answer expected. `what` also becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct UsageCase {
    const char* what;
    std::string arguments;
    // 0 for help and version, 2 for a command line that cannot be followed, and 1 when the command
    // line is right but a file fails.
    int status;
    std::string says;
};

// GoogleTest finds this by its argument's type, so it must stay in the namespace of UsageCase.
// Without it a failure would show the bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.what;
}

class ConvertUsage : public ::testing::TestWithParam<UsageCase> {};

// Looks for the expected text anywhere in the output, so a case need not spell out the whole
// message.
TEST_P(ConvertUsage, AnswersWithItsStatusAndText) {
    const CommandRun r = run(CONVERT + " " + GetParam().arguments);
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(GetParam().says), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertUsage,
    ::testing::Values(
        UsageCase{"Help", "--help", 0, "usage: dravik-convert"},
        UsageCase{"Version", "--version", 0,
                  std::string("dravik-convert ") + DRAVIK_VERSION + "\n"},
        UsageCase{"UnknownOption", "--frobnicate a b", 2,
                  "dravik-convert: unknown option '--frobnicate' (see --help)\n"},
        UsageCase{"ValueForAFlag", "--help=x", 2, "option --help takes no value"},
        UsageCase{"FormatWithoutValue", "a.sig --to", 2, "option --to needs a value"},
        UsageCase{"NoOutput", "a.sig", 2, "give an input and an output"},
        UsageCase{"UnknownExtension", "a.sig b.txt", 2, "cannot tell the format of b.txt"},
        UsageCase{"UnknownFormatName", "--to xls a.sig /tmp", 2, "unknown format in 'xls'"},
        UsageCase{"FolderWithoutFormat", "a.sig b.sig /tmp", 2, "give --to FORMAT"},
        UsageCase{"MissingInput", "/nonexistent-dravik/a.sig /tmp/dravik-never.csv", 1,
                  "/nonexistent-dravik/a.sig: cannot open the file"}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
