#pragma once
// What the termination handlers of each system share with termination.cpp.

#include <csignal>

namespace termination_state {

// The first termination request's signal number; 0 while there is none.
extern volatile sig_atomic_t pending_signal;
// The temporary file to delete on a forced end, valid while temporary_set is 1.
extern char temporary_path[4096];
extern volatile sig_atomic_t temporary_set;

} // namespace termination_state
