#include "sim/instrument_model.h"

#include <algorithm>

namespace sim {

namespace {

// How far one step key moves a step index and a level. The level keys count
// the other way round from the index keys.
struct StepMeaning {
    std::uint8_t key;
    int index_steps;
    int level_units;
};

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

std::uint8_t clamped(int value, int high) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, high));
}

void apply_step(ModelState& m, const StepMeaning& step) {
    auto& s = m.status;
    switch (m.selection) {
    case Selection::timebase:
        s[BYTE_TIMEBASE] = clamped(s[BYTE_TIMEBASE] + step.index_steps, TIMEBASE_MAX);
        break;
    case Selection::vertical:
        s[BYTE_VERTICAL] = clamped(s[BYTE_VERTICAL] + step.index_steps, VERTICAL_MAX);
        break;
    case Selection::level_a:
        s[BYTE_LEVEL_A] = clamped(s[BYTE_LEVEL_A] + step.level_units, 255);
        break;
    case Selection::level_b:
        // Level B is reported inverted: the byte holds 255 minus the level.
        s[BYTE_LEVEL_B] = clamped(s[BYTE_LEVEL_B] - step.level_units, 255);
        break;
    case Selection::none:
        break;
    }
}

int next_trigger_mode(int mode) {
    constexpr int CYCLE[] = {MODE_AUTO, MODE_MANUAL, MODE_NORMAL, MODE_SINGLE};
    for (int m : CYCLE) {
        if (m > mode) {
            return m;
        }
    }
    return MODE_AUTO;
}

void set_field(std::uint8_t& byte, std::uint8_t mask, int shifted_value) {
    byte = static_cast<std::uint8_t>((byte & ~mask) | (shifted_value & mask));
}

} // namespace

StatusBlock default_status() {
    StatusBlock s = {};
    s[BYTE_TIMEBASE] = 8; // 1 ms
    s[BYTE_FLAGS1] = 0x00;
    s[BYTE_LEVEL_A] = 143; // 0.5 V at 0.5 V per division
    s[BYTE_FLAGS3] = 0x10; // three-way setting 1
    s[BYTE_VERTICAL] = 6;  // 0.5 V
    s[BYTE_LEVEL_B] = 100;
    s[BYTE_FLAGS6] = MODE_AUTO;
    return s;
}

ModelState make_model(const StatusBlock& status) {
    ModelState m;
    m.status = status;
    m.single_armed = mode_of(status) == MODE_SINGLE && !is_held(status);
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
        s[BYTE_FLAGS6] ^= HOLD_BIT;
        // Releasing hold in Single mode waits for the next trigger.
        if (!is_held(s) && mode_of(s) == MODE_SINGLE) {
            m.single_armed = true;
        }
        break;
    case CMD_NEXT_PRETRIG:
        set_field(s[BYTE_FLAGS6], PRETRIG_MASK, ((pretrig_of(s) + 1) % 4) << 3);
        break;
    case CMD_NEXT_THREE_WAY:
        // 0 -> 1 -> 2 -> 0; an unused 3 also goes back to 0.
        set_field(s[BYTE_FLAGS3], THREE_WAY_MASK,
                  (three_way_of(s) >= 2 ? 0 : three_way_of(s) + 1) << 4);
        break;
    case CMD_NEXT_TRIGGER_MODE: {
        const int mode = next_trigger_mode(mode_of(s));
        set_field(s[BYTE_FLAGS6], MODE_MASK, mode);
        m.single_armed = mode == MODE_SINGLE;
        break;
    }
    case CMD_TOGGLE_16:
        s[BYTE_FLAGS1] ^= 0x80;
        break;
    case CMD_TOGGLE_17:
        s[BYTE_FLAGS3] ^= 0x80;
        break;
    case CMD_TOGGLE_18:
        s[BYTE_FLAGS3] ^= 0x40;
        break;
    case CMD_BUTTON_19:
        // Re-arms a single shot: the held record is let go.
        if (mode_of(s) == MODE_SINGLE) {
            s[BYTE_FLAGS6] &= static_cast<std::uint8_t>(~HOLD_BIT);
            m.single_armed = true;
        }
        break;
    default:
        break;
    }
    return ReplyKind::none;
}

} // namespace sim
