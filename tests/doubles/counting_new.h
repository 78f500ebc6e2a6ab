#pragma once
// A replacement of the global operator new that counts, while counting is
// on, the allocations and the bytes they ask for. Link the object library
// dravik_counting_new into a program of its own: the replacement is the
// whole program's.

#include <cstddef>

namespace counting_new {

struct Counts {
    std::size_t allocations = 0;
    std::size_t bytes = 0;
};

// Counting on or off; the counts add up over every stretch it is on.
void count(bool on);
Counts counts();
void reset();

} // namespace counting_new
