#pragma once
// Stepped adjustments: a signed distance becomes large and small step bytes,
// each sent as its own exchange.

#include <cstdint>

#include "scope/scope_link.h"

// Moves a step index (timebase, vertical) by exactly `delta`: 'q'/'a' count
// +3/+1, 'A'/'Q' count -3/-1. Result of the last exchange, 1 when nothing
// was sent.
int16_t step_index(ScopeLink& link, int16_t delta);

// Moves a 0..255 level by `delta` (clamped to -255..255) to within 2:
// 'A'/'Q' count +30/+2, 'q'/'a' count -30/-2, overshooting by one large step
// when that saves small ones. Result of the last exchange, 1 when nothing was
// sent. Every planned byte is sent even when an exchange fails.
int16_t step_level(ScopeLink& link, int16_t delta);

// The plans behind them, apart from sending.
//
// An index plan: `large_count` times `large_byte`, then `small_count` times
// `small_byte`.
struct IndexStepPlan {
    uint8_t large_byte = 0;
    int32_t large_count = 0;
    uint8_t small_byte = 0;
    int32_t small_count = 0;
};
IndexStepPlan plan_step_index(int16_t delta);

// A level plan: at most 8 large and 7 small steps.
inline constexpr int LEVEL_PLAN_MAX = 16;
struct LevelStepPlan {
    int16_t count = 0;
    uint8_t bytes[LEVEL_PLAN_MAX] = {};
};
LevelStepPlan plan_step_level(int16_t delta);
