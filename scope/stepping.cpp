/*
 * Turns a signed distance into step bytes and sends them one exchange at a time. The plan
 * functions are pure and choose the bytes; the step functions pass each one to send_command. A
 * step byte carries only direction and size, so the setting to move must already be selected on
 * the instrument. The same key counts in opposite directions for an index and a level, so the two
 * kinds of plan cannot be exchanged.
 */
#include "scope/stepping.h"

#include "scope/command.h"

namespace {

constexpr int16_t LEVEL_LARGE = 30;
constexpr int16_t LEVEL_OVERSHOOT = 16;
constexpr int16_t LEVEL_SMALL = 2;
constexpr int16_t LEVEL_LIMIT = 255;

// A full plan drops further bytes; the clamp in plan_step_level keeps plans to 15 bytes, below the
// 16 slots.
void add(LevelStepPlan& plan, int16_t byte) {
    if (plan.count < LEVEL_PLAN_MAX) {
        plan.bytes[plan.count++] = static_cast<uint8_t>(byte);
    }
}

} // namespace

// A delta of 7 gives two q and one a, -5 gives one A and two Q, and 0 gives two zero counts.
IndexStepPlan plan_step_index(int16_t delta) {
    IndexStepPlan plan;
    if (delta > 0) {
        plan.large_byte = CMD_STEP_q;
        plan.small_byte = CMD_STEP_a;
    } else {
        plan.large_byte = CMD_STEP_A;
        plan.small_byte = CMD_STEP_Q;
    }
    const int32_t m = delta > 0 ? delta : -static_cast<int32_t>(delta);
    plan.large_count = m / 3;
    plan.small_count = m % 3;
    return plan;
}

LevelStepPlan plan_step_level(int16_t delta) {
    LevelStepPlan plan;
    int32_t d = delta;
    d = d > LEVEL_LIMIT ? LEVEL_LIMIT : (d < -LEVEL_LIMIT ? -LEVEL_LIMIT : d);
    if (d > 0) {
        while (d > LEVEL_LARGE) {
            add(plan, CMD_STEP_A);
            d -= LEVEL_LARGE;
        }
        // A rest of 20 takes one A to -10, then four a to -2: five bytes instead of nine Q.
        if (d > LEVEL_OVERSHOOT) {
            add(plan, CMD_STEP_A);
            d -= LEVEL_LARGE;
            while (d < -LEVEL_SMALL) {
                add(plan, CMD_STEP_a);
                d += LEVEL_SMALL;
            }
        } else {
            while (d > LEVEL_SMALL) {
                add(plan, CMD_STEP_Q);
                d -= LEVEL_SMALL;
            }
        }
    } else {
        while (d < -LEVEL_LARGE) {
            add(plan, CMD_STEP_q);
            d += LEVEL_LARGE;
        }
        if (d < -LEVEL_OVERSHOOT) {
            add(plan, CMD_STEP_q);
            d += LEVEL_LARGE;
            while (d > LEVEL_SMALL) {
                add(plan, CMD_STEP_Q);
                d -= LEVEL_SMALL;
            }
        } else {
            while (d < -LEVEL_SMALL) {
                add(plan, CMD_STEP_a);
                d += LEVEL_SMALL;
            }
        }
    }
    return plan;
}

int16_t step_index(ScopeLink& link, int16_t delta) {
    const IndexStepPlan plan = plan_step_index(delta);
    int16_t result = 1;
    for (int32_t i = 0; i < plan.large_count; ++i) {
        result = send_command(link, plan.large_byte);
    }
    for (int32_t i = 0; i < plan.small_count; ++i) {
        result = send_command(link, plan.small_byte);
    }
    return result;
}

int16_t step_level(ScopeLink& link, int16_t delta) {
    const LevelStepPlan plan = plan_step_level(delta);
    int16_t result = 1;
    for (int16_t i = 0; i < plan.count; ++i) {
        result = send_command(link, plan.bytes[i]);
    }
    return result;
}
