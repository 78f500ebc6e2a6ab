#pragma once
// The thin I/O layer of the simulator: a pseudo-terminal, the paced writer,
// the log and (with --launch) the program under test. All protocol decisions
// are the session's.

#include "sim/options.h"

namespace sim {

// Serves the line as the options say and returns the process exit status:
// 0 after the program side closed or a signal ended the run, the launched
// program's status with --launch (127 when it cannot be started), 1 when the
// pseudo-terminal or the log could not be set up. With --launch a signal
// hangs up the line (the program sees an unplugged adapter) and waits for the
// program to end; a second signal or a grace of 5 s kills it.
int run_server(const SimOptions& options);

} // namespace sim
