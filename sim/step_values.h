#pragma once
// Physical values behind the instrument's timebase and vertical step indices.
// Both walk a 1-2-5 sequence, three indices to the decade.

namespace sim {

// Seconds per division of timebase index i (index 0 is 2 microseconds).
double timebase_value(int index);

// Volts per division of vertical index j (index 0 is 5 millivolts).
double vertical_value(int index);

} // namespace sim
