// The toolkit double's port chooser: scripted picks, each tried through the
// program's attempt as the real popup tries a confirmed device.

#include <deque>

#include "platform/ui/ui_ports.h"
#include "tests/doubles/ui_double.h"
#include "tests/doubles/ui_double_internal.h"

namespace {

// Answers ui_choose_port from a queue of device names and keeps a record of each call. Tests fill
// the queue with push_port_choice; ui_choose_port takes picks off the front, passes each to the
// caller's attempt and adds the reason for a refusal to the record that port_chooser_calls
// returns. Queue and records share one static state, which reset_port_chooser replaces with an
// empty one.
struct ChooserState {
    std::deque<std::string> picks;
    std::vector<ui_double::PortChooserCall> calls;
};

ChooserState& chooser() {
    static ChooserState s;
    return s;
}

} // namespace

namespace ui_double {

void internal::reset_port_chooser() {
    chooser() = ChooserState{};
}

void push_port_choice(const std::string& device) {
    chooser().picks.push_back(device);
}

const std::vector<PortChooserCall>& port_chooser_calls() {
    return chooser().calls;
}

} // namespace ui_double

int16_t ui_choose_port(const std::vector<PortChoice>& choices, const std::string& current,
                       const PortAttempt& attempt, std::string& chosen) {
    ChooserState& s = chooser();
    ui_double::internal::record_popup(static_cast<int>(ui_double::PopupKind::port_chooser),
                                      "Serial port");
    ui_double::PortChooserCall call;
    call.current = current;
    for (const PortChoice& c : choices) {
        call.devices.push_back(c.device);
        call.texts.push_back(c.text);
    }
    // Stored before the first pick is tried, so a cancelled chooser is recorded too and
    // s.calls.back() below has an entry to take the refusals.
    s.calls.push_back(call);
    while (!s.picks.empty()) {
        const std::string device = s.picks.front();
        s.picks.pop_front();
        // Picks behind an empty one stay queued for the next call, and chosen keeps the caller's
        // value.
        if (device.empty()) {
            return 0;
        }
        std::string why;
        if (attempt(device, why)) {
            chosen = device;
            return 1;
        }
        s.calls.back().failures.push_back(why);
    }
    return 0;
}
