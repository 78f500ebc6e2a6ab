#pragma once
// Starts the program (or the simulator that launches it) headless with a
// script, for the end-to-end tests and the benchmarks.

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

// This process's environment without the variables that begin with one of
// `prefixes` ("DRAVIK_", "DISPLAY=").
std::vector<std::string> environment_without(std::initializer_list<const char*> prefixes);

// Starts `args` (args[0] a path, or a name looked up in PATH) in `work_dir`
// with exactly `env` (NAME=VALUE) and its input from /dev/null; `quiet` sends
// its output and errors there too. The child's pid, or -1 when it could not
// be started.
pid_t spawn_in(const std::vector<std::string>& args, const std::string& work_dir,
               const std::vector<std::string>& env, bool quiet);

// Starts `args` (args[0] the binary's path) in `work_dir` with its input
// from /dev/null. The environment is this process's without its DRAVIK_
// variables, plus DRAVIK_DISPLAY=headless, DRAVIK_SCRIPT=`script`,
// DRAVIK_TRANSCRIPT=`transcript`, XDG_CONFIG_HOME=run_config_home(work_dir)
// unless `extra_env` names it, and `extra_env` (NAME=VALUE). The child's
// pid, or -1 when it could not be started.
// The settings folder a headless run gets by default: beside `work_dir`.
std::string run_config_home(const std::string& work_dir);

pid_t spawn_headless(std::vector<std::string> args, const std::string& work_dir,
                     const std::string& script, const std::string& transcript,
                     const std::vector<std::string>& extra_env = {});
