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

#include "app/main_state.h"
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
    bool probe_volts;
    bool state_line = true; // the instrument state line
};

void PrintTo(const OffersCase& c, std::ostream* os) {
    *os << c.name;
}

uir::Control& control(uir::ResourceFile& f, int id) {
    return f.panels.at(0).controls.at(static_cast<size_t>(id));
}

uir::MenuItem& recording_item(uir::ResourceFile& f) {
    for (uir::Menu& m : f.menu_bars.at(0).menus) {
        for (uir::MenuItem& i : m.items) {
            if (i.id == MENU_RECORD_WAVEFORMS) {
                return i;
            }
        }
    }
    ADD_FAILURE() << "our menu bar has no item " << MENU_RECORD_WAVEFORMS;
    static uir::MenuItem none;
    return none;
}

// Control `id` replaced by a numeric indicator (a copy of control 2).
void numeric_indicator_at(uir::ResourceFile& f, int id, uir::FileString label) {
    uir::Control entry = control(f, 2);
    entry.control_id = static_cast<int16_t>(id);
    entry.label = std::move(label);
    control(f, id) = entry;
}

const char* const OURS = DRAVIK_UIR_PATH;
const char* const CONTRACT = DRAVIK_CONTRACT_UIR;

const OffersCase CASES[] = {
    {"OurPanelAndMenuBar", OURS, [](uir::ResourceFile&) {}, true, true, true, true},
    {"ContractOnlyPanelAndMenuBar", CONTRACT, [](uir::ResourceFile&) {}, false, false, false, false,
     false},
    {"MeasurementsLabelInLowerCase", OURS,
     [](uir::ResourceFile& f) {
         control(f, CTRL_MEASUREMENTS).label = uir::make_text("measurements");
     },
     false, true, true, false},
    {"MeasurementsLabelWithATrailingBlank", OURS,
     [](uir::ResourceFile& f) {
         control(f, CTRL_MEASUREMENTS).label = uir::make_text("Measurements ");
     },
     false, true, true, false},
    {"ReadoutWithALabel", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_AVERAGES).label = uir::make_text("Mean"); }, false,
     true, true, false},
    {"ReadoutOfAnotherKind", OURS,
     [](uir::ResourceFile& f) { numeric_indicator_at(f, CTRL_LEVEL_B_VOLTS, std::nullopt); }, false,
     true, true, false},
    {"ReadoutsWithoutTheRecordingText", OURS,
     [](uir::ResourceFile& f) { f.panels.at(0).controls.resize(CTRL_RECORDING); }, true, true,
     false, true, false},
    {"StateLineLabelInUpperCase", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_STATE_LINE).label = uir::make_text("INSTRUMENT"); },
     true, true, true, true, false},
    {"StateLineOfAnotherKind", OURS,
     [](uir::ResourceFile& f) {
         uir::Control entry = control(f, 2); // a numeric indicator
         entry.control_id = CTRL_STATE_LINE;
         entry.label = uir::make_text(STATE_LINE_LABEL);
         control(f, CTRL_STATE_LINE) = entry;
     },
     true, true, true, true, false},
    {"RecordingLabelCutShort", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_RECORDING).label = uir::make_text("Record"); },
     true, true, false, true},
    {"RecordingEntryWithAnotherText", OURS,
     [](uir::ResourceFile& f) { recording_item(f).text = uir::make_text("Record waveforms"); },
     true, false, true, true},
    {"RecordingEntryTextUnderAnotherIdentifier", OURS,
     [](uir::ResourceFile& f) { recording_item(f).id = 6; }, true, false, true, true},
    {"ProbeSwitchWithAnotherLabel", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_PROBE).label = uir::make_text("Probe x10"); }, true,
     true, true, false},
    {"ProbeLabelOnAnotherKind", OURS,
     [](uir::ResourceFile& f) { numeric_indicator_at(f, CTRL_PROBE, uir::make_text("Probe")); },
     true, true, true, false},
};

class PanelOffersRule : public ::testing::TestWithParam<OffersCase> {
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
    EXPECT_EQ(o.probe_volts, c.probe_volts);
    EXPECT_EQ(o.state_line, c.state_line);
    // Adding ".sig" to a typed name comes with our menu bar's recording entry.
    EXPECT_EQ(o.adds_data_extension, c.recording_entry);
    EXPECT_EQ(o.graph_click_keeps_cursors, c.unit_readouts);
    // Our readouts' font draws the micro sign; readouts that are not there
    // draw nothing.
    EXPECT_EQ(o.micro_sign, c.unit_readouts);
}

INSTANTIATE_TEST_SUITE_P(Files, PanelOffersRule, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The chooser's entry, by the same rule: its identifier with exactly its text.
struct ChooserCase {
    const char* name;
    const char* file;
    void (*change)(uir::ResourceFile&);
    bool port_chooser;
};

uir::MenuItem* item_with_id(uir::ResourceFile& f, int16_t id) {
    for (uir::Menu& m : f.menu_bars.at(0).menus) {
        for (uir::MenuItem& i : m.items) {
            if (i.id == id) {
                return &i;
            }
        }
    }
    return nullptr;
}

class PortChooserEntry : public PanelOffersRule {};

TEST_F(PortChooserEntry, IsOfferedOnlyByItsIdentifierWithItsText) {
    const ChooserCase cases[] = {
        {"Ours", OURS, [](uir::ResourceFile&) {}, true},
        {"ContractOnly", CONTRACT, [](uir::ResourceFile&) {}, false},
        {"AnotherText", OURS,
         [](uir::ResourceFile& f) {
             item_with_id(f, MENU_CHOOSE_PORT)->text = uir::make_text("Serial port settings...");
         },
         false},
        {"AnotherIdentifier", OURS,
         [](uir::ResourceFile& f) { item_with_id(f, MENU_CHOOSE_PORT)->id = 267; }, false},
    };
    for (const ChooserCase& c : cases) {
        uir::ResourceFile file;
        ASSERT_EQ(uir::read_resource_file(file_bytes(c.file), 640, file), 0) << c.file;
        if (c.file == OURS) {
            ASSERT_NE(item_with_id(file, MENU_CHOOSE_PORT), nullptr);
        }
        c.change(file);
        path = ::testing::TempDir() + "chooser." + std::to_string(::getpid()) + ".uir";
        ASSERT_EQ(uir::write_resource_file(file, path).code, uir::UIR_WRITE_OK) << c.name;
        const int16_t bar = ui_load_menu_bar(path.c_str(), 0);
        const int16_t panel = ui_load_panel(path.c_str(), 0);
        ASSERT_GT(panel, 0) << c.name;
        EXPECT_EQ(find_panel_offers(panel, bar).port_chooser, c.port_chooser) << c.name;
    }
}

} // namespace
