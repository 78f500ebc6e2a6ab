#pragma once
// The command line of dravik-convert.

namespace convert {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1; // an input could not be read or an output not written
inline constexpr int EXIT_USAGE = 2;

// Parses the options (getopt_long), converts and reports on stdout/stderr.
int run_convert(int argc, char** argv);

} // namespace convert
