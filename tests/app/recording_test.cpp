// The recording entry: only the entry our menu bar offers starts a
// recording; an entry 5 of any other menu bar has no effect, as every entry
// outside the contract.

#include <string>

#include "tests/app/app_fixture.h"

namespace {

struct EntryCase {
    const char* name;
    void (*dress)(); // changes the double's menu bar before start-up
    bool asks_for_a_name;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordingEntry : public AppTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(RecordingEntry, StartsOnlyFromTheEntryOurMenuBarOffers) {
    GetParam().dress();
    instrument(running_status());
    start();
    ui_double::push_event(MENU_BAR_HANDLE, MENU_RECORD_WAVEFORMS);
    run_event_pass(state); // the file selection is cancelled
    EXPECT_EQ(ui_double::file_select_calls().size(), GetParam().asks_for_a_name ? 1u : 0u);
    EXPECT_FALSE(state.recording.active);
    EXPECT_FALSE(ui_double::menu_item_checked(MENU_RECORD_WAVEFORMS));
}

INSTANTIATE_TEST_SUITE_P(
    MenuBars, RecordingEntry,
    ::testing::Values(EntryCase{"Ours", [] {}, true},
                      EntryCase{"EntryFiveWithAnotherText",
                                [] { ui_double::menu_items()[MENU_RECORD_WAVEFORMS] = "Record"; },
                                false},
                      EntryCase{"NoEntryFive",
                                [] { ui_double::menu_items().erase(MENU_RECORD_WAVEFORMS); },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
