/*
 * Holds the settings of the simulated oscilloscope and changes them one command byte at a time. A
 * model starts from a status block through make_model; apply_command then edits that block in
 * place and tells the caller which reply to send. Step keys act on the setting chosen by the last
 * select command, so that choice is carried from one command to the next, and before the first
 * select they move nothing. Autoset computes nothing when its command arrives: it copies the
 * settings that were put into the model's autoset member beforehand.
 */
#include "sim/instrument_model.h"

#include <algorithm>
#include <cmath>

#include "analysis/measure.h"

namespace sim {

namespace {

// How far one step key moves a step index and a level. The level keys count
// the other way round from the index keys.
struct StepMeaning {
    std::uint8_t key;
    int index_steps;
    int level_units;
};

// The signs must agree with the plans in scope/stepping.cpp, where q raises an index by 3 but
// lowers a level by 30.
constexpr StepMeaning STEP_TABLE[] = {
    {CMD_STEP_q, +3, -30},
    {CMD_STEP_a, +1, -2},
    {CMD_STEP_A, -3, +30},
    {CMD_STEP_Q, -1, +2},
};

const StepMeaning* find_step(std::uint8_t key) {
    for (const auto& s : STEP_TABLE) {
        if (s.key == key) {
            return &s;
        }
    }
    return nullptr;
}

// Works in int so that a step past either end stops there instead of wrapping round in the byte;
// high must itself fit in a byte.
std::uint8_t clamped(int value, int high) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, high));
}

// Steps beyond an end are lost, not remembered: timebase 16 stops at 17 on q, and a following A
// gives 14.
void apply_step(ModelState& m, const StepMeaning& step) {
    auto& s = m.status;
    switch (m.selection) {
    case Selection::timebase: {
        std::uint8_t& index = s[STATUS_TIMEBASE_INDEX.byte];
        index = clamped(index + step.index_steps, TIMEBASE_MAX);
        break;
    }
    case Selection::vertical: {
        std::uint8_t& index = s[STATUS_VERTICAL_INDEX.byte];
        index = clamped(index + step.index_steps, VERTICAL_MAX);
        break;
    }
    case Selection::level_a:
        set_status_field(s, STATUS_LEVEL_A, clamped(status_level_a(s) + step.level_units, 255));
        break;
    case Selection::level_b:
        // Level B is reported inverted: the byte holds 255 minus the level.
        set_status_field(s, STATUS_LEVEL_B, clamped(status_level_b(s) - step.level_units, 255));
        break;
    case Selection::none:
        break;
    }
}

// Picks the first mode above the given one, so CYCLE must stay in ascending order; a mode at or
// above the last entry wraps to Auto.
int next_trigger_mode(int mode) {
    constexpr int CYCLE[] = {TRIGGER_MODE_AUTO, TRIGGER_MODE_MANUAL, TRIGGER_MODE_NORMAL,
                             TRIGGER_MODE_SINGLE};
    for (int m : CYCLE) {
        if (m > mode) {
            return m;
        }
    }
    return TRIGGER_MODE_AUTO;
}

// 500 samples at 20 a division.
constexpr double SHOWN_DIVISIONS = 25.0;
constexpr int LEVEL_LOW = 8;
constexpr int LEVEL_HIGH = 248;

// Divides the volts by the scale of the given vertical index, so the same voltage has another
// count at another volts/div, and the index must be chosen first.
std::uint8_t level_count(double volts, int vertical_index) {
    const double counts =
        analysis::ZERO_VOLT_COUNT + volts / ::vertical_scale(static_cast<int16_t>(vertical_index));
    return static_cast<std::uint8_t>(
        std::clamp(static_cast<int>(std::lround(counts)), LEVEL_LOW, LEVEL_HIGH));
}

void apply_autoset(ModelState& m) {
    if (!m.autoset.known) {
        return;
    }
    auto& s = m.status;
    s[STATUS_TIMEBASE_INDEX.byte] = m.autoset.timebase_index;
    s[STATUS_VERTICAL_INDEX.byte] = m.autoset.vertical_index;
    set_status_field(s, STATUS_LEVEL_A, m.autoset.level_a);
    set_status_field(s, STATUS_LEVEL_B, m.autoset.level_b_byte);
}

} // namespace

AutosetSettings choose_autoset(double frequency_hz, double vpp_v, double offset_v,
                               int timebase_index) {
    AutosetSettings a;
    a.known = true;
    a.timebase_index = clamped(timebase_index, TIMEBASE_MAX);
    if (frequency_hz > 0.0) {
        int t = 0;
        // Stops at the first timebase whose 25 divisions hold two periods, which relies on the
        // values rising with the index. A signal of 100 Hz needs 0.8 ms a division or more.
        while (t < TIMEBASE_MAX &&
               SHOWN_DIVISIONS * ::timebase_value(static_cast<int16_t>(t)) * frequency_hz <
                   AUTOSET_PERIODS) {
            ++t;
        }
        a.timebase_index = static_cast<std::uint8_t>(t);
    }
    // The peak further from zero decides: -1 V offset with 4 V peak-to-peak reaches -3 V and +1 V,
    // so peak is 3 V and needs at least 0.5 V a division.
    const double peak =
        std::max(std::abs(offset_v + vpp_v / 2.0), std::abs(offset_v - vpp_v / 2.0));
    int v = 0;
    while (v < VERTICAL_MAX &&
           peak > AUTOSET_DIVISIONS * ::vertical_value(static_cast<int16_t>(v))) {
        ++v;
    }
    a.vertical_index = static_cast<std::uint8_t>(v);
    a.level_a = level_count(offset_v, v);
    // Clamped as a level first and inverted afterwards, so the byte lies in 7..247.
    a.level_b_byte = static_cast<std::uint8_t>(255 - level_count(offset_v + vpp_v / 2.0, v));
    return a;
}

StatusBlock default_status() {
    StatusBlock s = {};
    s[STATUS_TIMEBASE_INDEX.byte] = 8;        // 1 ms
    set_status_field(s, STATUS_LEVEL_A, 143); // 0.5 V at 0.5 V per division
    set_status_field(s, STATUS_THREE_WAY, 1);
    s[STATUS_VERTICAL_INDEX.byte] = 6; // 0.5 V
    // This is the inverted byte: 100 stands for level 155.
    set_status_field(s, STATUS_LEVEL_B, 100);
    set_status_field(s, STATUS_TRIGGER_MODE, TRIGGER_MODE_AUTO);
    // The hold bit set: the program's start-up reads it as "acquire" and
    // leaves its hold switch off. Its hold handler reads the bit the other
    // way; see ModelState::held for how the instrument still acquires.
    set_status_field(s, STATUS_HOLD, 1);
    return s;
}

ModelState make_model(const StatusBlock& status, bool powered_up_running) {
    ModelState m;
    m.status = status;
    m.held = !powered_up_running && status_hold(status) != 0;
    m.single_armed = status_trigger_mode(status) == TRIGGER_MODE_SINGLE && !m.held;
    return m;
}

ReplyKind apply_command(ModelState& m, std::uint8_t cmd) {
    auto& s = m.status;
    if (const StepMeaning* step = find_step(cmd)) {
        apply_step(m, *step);
        return ReplyKind::none;
    }
    switch (cmd) {
    case CMD_STATUS_REQUEST:
        return ReplyKind::status;
    case CMD_WAVEFORM_REQUEST:
        return ReplyKind::waveform;
    case CMD_SELECT_TIMEBASE:
        m.selection = Selection::timebase;
        break;
    case CMD_SELECT_VERTICAL:
        m.selection = Selection::vertical;
        break;
    case CMD_SELECT_LEVEL_A:
        m.selection = Selection::level_a;
        break;
    case CMD_SELECT_LEVEL_B:
        m.selection = Selection::level_b;
        break;
    case CMD_TOGGLE_HOLD:
        // From power-up with the bit set but held false, the first toggle clears the bit and held
        // stays false; the second sets both.
        toggle_status_bit(s, STATUS_HOLD);
        m.held = status_hold(s) != 0;
        // Releasing hold in Single mode waits for the next trigger.
        if (!m.held && status_trigger_mode(s) == TRIGGER_MODE_SINGLE) {
            m.single_armed = true;
        }
        break;
    case CMD_NEXT_PRETRIG:
        set_status_field(s, STATUS_PRETRIG, (status_pretrig(s) + 1) % 4);
        break;
    case CMD_NEXT_THREE_WAY:
        // 0 -> 1 -> 2 -> 0; an unused 3 also goes back to 0.
        set_status_field(s, STATUS_THREE_WAY,
                         status_three_way(s) >= 2 ? 0 : status_three_way(s) + 1);
        break;
    case CMD_NEXT_TRIGGER_MODE: {
        const int mode = next_trigger_mode(status_trigger_mode(s));
        set_status_field(s, STATUS_TRIGGER_MODE, mode);
        // Assigned for every mode, so stepping out of Single also disarms a waiting shot.
        m.single_armed = mode == TRIGGER_MODE_SINGLE;
        break;
    }
    case CMD_TOGGLE_SLOPE:
        toggle_status_bit(s, STATUS_SLOPE);
        break;
    case CMD_TOGGLE_PROBE:
        toggle_status_bit(s, STATUS_PROBE);
        break;
    case CMD_TOGGLE_CHANNEL:
        toggle_status_bit(s, STATUS_CHANNEL);
        break;
    case CMD_AUTOSET:
        // Without known settings this moves nothing, yet a shot in Single mode is still re-armed
        // below.
        apply_autoset(m);
        // Re-arms a single shot: the held record is let go.
        if (status_trigger_mode(s) == TRIGGER_MODE_SINGLE) {
            set_status_field(s, STATUS_HOLD, 0);
            m.held = false;
            m.single_armed = true;
        }
        break;
    default:
        break;
    }
    return ReplyKind::none;
}

} // namespace sim
