// An adapter pulled out while the program runs: one failed exchange shows
// the loss, the rest fail at once and silently, the link check ends the
// program, and an unsaved waveform is offered for saving first. A silent
// instrument on a line that is still there keeps its own behaviour
// (handlers_test.cpp).

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/app/app_fixture.h"

namespace {

using Texts = std::vector<std::string>;

const std::string LINK_MESSAGE = "Serial communication problem! Exiting program!";

enum class When {
    step_plan,
    advance_cycle,
    waveform_request,
    waveform_transfer,
    status_read,
    held
};

struct UnplugCase {
    const char* name;
    When when;
    bool unsaved;
    Texts failure_popups; // from the hang-up up to the link check's message
};

void PrintTo(const UnplugCase& c, std::ostream* os) {
    *os << c.name;
}

class Unplugged : public AppTest, public ::testing::WithParamInterface<UnplugCase> {
  protected:
    void TearDown() override {
        std::remove(path.c_str());
        AppTest::TearDown();
    }

    // The `nth` byte the program sends from now on pulls the adapter out:
    // the instrument's answer to it is cut to its first `delivered` bytes
    // (0: unanswered) and the line goes `after` the byte went out.
    void unplug_on_byte(int nth, size_t delivered, ClockTime after) {
        line.set_responder(
            [this, nth, delivered, after](ScriptedLine& l, uint8_t byte, ClockTime at) {
                const double now_s = std::chrono::duration<double>(at).count();
                std::vector<uint8_t> reply = session->on_byte(byte, now_s).reply;
                if (++bytes_seen == nth) {
                    unplugged_at = at + after;
                    l.hang_up_at(unplugged_at);
                    reply.resize(std::min(reply.size(), delivered));
                }
                l.arrive_paced(at + LINE_BYTE_TIME, LINE_BYTE_TIME, reply);
            });
    }

    int bytes_seen = 0;
    ClockTime unplugged_at = ClockTime::max();
    // One file per process: the cases run in parallel.
    std::string path =
        ::testing::TempDir() + "dravik_unplugged_" + std::to_string(getpid()) + ".sig";
};

TEST_P(Unplugged, EndsAfterOneShownFailureAndOffersToSaveWhatIsUnsaved) {
    const UnplugCase& c = GetParam();
    sim::StatusBlock s = running_status();
    const bool acquiring = c.when == When::waveform_request || c.when == When::waveform_transfer;
    s[6] = acquiring ? 0x02 : 0x00; // acquiring, or held
    instrument(s);
    start();
    ASSERT_EQ(state.last_result, 22);
    ui_set_value(state.panel, CTRL_HOLD, acquiring ? 0 : 1);
    for (size_t i = 0; i < state.samples.size(); ++i) {
        state.samples[i] = static_cast<int16_t>((i * 7) % 256);
    }
    state.data_saved = !c.unsaved;
    std::remove(path.c_str());

    switch (c.when) {
    case When::step_plan:
        // Vertical 7 to 0: status, select, then 'A', 'A', 'Q'; the second 'A' is lost.
        ui_set_value(state.panel, CTRL_VERTICAL, 0);
        ui_double::push_event(state.panel, CTRL_VERTICAL);
        unplug_on_byte(4, 0, {});
        break;
    case When::advance_cycle:
        // Three-way from 0 to 2: two advances with status reads; the first is lost.
        ui_set_value(state.panel, CTRL_THREE_WAY, 2);
        ui_double::push_event(state.panel, CTRL_THREE_WAY);
        unplug_on_byte(2, 0, {});
        break;
    case When::waveform_request:
        // The line goes as the request goes out: no echo comes.
        unplug_on_byte(1, 0, {});
        break;
    case When::waveform_transfer:
        // The echo and 200 bytes of the reply come, then the line goes.
        unplug_on_byte(1, 201, std::chrono::milliseconds(150));
        break;
    case When::status_read:
        // The status request is echoed; the line goes before its reply.
        ui_set_value(state.panel, CTRL_PROBE, 1);
        ui_double::push_event(state.panel, CTRL_PROBE);
        unplug_on_byte(1, 1, std::chrono::milliseconds(150));
        break;
    case When::held:
        unplugged_at = clock.now();
        line.hang_up_at(unplugged_at);
        break;
    }
    if (c.unsaved) {
        ui_double::push_confirm(1);
        ui_double::push_file_select(2, path);
    }

    // Bounded: a program that never notices would run passes for ever.
    for (int pass = 0; pass < 40 && !state.quit_requested; ++pass) {
        run_event_pass(state);
    }
    ASSERT_TRUE(state.quit_requested) << "the program did not end";
    ASSERT_NE(unplugged_at, ClockTime::max());
    const double seconds_to_end = std::chrono::duration<double>(clock.now() - unplugged_at).count();
    EXPECT_LT(seconds_to_end, 0.2) << "virtual seconds from the hang-up to the end";

    Texts popups = ui_double::popup_texts();
    Texts failure(popups.begin(), std::find(popups.begin(), popups.end(), LINK_MESSAGE) + 1);
    Texts expected = c.failure_popups;
    expected.push_back(LINK_MESSAGE);
    EXPECT_EQ(failure, expected);
    EXPECT_LE(failure.size(), 3u);

    const Texts after(popups.begin() + static_cast<long>(failure.size()), popups.end());
    if (c.unsaved) {
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after[0], SAVE_BEFORE_EXIT_QUESTION);
        EXPECT_EQ(after[1], "Select the file name :");
        std::ifstream saved(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(saved)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 506);
        EXPECT_EQ(text.substr(text.size() - 7), "\r\n165\r\n") << "sample 499: 499 * 7 % 256";
    } else {
        EXPECT_TRUE(after.empty()) << ::testing::PrintToString(after);
    }
    // Nothing is asked after the end: the exit question is not put.
    EXPECT_EQ(ui_double::pending_confirms(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Unplugged,
    ::testing::Values(
        UnplugCase{"StepPlanSaved", When::step_plan, false, {"Command 65: no Echo!"}},
        UnplugCase{"StepPlanUnsaved", When::step_plan, true, {"Command 65: no Echo!"}},
        UnplugCase{"AdvanceCycleSaved", When::advance_cycle, false, {"Command 127: no Echo!"}},
        UnplugCase{
            "WaveformRequestSaved", When::waveform_request, false, {"Command 244: no Echo!"}},
        UnplugCase{
            "WaveformRequestUnsaved", When::waveform_request, true, {"Command 244: no Echo!"}},
        UnplugCase{"WaveformTransferSaved", When::waveform_transfer, false, {}},
        UnplugCase{"WaveformTransferUnsaved", When::waveform_transfer, true, {}},
        UnplugCase{
            "StatusReadSaved", When::status_read, false, {"Status request returned 0 bytes."}},
        UnplugCase{
            "StatusReadUnsaved", When::status_read, true, {"Status request returned 0 bytes."}},
        UnplugCase{"HeldSaved", When::held, false, {}},
        UnplugCase{"HeldUnsaved", When::held, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
