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

// Reads the whole file as raw bytes; binary mode keeps line-end translation out of the data. A
// file that can't be opened raises nothing here and yields an empty vector, so a wrong path only
// shows up in the caller's check of the parse result.
std::vector<uint8_t> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of the rule's table: a starting file, one edit and the flags expected afterwards. Rows
// are filled by position, so a new field must go at the end or every row shifts. The last two
// flags default to true, so only rows that affect them spell them out.
struct OffersCase {
    const char* name;
    const char* file;                   // the resource file the case starts from
    void (*change)(uir::ResourceFile&); // applied to its panel 0 and menu bar 0
    bool unit_readouts;
    bool recording_entry;
    bool recording_text;
    bool probe_volts;
    bool state_line = true;    // the instrument state line
    bool setup_entries = true; // the setup entries
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const OffersCase& c, std::ostream* os) {
    *os << c.name;
}

// Treats a control's identifier as its position in panel 0, so the two must stay equal in any
// edited panel. An identifier past the end throws from at() rather than reading outside the
// vector.
uir::Control& control(uir::ResourceFile& f, int id) {
    return f.panels.at(0).controls.at(static_cast<size_t>(id));
}

// Searches the items of each menu in bar 0 and returns the first match, or null when there is
// none. The pointer leads into the file's own vectors, so it is good for editing in place only
// until those vectors change size.
uir::MenuItem* item_with_id(uir::ResourceFile& f, int id) {
    for (uir::Menu& m : f.menu_bars.at(0).menus) {
        for (uir::MenuItem& i : m.items) {
            if (i.id == id) {
                return &i;
            }
        }
    }
    return nullptr;
}

// Lookup for edits that need an item to exist. A missing one is recorded as a test failure, yet
// the caller still gets a valid reference to write to.
uir::MenuItem& menu_item(uir::ResourceFile& f, int id) {
    if (uir::MenuItem* i = item_with_id(f, id)) {
        return *i;
    }
    // The ASSERT macros return without a value and so can't be used in a function that returns a
    // reference; this macro records the failure and lets execution go on.
    ADD_FAILURE() << "our menu bar has no item " << id;
    // Static, because the returned reference must outlive the call. Edits made to it never reach
    // the resource file.
    static uir::MenuItem none;
    return none;
}

uir::MenuItem& recording_item(uir::ResourceFile& f) {
    return menu_item(f, MENU_RECORD_WAVEFORMS);
}

// Control `id` replaced by a numeric indicator (a copy of control 2).
void numeric_indicator_at(uir::ResourceFile& f, int id, uir::FileString label) {
    // Taken by value, so control 2 itself stays as it was while the copy is changed.
    uir::Control entry = control(f, 2);
    // The copy still carries identifier 2; it must take the identifier of its new place to keep
    // identifier and position equal.
    entry.control_id = static_cast<int16_t>(id);
    entry.label = std::move(label);
    control(f, id) = entry;
}

const char* const OURS = DRAVIK_UIR_PATH;
const char* const CONTRACT = DRAVIK_CONTRACT_UIR;

// The first two rows are the unedited files; the others each make one edit to ours, so a wrong
// flag points at one condition. Wherever unit_readouts is expected false, probe_volts is too,
// since the probe's offer falls with the readouts. Resizing to CTRL_RECORDING drops that control
// and all after it: that row loses recording_text and state_line but keeps probe_volts.
const OffersCase CASES[] = {
    {"OurPanelAndMenuBar", OURS, [](uir::ResourceFile&) {}, true, true, true, true},
    {"ContractOnlyPanelAndMenuBar", CONTRACT, [](uir::ResourceFile&) {}, false, false, false, false,
     false, false},
    {"MeasurementsLabelInLowerCase", OURS,
     [](uir::ResourceFile& f) {
         // Differs from the expected label only in the case of its first letter, so a comparison
         // that ignores case would fail this row.
         control(f, CTRL_MEASUREMENTS).label = uir::make_text("measurements");
     },
     false, true, true, false},
    {"MeasurementsLabelWithATrailingBlank", OURS,
     [](uir::ResourceFile& f) {
         // Guards against trimming or prefix matching: one extra blank at the end must be enough
         // to withdraw the offer.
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
         // The identifier and label are set to the right values below, which leaves the control's
         // kind as the only reason for the offer to go.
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
    {"LoadSettingsEntryWithAnotherText", OURS,
     [](uir::ResourceFile& f) {
         // setup_entries is one flag for two items. This row spoils the load entry's text and the
         // next one the save entry's identifier, and either alone must clear it.
         menu_item(f, MENU_LOAD_SETTINGS).text = uir::make_text("Load setup...");
     },
     true, true, true, true, true, false},
    {"SaveSettingsTextUnderAnotherIdentifier", OURS,
     [](uir::ResourceFile& f) { menu_item(f, MENU_SAVE_SETTINGS).id = 703; }, true, true, true,
     true, true, false},
};

// Shared base for the suites below: it opens the toolkit without a screen, and carries an edited
// resource file through the real writer and loaders to the offers found.
class OffersFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Toolkit& tk = ui::toolkit();
        // The toolkit is one object for the whole process, so anything an earlier test left open
        // is closed before a new backend goes in.
        tk.close();
        ASSERT_EQ(tk.open_with(display::make_headless_backend(), *common::find_display_mode(72)),
                  0);
        tk.load_context.font_dir = DRAVIK_FONT_DIR;
    }
    // Also runs when a fatal assertion has ended SetUp or the test early, so the temporary file
    // doesn't stay behind. The path is still empty if the test stopped before choosing one.
    void TearDown() override {
        ui::toolkit().close();
        if (!path.empty()) {
            std::remove(path.c_str());
        }
    }
    // What the panel and menu bar of `file`, changed by `change`, offer.
    void offers_of(const char* file_path, void (*change)(uir::ResourceFile&), PanelOffers& o) {
        // Results come back through the reference parameter because fatal assertions need a void
        // function. They end only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to avoid checking flags that were never filled in.
        uir::ResourceFile file;
        ASSERT_EQ(uir::read_resource_file(file_bytes(file_path), 640, file), 0) << file_path;
        change(file);
        // The process id keeps test processes running at the same time from overwriting each
        // other's file. The path is stored before writing, so TearDown also removes a partly
        // written file.
        path = ::testing::TempDir() + "offers." + std::to_string(::getpid()) + ".uir";
        const uir::WriteResult written = uir::write_resource_file(file, path);
        ASSERT_EQ(written.code, uir::UIR_WRITE_OK) << written.message;

        const int16_t bar = ui_load_menu_bar(path.c_str(), 0);
        ASSERT_EQ(bar, MENU_BAR_HANDLE);
        const int16_t panel = ui_load_panel(path.c_str(), 0);
        ASSERT_GT(panel, 0);
        o = find_panel_offers(panel, bar);
    }
    std::string path;
};

class PanelOffersRule : public OffersFixture, public ::testing::WithParamInterface<OffersCase> {};

TEST_P(PanelOffersRule, OffersOnlyWhatIsThereExactly) {
    const OffersCase& c = GetParam();
    PanelOffers o;
    ASSERT_NO_FATAL_FAILURE(offers_of(c.file, c.change, o));
    EXPECT_EQ(o.unit_readouts, c.unit_readouts);
    EXPECT_EQ(o.recording_entry, c.recording_entry);
    EXPECT_EQ(o.recording_text, c.recording_text);
    EXPECT_EQ(o.probe_volts, c.probe_volts);
    EXPECT_EQ(o.state_line, c.state_line);
    EXPECT_EQ(o.setup_entries, c.setup_entries);
    // Adding ".sig" to a typed name comes with our menu bar's recording entry.
    EXPECT_EQ(o.adds_data_extension, c.recording_entry);
    // This flag has no column of its own: it is expected to follow the readouts, so the row with
    // "measurements" in lower case expects both to be false.
    EXPECT_EQ(o.graph_click_keeps_cursors, c.unit_readouts);
    // Our readouts' font draws the micro sign; readouts that are not there
    // draw nothing.
    EXPECT_EQ(o.micro_sign, c.unit_readouts);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, PanelOffersRule, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The chooser's entry, by the same rule: its identifier with exactly its text.
struct ChooserCase {
    const char* name;
    const char* file;
    void (*change)(uir::ResourceFile&);
    bool port_chooser;
};

class PortChooserEntry : public OffersFixture {};

// All cases run in one test with the toolkit left open between them, so the messages carry the
// case name to tell which one failed.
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
        // Compares pointers, not text; this works because the rows store OURS itself. The check
        // comes before the edit because the edits below dereference the lookup without testing it.
        // The contract file is left out, as its edit does nothing.
        if (c.file == OURS) {
            ASSERT_NE(item_with_id(file, MENU_CHOOSE_PORT), nullptr);
        }
        c.change(file);
        // The name is the same on each round, so every case overwrites the file before it and the
        // single removal in TearDown is enough.
        path = ::testing::TempDir() + "chooser." + std::to_string(::getpid()) + ".uir";
        ASSERT_EQ(uir::write_resource_file(file, path).code, uir::UIR_WRITE_OK) << c.name;
        const int16_t bar = ui_load_menu_bar(path.c_str(), 0);
        const int16_t panel = ui_load_panel(path.c_str(), 0);
        ASSERT_GT(panel, 0) << c.name;
        EXPECT_EQ(find_panel_offers(panel, bar).port_chooser, c.port_chooser) << c.name;
    }
}

} // namespace

namespace {

// The reference and help additions, recognised by entry id and exact text
// (reference readout: control 28, a text message labelled "Ref").
struct AdditionsCase {
    const char* name;
    const char* file;
    void (*change)(uir::ResourceFile&);
    bool reference_entries, reference_readout, help_contents, help_about;
};

// A missing item is a fatal failure that ends only this helper. offers_of still carries on, but
// the ASSERT_NO_FATAL_FAILURE around it sees the failure and stops the test before the flags are
// compared.
void retext(uir::ResourceFile& f, int id, const char* text) {
    uir::MenuItem* i = item_with_id(f, id);
    ASSERT_NE(i, nullptr) << id;
    i->text = uir::make_text(text);
}

// Each edited row clears exactly one of the four flags and expects the other three to stay true,
// which shows that the additions are recognised independently of each other.
const AdditionsCase ADDITIONS[] = {
    {"Ours", OURS, [](uir::ResourceFile&) {}, true, true, true, true},
    {"ContractOnly", CONTRACT, [](uir::ResourceFile&) {}, false, false, false, false},
    {"ClearEntryRetexted", OURS,
     [](uir::ResourceFile& f) { retext(f, MENU_CLEAR_REFERENCE, "Clear"); }, false, true, true,
     true},
    {"ContentsTextOnTheContractsId", OURS,
     [](uir::ResourceFile& f) { item_with_id(f, MENU_HELP_CONTENTS)->id = 513; }, true, true, false,
     true},
    {"AboutRetexted", OURS, [](uir::ResourceFile& f) { retext(f, MENU_HELP_ABOUT, "About"); }, true,
     true, true, false},
    {"ReferenceLabelOtherwise", OURS,
     [](uir::ResourceFile& f) { control(f, CTRL_REFERENCE).label = uir::make_text("Reference"); },
     true, false, true, true},
};

class PanelAdditionsRule : public OffersFixture,
                           public ::testing::WithParamInterface<AdditionsCase> {};

TEST_P(PanelAdditionsRule, OffersOnlyWhatIsThereExactly) {
    const AdditionsCase& c = GetParam();
    PanelOffers o;
    ASSERT_NO_FATAL_FAILURE(offers_of(c.file, c.change, o));
    EXPECT_EQ(o.reference_entries, c.reference_entries);
    EXPECT_EQ(o.reference_readout, c.reference_readout);
    EXPECT_EQ(o.help_contents, c.help_contents);
    EXPECT_EQ(o.help_about, c.help_about);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelAdditionsRule, ::testing::ValuesIn(ADDITIONS),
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

// views is a single flag over menu entry, graph and readout row, so each edited row spoils one
// part, or removes the controls, and expects the whole offer to go.
const ViewsCase VIEWS_CASES[] = {
    {"OurPanelAndMenuBar", OURS, [](uir::ResourceFile&) {}, true},
    {"ContractOnlyPanelAndMenuBar", CONTRACT, [](uir::ResourceFile&) {}, false},
    {"WaveformEntryWithAnotherText", OURS,
     [](uir::ResourceFile& f) {
         menu_item(f, MENU_VIEW_WAVEFORM).text = uir::make_text("Waveforms");
     },
     false},
    {"SpectrumLabelInLowerCase", OURS,
     [](uir::ResourceFile& f) {
         control(f, CTRL_SPECTRUM_READOUT).label = uir::make_text("spectrum");
     },
     false},
    {"SpectrumGraphOfAnotherKind", OURS,
     [](uir::ResourceFile& f) {
         // A copy of the recording text put in the graph's place under the graph's identifier:
         // something is found there, but of the wrong kind.
         uir::Control text = control(f, CTRL_RECORDING);
         text.control_id = CTRL_SPECTRUM;
         control(f, CTRL_SPECTRUM) = text;
     },
     false},
    {"OurMenuBarWithoutTheSpectrumControls", OURS,
     [](uir::ResourceFile& f) { f.panels.at(0).controls.resize(CTRL_SPECTRUM); }, false},
};

class PanelOffersViews : public OffersFixture, public ::testing::WithParamInterface<ViewsCase> {};

// Only the views flag is compared here, so a row's edit may affect other offers without failing
// this test.
TEST_P(PanelOffersViews, OfferedOnlyWhenEveryPartIsThereExactly) {
    const ViewsCase& c = GetParam();
    PanelOffers o;
    ASSERT_NO_FATAL_FAILURE(offers_of(c.file, c.change, o));
    EXPECT_EQ(o.views, c.views);
}

INSTANTIATE_TEST_SUITE_P(Files, PanelOffersViews, ::testing::ValuesIn(VIEWS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
