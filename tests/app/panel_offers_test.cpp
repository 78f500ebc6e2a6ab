// The one rule that tells our panel and menu bar from ones that meet only
// the contract: each case is a resource file loaded by the real toolkit,
// our own, the contract-only fixture, or ours with one thing changed.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/panel_offers.h"
#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "uir/model.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace {

std::vector<uint8_t> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct OffersCase {
    const char* name;
    const char* file;                   // the resource file the case starts from
    void (*change)(uir::ResourceFile&); // applied to its panel 0 and menu bar 0
    bool unit_readouts;
    bool recording_entry;
    bool recording_text;
};

void PrintTo(const OffersCase& c, std::ostream* os) {
    *os << c.name;
}

uir::Control& control(uir::ResourceFile& f, int id) {
    return f.panels.at(0).controls.at(static_cast<size_t>(id));
}

uir::MenuItem& item(uir::ResourceFile& f, int16_t id) {
    for (uir::Menu& m : f.menu_bars.at(0).menus) {
        for (uir::MenuItem& i : m.items) {
            if (i.id == id) {
                return i;
            }
        }
    }
    ADD_FAILURE() << "our menu bar has no item " << id;
    static uir::MenuItem none;
    return none;
}

uir::MenuItem& recording_item(uir::ResourceFile& f) {
    return item(f, MENU_RECORD_WAVEFORMS);
}

const char* const OURS = DRAVIK_UIR_PATH;
const char* const CONTRACT = DRAVIK_CONTRACT_UIR;

const OffersCase CASES[] = {
    {"OurPanelAndMenuBar", OURS, [](uir::ResourceFile&) {}, true, true, true},
    {"ContractOnlyPanelAndMenuBar", CONTRACT, [](uir::ResourceFile&) {}, false, false, false},
    {"MeasurementsLabelInLowerCase", OURS,
     [](uir::ResourceFile& f) {
         control(f, CTRL_MEASUREMENTS).label = uir::make_text("measurements");
     },
     false, true, true},
    {"MeasurementsLabelWithATrailingBlank", OURS,
     [](uir::ResourceFile& f) {
         control(f, CTRL_MEASUREMENTS).label = uir::make_text("Measurements ");
     },
     false, true, true},
    {"ReadoutWithALabel", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_AVERAGES).label = uir::make_text("Mean"); }, false,
     true, true},
    {"ReadoutOfAnotherKind", OURS,
     [](uir::ResourceFile& f) {
         uir::Control entry = control(f, 2); // a numeric indicator
         entry.control_id = CTRL_LEVEL_B_VOLTS;
         entry.label = std::nullopt;
         control(f, CTRL_LEVEL_B_VOLTS) = entry;
     },
     false, true, true},
    {"ReadoutsWithoutTheRecordingText", OURS,
     [](uir::ResourceFile& f) { f.panels.at(0).controls.resize(CTRL_RECORDING); }, true, true,
     false},
    {"RecordingLabelCutShort", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_RECORDING).label = uir::make_text("Record"); },
     true, true, false},
    {"RecordingEntryWithAnotherText", OURS,
     [](uir::ResourceFile& f) { recording_item(f).text = uir::make_text("Record waveforms"); },
     true, false, true},
    {"RecordingEntryTextUnderAnotherIdentifier", OURS,
     [](uir::ResourceFile& f) { recording_item(f).id = 6; }, true, false, true},
};

// The real toolkit, open headless at 640x480, and the resource file a case
// writes, removed afterwards.
class ToolkitOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Toolkit& tk = ui::toolkit();
        tk.close();
        ASSERT_EQ(tk.open_with(display::make_headless_backend(), *common::find_display_mode(72)),
                  0);
        tk.load_context.font_dir = DRAVIK_FONT_DIR;
    }
    void TearDown() override {
        ui::toolkit().close();
        if (!path.empty()) {
            std::remove(path.c_str());
        }
    }
    std::string path;
};

class PanelOffersRule : public ToolkitOpen, public ::testing::WithParamInterface<OffersCase> {};

TEST_P(PanelOffersRule, OffersOnlyWhatIsThereExactly) {
    const OffersCase& c = GetParam();
    uir::ResourceFile file;
    ASSERT_EQ(uir::read_resource_file(file_bytes(c.file), 640, file), 0) << c.file;
    c.change(file);
    path = ::testing::TempDir() + "offers." + std::to_string(::getpid()) + ".uir";
    const uir::WriteResult written = uir::write_resource_file(file, path);
    ASSERT_EQ(written.code, uir::UIR_WRITE_OK) << written.message;

    const int16_t bar = ui_load_menu_bar(path.c_str(), 0);
    ASSERT_EQ(bar, MENU_BAR_HANDLE);
    const int16_t panel = ui_load_panel(path.c_str(), 0);
    ASSERT_GT(panel, 0);
    const PanelOffers o = find_panel_offers(panel, bar);
    EXPECT_EQ(o.unit_readouts, c.unit_readouts);
    EXPECT_EQ(o.recording_entry, c.recording_entry);
    EXPECT_EQ(o.recording_text, c.recording_text);
    // Our readouts' font draws the micro sign; readouts that are not there
    // draw nothing.
    EXPECT_EQ(o.micro_sign, c.unit_readouts);
}

INSTANTIATE_TEST_SUITE_P(Files, PanelOffersRule, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The analysis views: the View menu's first entry, the spectrum graph and
// its readout row.
struct ViewsCase {
    const char* name;
    const char* file;
    void (*change)(uir::ResourceFile&);
    bool views;
};

void PrintTo(const ViewsCase& c, std::ostream* os) {
    *os << c.name;
}

const ViewsCase VIEWS_CASES[] = {
    {"OurPanelAndMenuBar", OURS, [](uir::ResourceFile&) {}, true},
    {"ContractOnlyPanelAndMenuBar", CONTRACT, [](uir::ResourceFile&) {}, false},
    {"WaveformEntryWithAnotherText", OURS,
     [](uir::ResourceFile& f) { item(f, MENU_VIEW_WAVEFORM).text = uir::make_text("Waveforms"); },
     false},
    {"SpectrumLabelInLowerCase", OURS,
     [](uir::ResourceFile& f) {
         control(f, CTRL_SPECTRUM_READOUT).label = uir::make_text("spectrum");
     },
     false},
    {"SpectrumGraphOfAnotherKind", OURS,
     [](uir::ResourceFile& f) {
         uir::Control text = control(f, CTRL_RECORDING);
         text.control_id = CTRL_SPECTRUM;
         control(f, CTRL_SPECTRUM) = text;
     },
     false},
    {"OurMenuBarWithoutTheSpectrumControls", OURS,
     [](uir::ResourceFile& f) { f.panels.at(0).controls.resize(CTRL_SPECTRUM); }, false},
};

class PanelOffersViews : public ToolkitOpen, public ::testing::WithParamInterface<ViewsCase> {};

TEST_P(PanelOffersViews, OfferedOnlyWhenEveryPartIsThereExactly) {
    const ViewsCase& c = GetParam();
    uir::ResourceFile file;
    ASSERT_EQ(uir::read_resource_file(file_bytes(c.file), 640, file), 0) << c.file;
    c.change(file);
    path = ::testing::TempDir() + "views." + std::to_string(::getpid()) + ".uir";
    ASSERT_EQ(uir::write_resource_file(file, path).code, uir::UIR_WRITE_OK);
    const int16_t bar = ui_load_menu_bar(path.c_str(), 0);
    ASSERT_EQ(bar, MENU_BAR_HANDLE);
    const int16_t panel = ui_load_panel(path.c_str(), 0);
    ASSERT_GT(panel, 0);
    EXPECT_EQ(find_panel_offers(panel, bar).views, c.views);
}

INSTANTIATE_TEST_SUITE_P(Files, PanelOffersViews, ::testing::ValuesIn(VIEWS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
