#pragma once
// Where the programs find their data (the panel resource file and fonts/).
//
// An installed program sits in PREFIX/bin with its data in
// PREFIX/share/dravik; in the build tree the data sits beside the program.
// The lookup is relative to the program, so any install prefix works.

#include <string>

// The running program's folder, from /proc/self/exe (no trailing "/"; ""
// when it cannot be found).
std::string platform_program_dir();

// The data folder of a program in `program_dir`: PARENT/share/dravik when
// that folder exists, else `program_dir` itself.
std::string platform_data_dir_for(const std::string& program_dir);

// The running program's data folder ("" when its folder cannot be found).
std::string platform_data_dir();

// How the user opens a manual page (`page` "dravik-sig") on this system, as
// the help names it: "man dravik-sig", or on Windows the text beside the
// program, "docs/dravik-sig.txt".
std::string manual_reference(const char* page);
