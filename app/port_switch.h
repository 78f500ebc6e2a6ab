#pragma once
// Choosing the instrument's serial port while the program runs (our menu
// bar's "Serial port..." entry), and what the program says of a port that
// cannot be opened. Both are beyond the panel contract: the program uses
// them only when the loaded menu bar offers the chooser (panel_offers.h).

#include <cstdint>
#include <string>

#include "app/main_state.h"
#include "platform/serial/com.h"
#include "platform/serial/port_list.h"

// Whether `group` is one the system gives serial devices to, so that joining
// it is what a user does to get at them.
bool serial_device_group(const std::string& group);

// "crw-rw----": the file type and permission bits as ls shows them.
std::string mode_text(mode_t mode);

// The one message for a device that could not be opened: the device, the
// system's reason and what to do about it, from `why` (com_open_failure) and
// what the port list knows of the device.
std::string port_failure_text(const std::string& device, ComOpenFailure why,
                              const SerialDeviceEntry& facts);

// The results of switch_port.
enum : int16_t {
    PORT_SWITCH_FAILED = 0, // `why` says why; the link is as it was before
    PORT_SWITCHED = 1,      // the link runs on the new device
};

// Takes `device` into use as start-up does: the current link is closed, the
// new one opened with the instrument's line settings, both queues emptied,
// the status read and the panel initialised from it; acquisition then goes
// on from the new device. A device that cannot be opened, or whose
// instrument gives no complete status, is closed again and the previous
// device opened once more, so that nothing is left half-open.
int16_t switch_port(MainState& state, const std::string& device, std::string& why);

// Shows the port chooser with the serial devices found and switches to the
// device the user picks (switch_port). 1 switched, 0 cancelled, negative
// when no popup can be shown.
int16_t choose_port(MainState& state);

// ---- Start-up's steps, which the switch takes as they are (startup.cpp) ----

// Opens the link on the program's port (open_scope_link, whose result it
// gives). A failure to open is not shown but given back in `open_error`
// (com_last_error's code; 0 when it opened); line events are reported as
// always.
int16_t open_link_without_report(MainState& state, int16_t& open_error);

// Empties both queues and reads the status into last_result.
void empty_queues_and_read_status(MainState& state);

// Copies the settings of the link's status block into the panel's controls
// and places the graph cursors.
void initialise_panel(MainState& state);
