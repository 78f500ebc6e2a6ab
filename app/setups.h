#pragma once
// Instrument setups: File > "Save settings..." writes every setting the
// status block reports to a small text file (*.set); "Load settings..."
// drives the instrument back to them through the panel's own handlers, so
// that the instrument gets the same bytes as if the user had set each
// control.
//
// The file, version 1:
//
//   dravik setup 1
//   timebase = 8          time/div step index (the status block's)
//   volts_per_div = 6     volts/div step index
//   trigger_mode = 64     0 Auto, 32 Manual, 64 Normal, 128 Single
//   pretrig = 0           PreTrig step, 0 off
//   coupling = 1          the coupling selector's position
//   slope = 0             0 or 1
//   probe = 0             0 x1, 1 x10
//   channel = 0           0 channel 1, 1 channel 2
//   level_a = 143         0 to 255, as the status block reports it
//   level_b = 100         0 to 255, as the status block reports it
//   hold = 1              the status block's hold bit
//
// Every key once, in any order; blank lines and '#' lines are skipped;
// nothing else is taken. Loading sets them in the order channel, probe,
// coupling, volts/div, timebase, PreTrig (here when the setup has it off),
// trigger mode, PreTrig (here when on), slope, level A, level B, hold, so
// that no step meets a state an earlier setting would refuse. A level counts
// as reached within the instrument's smallest level step (two units).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/main_state.h"

// One setting of a setup.
enum class SetupItem : uint8_t {
    timebase,
    volts_per_div,
    trigger_mode,
    pretrig,
    coupling,
    slope,
    probe,
    channel,
    level_a,
    level_b,
    hold,
};
inline constexpr std::size_t SETUP_ITEM_COUNT = 11;

struct Setup {
    std::array<int16_t, SETUP_ITEM_COUNT> values{};
    int16_t& operator[](SetupItem i) { return values[static_cast<std::size_t>(i)]; }
    int16_t operator[](SetupItem i) const { return values[static_cast<std::size_t>(i)]; }
    bool operator==(const Setup&) const = default;
};

// The file's key of an item, and the words its messages use.
std::string_view setup_key(SetupItem item);
std::string_view setup_item_name(SetupItem item);

Setup setup_of_status(const ScopeStatus& status);
std::string format_setup(const Setup& setup);
// False with "line N: why" in `error` for a file of another kind or
// version, an unknown or repeated key, a value out of its range, or a key
// missing ("line N" then the line after the last).
bool parse_setup(std::string_view text, Setup& out, std::string& error);

// The menu entries (app/panel_offers.h tells when our menu bar has them).
void save_setup(MainState& state);
void load_setup(MainState& state);
