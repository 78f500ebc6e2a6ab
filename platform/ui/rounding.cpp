// Real-to-integer conversions of the toolkit; shared by the real toolkit and
// the test doubles so both round alike.
#include "platform/ui/ui.h"

#include <cmath>
#include <cstdint>

int16_t nearest_int(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Saturate instead of converting an out-of-range real (undefined).
    if (value >= 32767.0) {
        return INT16_MAX;
    }
    if (value <= -32768.0) {
        return INT16_MIN;
    }
    double whole = std::round(value); // halves away from zero ...
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(whole, 2.0) != 0.0) {
        whole -= std::copysign(1.0, value); // ... then back to the even neighbour
    }
    return static_cast<int16_t>(whole);
}

double trunc_real(double value) {
    return std::trunc(value);
}
