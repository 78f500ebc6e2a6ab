// Reference waveforms: placement through both records' scales, and the
// menu commands against the toolkit double.

#include "app/handlers.h"
#include "app/help.h"
#include "app/reference.h"
#include "diag/waveform_file.h"
#include "tests/doubles/panel_double.h"
#include "tests/doubles/ui_double.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// The expected placement is written by hand, so a row checks place_reference against worked
// numbers and not against the same formula again.
struct PlacementCase {
    const char* what;
    int samples;
    // Each pair holds the seconds per sample first, then the volts per count.
    RecordScales reference, live;
    // In order: first sample drawn, number of samples, x of the first one, x step, gain and offset
    // of the counts.
    ReferencePlacement expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of PlacementCase; a
// failure then shows the row's name instead of raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.what;
}

// Graph x from 0 to 500 (the live record's sample index).
const PlacementCase PLACEMENTS[] = {
    {"SameScalesLieOnTheLiveTrace", 500, {1e-4, 0.1}, {1e-4, 0.1}, {0, 500, 0, 1, 1, 0}},
    // Taken at 2 ms/div, shown at 1 ms/div: twice as wide; the samples beyond
    // x = 500 but one are left off.
    {"SlowerTimebaseStretches", 500, {1e-4, 0.1}, {5e-5, 0.1}, {0, 252, 0, 2, 1, 0}},
    {"FasterTimebaseCompresses", 500, {5e-5, 0.1}, {1e-4, 0.1}, {0, 500, 0, 0.5, 1, 0}},
    // Taken at 1 V/div, shown at 500 mV/div: twice as tall about count 128.
    {"LargerVoltsPerDivisionGrowsAboutZero",
     500,
     {1e-4, 1.0 / 15},
     {1e-4, 0.5 / 15},
     {0, 500, 0, 1, 2, -128}},
    {"SmallerVoltsPerDivisionShrinksAboutZero",
     500,
     {1e-4, 0.2 / 15},
     {1e-4, 0.8 / 15},
     {0, 500, 0, 1, 0.25, 96}},
    // 1 s/div against 2 us/div: only the first sample and the next one,
    // which carries the line to the graph's edge.
    {"FarSlowerTimebaseKeepsTwoSamples", 500, {0.05, 0.1}, {1e-7, 0.1}, {0, 2, 0, 5e5, 1, 0}},
    {"OneSample", 1, {1e-4, 0.1}, {1e-4, 0.1}, {0, 1, 0, 1, 1, 0}},
    {"NoSamples", 0, {1e-4, 0.1}, {1e-4, 0.1}, {}},
    {"ZeroScaleOfTheReference", 500, {0.0, 0.1}, {1e-4, 0.1}, {}},
    {"InfiniteLiveScale", 500, {1e-4, 0.1}, {1e-4, 1.0 / 0.0}, {}},
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// The x step is the reference's seconds per sample over the live record's: 1e-4 / 5e-5 = 2. The
// gain is the same ratio of volts per count, and the offset keeps count 128 in place: 128 - 128 *
// gain, so gain 2 gives -128 and gain 0.25 gives 96. With step 2, sample 250 lies at x = 500 and
// sample 251 is the one kept beyond it, hence 252 samples.
TEST_P(Placement, PutsTimesAndVoltsWhereTheLiveTraceHasThem) {
    const PlacementCase& c = GetParam();
    const ReferencePlacement p = place_reference(c.samples, c.reference, c.live, 0.0, 500.0);
    EXPECT_EQ(p.first, c.expected.first);
    EXPECT_EQ(p.count, c.expected.count);
    EXPECT_DOUBLE_EQ(p.initial_x, c.expected.initial_x);
    EXPECT_DOUBLE_EQ(p.x_increment, c.expected.x_increment);
    EXPECT_DOUBLE_EQ(p.y_gain, c.expected.y_gain);
    // An absolute tolerance, because the offset is a difference that is often 0, where a
    // comparison in units of the last place allows almost no rounding.
    EXPECT_NEAR(p.y_offset, c.expected.y_offset, 1e-9);
    if (p.count > 0) {
        // A sample at count 128 is 0 V in both records.
        EXPECT_NEAR(128 * p.y_gain + p.y_offset, 128.0, 1e-9);
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Placement, ::testing::ValuesIn(PLACEMENTS),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Placement, ARangeStartingInsideTheRecordDrawsFromTheSampleBeforeIt) {
    // Equal scales make the x step 1, so x equals the sample index. Sample 300 is the last one
    // before 300.5 and lets the line enter from the left edge; 401 lets it leave past 400.
    const ReferencePlacement p = place_reference(1000, {1e-4, 0.1}, {1e-4, 0.1}, 300.5, 400.0);
    EXPECT_EQ(p.first, 300);
    EXPECT_EQ(p.count, 102); // 300 to 401
    // This is the x of the first sample drawn, not the start of the range.
    EXPECT_DOUBLE_EQ(p.initial_x, 300.0);
}

class ReferenceCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // The double's state is shared by all tests of the process, so each test starts from a
        // reset one.
        ui_double::reset();
        ui_double::set_up_program_panel();
        // The readout is dressed before find_panel_offers runs, since the offers are taken from
        // the panel as it is at that moment.
        auto& readout = ui_double::control(CTRL_REFERENCE);
        readout.kind = ui_double::ControlKind::text;
        readout.label = REFERENCE_LABEL;
        state.panel = 1; // the handle the double gives its one panel
        state.menu_bar = MENU_BAR_HANDLE;
        state.offers = find_panel_offers(state.panel, state.menu_bar);
        // A fatal failure in SetUp keeps the test body from running, so no command is tried
        // without its entries and readout.
        ASSERT_TRUE(state.offers.reference_entries);
        ASSERT_TRUE(state.offers.reference_readout);
        // The file popup's paths hold 79 characters: a short folder.
        dir = std::filesystem::path("/tmp/dravik-ref-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Binary mode keeps the line ends as given, and the temporary stream closes at the end of its
    // statement, so the file is complete before its path is used.
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    MainState state;
    std::filesystem::path dir;
};

TEST_F(ReferenceCommands, ABadFileIsNamedWithItsLineAndChangesNothing) {
    const std::string good = file("good.sig", "5258\n1\n128\n0.066667\n5.0e-005\n2\n100\n156\n");
    // The answer is queued before the command, which takes it when it asks for a file.
    ui_double::push_file_select(1, good);
    handle_menu_command(state, MENU_LOAD_REFERENCE);
    ASSERT_EQ(ui_double::plots().size(), 1u) << testing::PrintToString(ui_double::popup_texts());
    // A copy, so the second load cannot change what it is compared with.
    const auto before = ui_double::plots();
    ui_double::push_file_select(1, file("bad.sig", "5258\r\n1\r\n128\r\nx\r\n"));
    handle_menu_command(state, MENU_LOAD_REFERENCE);
    ASSERT_FALSE(ui_double::popups().empty());
    const std::string shown = ui_double::popups().back().text;
    EXPECT_NE(shown.find("bad.sig, line 4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("vertical scale"), std::string::npos) << shown;
    ASSERT_EQ(ui_double::plots().size(), 1u);
    EXPECT_EQ(ui_double::plots()[0].samples, before[0].samples);
    EXPECT_EQ(state.reference.samples, (std::vector<int16_t>{100, 156}));
}

TEST_F(ReferenceCommands, ASettingChangedPlacesItAgainAndClearRemovesItAndItsRow) {
    ui_double::push_file_select(1, file("r.sig", "5258\n1\n128\n0.066667\n5.0e-005\n2\n100\n156"));
    handle_menu_command(state, MENU_LOAD_REFERENCE);
    ASSERT_EQ(ui_double::plots().size(), 1u);
    const double first_gain = ui_double::plots()[0].y_gain;
    EXPECT_NE(ui_double::control(CTRL_REFERENCE).text, "");
    // Volts/div one step smaller: the reference grows.
    ui_set_value(state.panel, CTRL_VERTICAL, 6);
    update_reference(state);
    // Still one plot: the new placement replaces the old one instead of joining it.
    ASSERT_EQ(ui_double::plots().size(), 1u);
    EXPECT_GT(ui_double::plots()[0].y_gain, first_gain);
    handle_menu_command(state, MENU_CLEAR_REFERENCE);
    EXPECT_TRUE(ui_double::plots().empty());
    EXPECT_EQ(ui_double::control(CTRL_REFERENCE).text, "");
}

TEST(Help, AboutNamesVersionLicenceResourceFileAndPort) {
    MainState state;
    const std::string about = about_text(state);
    // Only the fixed words are looked for, in any order, so a new version number or another port
    // does not break the test.
    for (const char* part :
         {"dravik ", "Licence: GNU General Public License", "version 7", "Port: "}) {
        EXPECT_NE(about.find(part), std::string::npos) << part << " in " << about;
    }
}

} // namespace
