#include "app/port_switch.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "app/handlers.h"
#include "app/settings.h"
#include "platform/serial/port_device.h"
#include "platform/ui/ui_ports.h"
#include "scope/scope_status.h"

namespace {

// The groups serial devices belong to on the common systems: joining one is
// the usual way to get at them. Other groups (tty, root, a user's own) are
// not for users to join.
constexpr const char* SERIAL_GROUPS[] = {"dialout", "uucp", "serial"};

// The system's words for why the device could not be opened.
std::string system_reason(ComOpenFailure why, const SerialDeviceEntry& facts) {
    if (!facts.refusal.empty()) {
        return facts.refusal; // what the system says now of reading and writing it
    }
    switch (why) {
    case ComOpenFailure::missing:
        return std::strerror(ENOENT);
    case ComOpenFailure::permission:
        return std::strerror(EACCES);
    case ComOpenFailure::held:
        return std::strerror(EBUSY);
    case ComOpenFailure::not_terminal:
        return "not a serial device";
    default:
        return "it could not be opened";
    }
}

std::string what_to_do(const std::string& device, ComOpenFailure why,
                       const SerialDeviceEntry& facts) {
    (void)device;
    switch (why) {
    case ComOpenFailure::missing:
        return "Plug the adapter in, or choose another port.";
    case ComOpenFailure::permission: {
        std::string s =
            "It belongs to group " + facts.group + ", mode " + device_mode_text(facts.mode) + ".\n";
        if (serial_device_group(facts.group)) {
            return s + "Join the group (sudo usermod -aG " + facts.group +
                   " $USER),\nthen log in again.";
        }
        return s + "Ask whoever looks after this computer for access to it.";
    }
    case ComOpenFailure::held:
        if (!facts.holders.empty()) {
            return "It is held by " + holders_text(facts.holders) + ":\nclose " +
                   (facts.holders.size() == 1 ? "that program" : "those programs") +
                   ", or choose another port.";
        }
        return "Another program holds it: close that program,\nor choose another port.";
    default:
        return "Choose another port.";
    }
}

// What an attempt shows: the link's messages and questions go into `said`
// (a question is answered no) instead of popups over the chooser.
struct QuietLink {
    QuietLink(MainState& state, std::string& said) : state_(state), shown_(state.link.user) {
        state.link.user.message = [&said](const char* text) {
            said += std::string(said.empty() ? "" : "\n") + text;
        };
        state.link.user.question = [&said](const char* text) {
            said += std::string(said.empty() ? "" : "\n") + text;
            return int16_t{0};
        };
    }
    ~QuietLink() { state_.link.user = shown_; }
    QuietLink(const QuietLink&) = delete;
    QuietLink& operator=(const QuietLink&) = delete;

  private:
    MainState& state_;
    LinkUser shown_;
};

// Opens the program's port on its current device and reads the status, as
// start-up does; true with the panel initialised when a complete status
// came. `why` gets what failed.
bool connect(MainState& state, std::string& why) {
    const std::string device = com_device_path(SCOPE_PORT);
    std::string said;
    int16_t open_error = 0;
    {
        const QuietLink quiet(state, said);
        open_link_without_report(state, open_error);
        if (open_error != 0) {
            const ComOpenFailure failure = com_open_failure() == ComOpenFailure::none
                                               ? ComOpenFailure::other
                                               : com_open_failure();
            why = port_failure_text(device, failure, describe_serial_device(device));
            return false;
        }
        empty_queues_and_read_status(state);
    }
    if (state.last_result < static_cast<int16_t>(SCOPE_STATUS_SIZE)) {
        why = "No complete status from the instrument on\n" + device + ".";
        if (!said.empty()) {
            why += "\n" + said;
        }
        close_scope_link(state.link);
        return false;
    }
    initialise_panel(state);
    state.comm_break_flag = 0;
    return true;
}

// What can be told of the device without opening it: missing, not ours to
// open, or held by a program the system names. `none` when nothing speaks
// against it.
ComOpenFailure known_refusal(const SerialDeviceEntry& facts) {
    if (facts.mode == 0) {
        return ComOpenFailure::missing;
    }
    if (!facts.may_open) {
        return ComOpenFailure::permission;
    }
    // The holders, not the lock list: our own lock on the device in use is
    // no reason to refuse it.
    return facts.holders.empty() ? ComOpenFailure::none : ComOpenFailure::held;
}

bool same_device(const std::string& a, const std::string& b) {
    struct stat sa = {};
    struct stat sb = {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISCHR(sa.st_mode) &&
           S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

// Whether the link's port is open now (nothing is changed by asking).
bool link_open(const MainState& state) {
    com_input_length(state.link.serial_port);
    return com_last_error() == COM_OK;
}

} // namespace

bool serial_device_group(const std::string& group) {
    for (const char* g : SERIAL_GROUPS) {
        if (group == g) {
            return true;
        }
    }
    return false;
}

std::string port_failure_text(const std::string& device, ComOpenFailure why,
                              const SerialDeviceEntry& facts) {
    return "The serial port cannot be opened:\n" + device + "\n" + system_reason(why, facts) +
           ".\n" + what_to_do(device, why, facts);
}

int16_t switch_port(MainState& state, const std::string& device, std::string& why) {
    // What the system already tells is said without touching the link.
    const SerialDeviceEntry facts = describe_serial_device(device);
    if (const ComOpenFailure refusal = known_refusal(facts); refusal != ComOpenFailure::none) {
        why = port_failure_text(device, refusal, facts);
        return PORT_SWITCH_FAILED;
    }
    const std::string previous = com_device_path(SCOPE_PORT);
    const bool was_open = link_open(state);
    if (was_open) {
        close_scope_link(state.link);
    }
    com_set_device_path(SCOPE_PORT, device);
    if (connect(state, why)) {
        // It opened and answered: the next start opens it again.
        settings_remember_port(device);
        return PORT_SWITCHED;
    }
    com_set_device_path(SCOPE_PORT, previous);
    if (was_open) {
        // The previous device again, as it was opened before.
        std::string again;
        connect(state, again);
    } else {
        state.last_result = 0;
    }
    return PORT_SWITCH_FAILED;
}

int16_t choose_port(MainState& state) {
    const std::string current = link_open(state) ? com_device_path(SCOPE_PORT) : "";
    std::vector<PortChoice> choices;
    for (const SerialDeviceEntry& d : find_serial_devices(serial_device_folder())) {
        const bool ours = !current.empty() && same_device(d.path, current);
        choices.push_back({d.path, serial_device_line(d, true) + (ours ? ", in use here" : "")});
    }
    std::string chosen;
    return ui_choose_port(
        choices, current,
        [&state](const std::string& device, std::string& why) {
            return switch_port(state, device, why) == PORT_SWITCHED;
        },
        chosen);
}
