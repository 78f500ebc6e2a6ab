// A panel that meets only the contract under our menu bar: the View and
// Analysis entries are there to pick, yet picking them changes nothing the
// program sends or shows, and no graph operation beyond the contract runs.

#include "tests/app/app_fixture.h"

#include <vector>

#include "app/views.h"
#include "scope/command.h"

namespace {

TEST_F(AppTest, ViewEntriesChangeNothingOnAPanelWithoutTheViews) {
    instrument(running_status());
    start();
    ASSERT_FALSE(state.offers.views);
    run_acquisition_cycle(state);
    const std::vector<int> one_cycle = sent_since_mark();
    ASSERT_EQ(one_cycle, std::vector<int>{CMD_WAVEFORM_REQUEST});

    for (const auto& [id, text] : ui_double::menu_items()) {
        if (id >= MENU_VIEW_WAVEFORM && id <= MENU_STATISTICS_RESET) {
            handle_menu_command(state, id);
        }
    }
    EXPECT_TRUE(sent_since_mark().empty());
    for (int i = 0; i < 3; ++i) {
        run_acquisition_cycle(state);
        EXPECT_EQ(sent_since_mark(), one_cycle);
    }
    EXPECT_EQ(ui_double::plots().size(), 1u);
    EXPECT_EQ(ui_double::plot_history().size(), 4u) << "one live trace per cycle, nothing more";
    EXPECT_TRUE(ui_double::popup_texts().empty());
    EXPECT_FALSE(ui_double::menu_item_checked(MENU_VIEW_WAVEFORM));
    EXPECT_EQ(ui_double::beyond_contract_calls(), 0);
    EXPECT_EQ(state.views.history.traces(), 0u);
    EXPECT_EQ(state.views.average.held(), 0u);
}

} // namespace
