/*
 * Saves the instrument's settings to a small text file and drives the instrument back to them.
 * Saving reads a new status, turns it into a Setup and formats that as text. Loading parses the
 * whole file before the first setting is sent, then goes through the items in loading_order,
 * setting panel controls and calling their handlers. A status read at the end tells which items
 * were reached. The ITEMS table serves both directions: it gives an item's key, message name,
 * accepted range and the function that reads it from a status.
 */
#include "app/setups.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/handlers.h"
#include "app/port_switch.h"
#include "app/settings.h"
#include "diag/file_replace.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "scope/command.h"
#include "scope/scope_status.h"
#include "scope/serial_link.h"

namespace {

// parse_setup compares the whole first line with this, and spells out the words before the number
// once more to tell another version from a foreign file. Both have to change together.
constexpr std::string_view SETUP_HEADER = "dravik setup 1";
// A larger file is no setup of ours.
constexpr std::streamsize LARGEST_SETUP_FILE = 4096;

// Both low and high are themselves accepted by parse_setup. What reported returns must be in the
// file's own units, since load_setup compares it with the file's value directly.
struct ItemInfo {
    SetupItem item;
    std::string_view key;
    std::string_view name;
    int16_t low;
    int16_t high;
    int16_t (*reported)(const ScopeStatus&);
};

// The file's order, which is also the order of the saved lines.
constexpr ItemInfo ITEMS[SETUP_ITEM_COUNT] = {
    {SetupItem::timebase, "timebase", "time/div", -128, 127, status_timebase_index<ScopeStatus>},
    {SetupItem::volts_per_div, "volts_per_div", "volts/div", -128, 127,
     status_vertical_index<ScopeStatus>},
    {SetupItem::trigger_mode, "trigger_mode", "trigger mode", 0, 224,
     status_trigger_mode<ScopeStatus>},
    {SetupItem::pretrig, "pretrig", "PreTrig", 0, 3, status_pretrig<ScopeStatus>},
    {SetupItem::coupling, "coupling", "coupling", 0, 3, status_three_way<ScopeStatus>},
    {SetupItem::slope, "slope", "slope", 0, 1, status_slope<ScopeStatus>},
    {SetupItem::probe, "probe", "probe", 0, 1, status_probe<ScopeStatus>},
    {SetupItem::channel, "channel", "channel", 0, 1, status_channel<ScopeStatus>},
    {SetupItem::level_a, "level_a", "level A", 0, 255, status_level_a<ScopeStatus>},
    {SetupItem::level_b, "level_b", "level B", 0, 255, status_level_b<ScopeStatus>},
    {SetupItem::hold, "hold", "hold", 0, 1, status_hold<ScopeStatus>},
};

// The trigger levels move in steps of two units: a drag ends within one
// step of where it aimed, and so does loading a level.
constexpr int16_t LEVEL_STEP = 2;

// With level A wanted at 143, anything from 141 to 145 counts as reached and 146 does not. Items
// other than the levels must match exactly.
bool reached(SetupItem item, int16_t now, int16_t wanted) {
    const bool level = item == SetupItem::level_a || item == SetupItem::level_b;
    return level ? std::abs(now - wanted) <= LEVEL_STEP : now == wanted;
}

// Uses the enumerator's value as the row number, so the rows of ITEMS must stand in the order of
// SetupItem. A row out of place would give one item another item's key, name and range.
const ItemInfo& info(SetupItem item) {
    return ITEMS[static_cast<std::size_t>(item)];
}

// Takes the text only when strtol used all of it: "12x" stops at the x and is refused. Empty text
// needs its own test, because there strtol stops at the terminator at once. A number too large for
// long comes back as the nearest limit, which the caller's range check refuses. The copy supplies
// the terminator a string_view may lack.
bool whole_number(std::string_view text, long& out) {
    const std::string t(text);
    char* end = nullptr;
    out = std::strtol(t.c_str(), &end, 10);
    return !t.empty() && *end == '\0';
}

// ---- Driving the instrument, one setting at a time

int16_t get_int(const MainState& state, int16_t control) {
    int16_t v = 0;
    ui_get_value(state.panel, control, &v);
    return v;
}

// As the user sets a control: its new value, then its handler.
void set_control(MainState& state, int16_t control, int16_t value) {
    ui_set_value(state.panel, control, value);
    handle_setting_control(state, control);
}

// As the user picks a cursor on the Cursor ring, which lists cursors 1 to
// 5 in order.
void select_cursor(MainState& state, int16_t cursor) {
    ui_set_value(state.panel, CTRL_CURSOR_SELECT, cursor - 1);
    handle_cursor_select(state);
}

// As the user drags a level's cursor: the cursor selected, then moved.
void drag_level(MainState& state, int16_t cursor, double y) {
    select_cursor(state, cursor);
    double x = 0.0;
    double old_y = 0.0;
    // The position is read first so that x can be handed back unchanged and the cursor moves in
    // height alone.
    ui_get_cursor_position(state.panel, CTRL_GRAPH, cursor, &x, &old_y);
    ui_set_cursor_position(state.panel, CTRL_GRAPH, cursor, x, y);
    handle_graph_event(state);
}

// Returns no result: load_setup looks at the link after each call, and learns from the last status
// whether the instrument took the value.
void apply(MainState& state, SetupItem item, int16_t v) {
    switch (item) {
    case SetupItem::timebase:
        set_control(state, CTRL_TIMEBASE, v);
        break;
    case SetupItem::volts_per_div:
        set_control(state, CTRL_VERTICAL, v);
        break;
    case SetupItem::trigger_mode:
        // The ring holds an item's index, not the mode itself, so the mode is looked up first. A
        // mode without an item leaves the ring as it was, and the handler still runs.
        select_trigger_mode_item(state, v);
        handle_setting_control(state, CTRL_TRIGGER_MODE);
        break;
    case SetupItem::pretrig:
        set_control(state, CTRL_PRETRIG, v);
        break;
    case SetupItem::coupling:
        set_control(state, CTRL_THREE_WAY, v);
        break;
    case SetupItem::slope:
        set_control(state, CTRL_SLOPE, v);
        break;
    case SetupItem::probe:
        set_control(state, CTRL_PROBE, v);
        break;
    case SetupItem::channel:
        set_control(state, CTRL_CHANNEL, v); // switches are set off by 0, on by 1
        break;
    case SetupItem::level_a:
        drag_level(state, CURSOR_LEVEL_A, v);
        break;
    case SetupItem::level_b:
        // The cursor stands where the instrument works, at 255 minus the
        // reported level.
        drag_level(state, CURSOR_LEVEL_B, 255 - v);
        break;
    case SetupItem::hold:
        // The switch's handler toggles the bit when it is set and the
        // switch is off, or clear and the switch on.
        set_control(state, CTRL_HOLD, v);
        break;
    }
}

// The order of loading: PreTrig off before the trigger mode (Auto and
// Manual refuse PreTrig), on after it.
std::array<SetupItem, SETUP_ITEM_COUNT> loading_order(const Setup& setup) {
    using S = SetupItem;
    // Both lists must hold each item exactly once, because load_setup uses the list to set the
    // items and again to compare them. A new item goes into both.
    if (setup[S::pretrig] == 0) {
        return {S::channel,      S::probe, S::coupling, S::volts_per_div, S::timebase, S::pretrig,
                S::trigger_mode, S::slope, S::level_a,  S::level_b,       S::hold};
    }
    return {S::channel, S::probe, S::coupling, S::volts_per_div, S::timebase, S::trigger_mode,
            S::pretrig, S::slope, S::level_a,  S::level_b,       S::hold};
}

// Only a result of 0 or a link that is gone counts as failure. A status that is merely short
// passes here; load_setup tests the length after the last step.
bool link_failed(const MainState& state) {
    return state.last_result == 0 || scope_link_gone(state.link);
}

// "a, b, c", or "none".
std::string names_of(const std::string& list) {
    return list.empty() ? "none" : list;
}

// Adds the item's message name, with a comma before all but the first, as in "time/div, slope".
void add_name(std::string& list, SetupItem item) {
    list += (list.empty() ? "" : ", ") + std::string(info(item).name);
}

void show_long_message(const std::string& text) {
    ui_message(text.c_str());
}

bool read_setup_file(const char* path, Setup& setup, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // Room for one byte above the limit: a file of 4096 bytes is still taken, while a 4097th byte
    // shows that the file is too large without reading the rest.
    std::string text(static_cast<size_t>(LARGEST_SETUP_FILE) + 1, '\0');
    in.read(text.data(), LARGEST_SETUP_FILE + 1);
    // Tests bad() and not fail(), because a file shorter than the request sets the fail bit too,
    // and that is the normal case.
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    // Cuts off the zero bytes the file did not fill, which would otherwise be parsed as text.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > static_cast<size_t>(LARGEST_SETUP_FILE)) {
        error = "too large for a setup";
        return false;
    }
    return parse_setup(text, setup, error);
}

std::string file_part(const char* path) {
    const std::string p = path;
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

std::string_view setup_key(SetupItem item) {
    return info(item).key;
}

std::string_view setup_item_name(SetupItem item) {
    return info(item).name;
}

Setup setup_of_status(const ScopeStatus& status) {
    Setup s;
    for (const ItemInfo& i : ITEMS) {
        s[i.item] = i.reported(status);
    }
    return s;
}

std::string format_setup(const Setup& setup) {
    std::string text = std::string(SETUP_HEADER) + "\n";
    for (const ItemInfo& i : ITEMS) {
        text += std::string(i.key) + " = " + std::to_string(setup[i.item]) + "\n";
    }
    return text;
}

// Collects the values in a local Setup and copies it to out only after every check has passed, so
// a refused file leaves out as it was.
bool parse_setup(std::string_view text, Setup& out, std::string& error) {
    std::array<bool, SETUP_ITEM_COUNT> seen{};
    Setup s;
    int number = 0;
    bool header = false;
    // Always returns false, so a check can set the message and leave in one statement.
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A newline at the very end leaves empty text, so it starts no further line and number
        // stays the count of real lines.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!header) {
            // The header has to be the very first line; even a blank or '#' line before it is
            // refused.
            if (line != SETUP_HEADER) {
                return fail(line.rfind("dravik setup ", 0) == 0 ? "a setup of another version"
                                                                : "not a setup file");
            }
            header = true;
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t eq = line.find('=');
        const std::string_view key = trimmed(line.substr(0, eq));
        const ItemInfo* found = nullptr;
        for (const ItemInfo& i : ITEMS) {
            found = i.key == key ? &i : found;
        }
        // Without '=' the whole line was taken as the key and could match one, so eq is tested
        // too. This must come before the value is cut out, since eq + 1 would wrap to 0.
        if (eq == std::string_view::npos || found == nullptr) {
            return fail("not a setting: " + std::string(line.substr(0, 40)));
        }
        long v = 0;
        if (!whole_number(trimmed(line.substr(eq + 1)), v) || v < found->low || v > found->high) {
            return fail(std::string(key) + " takes " + std::to_string(found->low) + " to " +
                        std::to_string(found->high));
        }
        const auto index = static_cast<size_t>(found->item);
        // A repeated key is refused even when both lines give the same value.
        if (seen[index]) {
            return fail(std::string(key) + " given twice");
        }
        seen[index] = true;
        s[found->item] = static_cast<int16_t>(v);
    }
    ++number;
    if (!header) {
        return fail("not a setup file");
    }
    for (const ItemInfo& i : ITEMS) {
        if (!seen[static_cast<size_t>(i.item)]) {
            return fail(std::string(i.key) + " is missing");
        }
    }
    out = s;
    return true;
}

// Takes the values from a status read after the file was chosen, not from the panel's controls. A
// status shorter than a full block ends the save before the file is touched.
void save_setup(MainState& state) {
    char path[SAVE_PATH_SIZE] = {};
    const int16_t rc = FileSelectPopup("", "*.set", "Save the settings as :", 0, 1, 1, path);
    if (rc < 0) {
        report_error(REPORT_TOOLKIT, rc, -1, state.comm_break_flag);
    }
    // A result of 1 means the chosen file exists, so only then is the user asked about overwriting
    // it.
    if (rc <= 0 || (rc == 1 && !confirm_overwrite(path))) {
        return;
    }
    state.last_result = read_status(state.link);
    if (state.last_result < static_cast<int16_t>(SCOPE_STATUS_SIZE)) {
        show_message("Settings not saved: the instrument sent no status.");
        return;
    }
    const int16_t written =
        replace_file_contents(path, format_setup(setup_of_status(state.link.scope_status)));
    if (written != 0) {
        report_error(REPORT_TOOLKIT, written, -1, state.comm_break_flag);
    }
}

void load_setup(MainState& state) {
    char path[SAVE_PATH_SIZE] = {};
    const int16_t rc = FileSelectPopup("", "*.set", "Load the settings from :", 0, 1, 0, path);
    if (rc < 0) {
        report_error(REPORT_TOOLKIT, rc, -1, state.comm_break_flag);
    }
    if (rc <= 0) {
        return;
    }
    Setup wanted;
    std::string error;
    if (rc != 1) {
        error = "no such file";
    }
    // An error set above skips the reading, so a file that does not exist keeps its own message.
    if (!error.empty() || !read_setup_file(path, wanted, error)) {
        show_long_message(file_part(path) + ": " + error + "; nothing changed.");
        return;
    }
    const int16_t cursor = get_int(state, CTRL_CURSOR_SELECT);
    std::string reached_names;
    const auto order = loading_order(wanted);
    for (size_t n = 0; n < order.size(); ++n) {
        apply(state, order[n], wanted[order[n]]);
        // Stops at the first failed step; the items after it are not tried, and the panel is not
        // set again from the status.
        if (link_failed(state)) {
            // The status read last (at the start of this step) tells what
            // the steps before it reached.
            const Setup seen = setup_of_status(state.link.scope_status);
            for (size_t k = 0; k < n; ++k) {
                if (reached(order[k], seen[order[k]], wanted[order[k]])) {
                    add_name(reached_names, order[k]);
                }
            }
            show_long_message("The link failed while setting " + std::string(info(order[n]).name) +
                              ". Settings reached: " + names_of(reached_names) + ".");
            return;
        }
    }
    state.last_result = read_status(state.link);
    if (state.last_result < static_cast<int16_t>(SCOPE_STATUS_SIZE)) {
        show_message("The instrument sent no status after loading the settings.");
        return;
    }
    // The handlers ran from the wanted values, so the controls are set again from what the
    // instrument now reports.
    initialise_panel(state);
    // The cursor the user had selected stays selected.
    select_cursor(state, cursor);
    const Setup now = setup_of_status(state.link.scope_status);
    std::string missed;
    // Compared only after the last step, so an item that a later step changed again is listed as
    // missed.
    for (const SetupItem item : order) {
        if (!reached(item, now[item], wanted[item])) {
            add_name(missed, item);
        }
    }
    show_long_message(missed.empty() ? "Settings loaded: every setting reached."
                                     : "Settings not reached: " + missed + ".");
}
