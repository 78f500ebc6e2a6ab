#include "sim/step_values.h"

#include <cmath>

namespace sim {

namespace {

// m x 10^(q - exponent_offset) with q = (k div 3) and m from the remainder.
double one_two_five(int k, int exponent_offset) {
    constexpr double mantissa[3] = {1.0, 2.0, 5.0};
    int q = k / 3;
    int r = k % 3;
    if (r < 0) { // floor division for indices below the table
        r += 3;
        q -= 1;
    }
    return mantissa[r] * std::pow(10.0, q - exponent_offset);
}

} // namespace

double timebase_value(int index) {
    return one_two_five(index + 1, 6);
}

double vertical_value(int index) {
    return one_two_five(index + 2, 3);
}

} // namespace sim
