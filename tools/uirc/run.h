#pragma once
// The command line of dravik-uirc, apart from main() so that tests can run
// it: dravik-uirc [options] DESCRIPTION.json -o OUTPUT.UIR

#include <string>
#include <vector>

namespace uirc {

// Exit statuses.
inline constexpr int EXIT_COMPILED = 0;
inline constexpr int EXIT_BAD_DESCRIPTION = 1; // the description has an error
inline constexpr int EXIT_USAGE = 2;           // bad arguments, unreadable or unwritable files

// Runs the compiler with `args` (without the program name). Its messages go
// to `diagnostics`, one line each; what it prints as asked (--help,
// --version) goes to `printed`, or to `diagnostics` when that is null.
int run_uirc(const std::vector<std::string>& args, std::string& diagnostics,
             std::string* printed = nullptr);

} // namespace uirc
