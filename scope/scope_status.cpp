/*
 * Copies the 22-byte status block in and out of ScopeStatus, and turns its step indices into scale
 * values on a 1-2-5 series.
 */
#include "scope/scope_status.h"

#include <cmath>
#include <cstring>

uint8_t status_byte(const ScopeStatus& status, std::size_t i) {
    uint8_t bytes[SCOPE_STATUS_SIZE];
    std::memcpy(bytes, &status, SCOPE_STATUS_SIZE);
    return i < SCOPE_STATUS_SIZE ? bytes[i] : 0;
}

void store_status_block(ScopeStatus& status, const uint8_t (&bytes)[SCOPE_STATUS_SIZE]) {
    std::memcpy(&status, bytes, SCOPE_STATUS_SIZE);
}

double step_scale_value(int16_t k, int16_t a, int16_t b) {
    const double x = (static_cast<double>(k) + a) / 3.0;
    // Three steps make a decade. Timebase index 0 gives x = 1/3, f = 0 and m = 2, so 2e-6 s; index
    // 2 gives x = 1, so 1e-5 s.
    const double f = std::trunc(x);
    // f is integral already; rounding only turns it into an exponent.
    const int p = static_cast<int>(std::nearbyint(f)) - b;
    const double r = x - f;
    // For x >= 0 the remainder is about 0, 1/3 or 2/3, and the limits lie between these, so
    // rounding cannot change the choice.
    const double m = r < 0.3 ? 1.0 : (r < 0.5 ? 2.0 : 5.0);
    return m * std::pow(10.0, p);
}

double timebase_value(int16_t index) {
    return step_scale_value(index, TIMEBASE_INDEX_OFFSET, TIMEBASE_EXPONENT_OFFSET);
}

double vertical_value(int16_t index) {
    return step_scale_value(index, VERTICAL_INDEX_OFFSET, VERTICAL_EXPONENT_OFFSET);
}

double sampling_interval_s(int16_t timebase_index) {
    return timebase_value(timebase_index) / SAMPLES_PER_DIVISION;
}

double vertical_scale(int16_t vertical_index) {
    return vertical_value(vertical_index) / COUNTS_PER_DIVISION;
}
