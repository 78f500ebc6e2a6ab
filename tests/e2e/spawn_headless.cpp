/*
 * Builds a child's environment as a list of strings and starts the child with posix_spawnp. The
 * headless start filters this process's environment, adds the run's own variables and hands the
 * result to the general start, which turns the strings into the null-terminated pointer arrays the
 * call takes. No state is kept between calls, and the caller has to wait for the returned pid.
 */
#include "tests/e2e/spawn_headless.h"

#include <algorithm>

#include <fcntl.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

std::vector<std::string> environment_without(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool dropped = false;
        for (const char* p : prefixes) {
            // A plain prefix match: "DRAVIK_" drops a whole family, while a prefix ending in "="
            // drops just that one variable.
            dropped = dropped || std::strncmp(*e, p, std::strlen(p)) == 0;
        }
        if (!dropped) {
            env.emplace_back(*e);
        }
    }
    return env;
}

pid_t spawn_in(const std::vector<std::string>& args, const std::string& work_dir,
               const std::vector<std::string>& env, bool quiet) {
    // These pointers borrow from `args`, which must stay unchanged until the spawn call returns;
    // `envp` borrows from `env` likewise.
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // The PATH search uses this process's PATH, not the one in `env`. Failure comes back as a
    // nonzero return value, not through errno.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string run_config_home(const std::string& work_dir) {
    // "/tmp/run" gives "/tmp/run.config", a sibling that removing the work directory leaves in
    // place, so it needs its own removal.
    return work_dir + ".config";
}

pid_t spawn_headless(std::vector<std::string> args, const std::string& work_dir,
                     const std::string& script, const std::string& transcript,
                     const std::vector<std::string>& extra_env) {
    // The inherited XDG_CONFIG_HOME goes too, so that the entry added below or the caller's is not
    // a duplicate.
    std::vector<std::string> env = environment_without({"DRAVIK_", "XDG_CONFIG_HOME="});
    env.push_back("DRAVIK_DISPLAY=headless");
    env.push_back("DRAVIK_SCRIPT=" + script);
    env.push_back("DRAVIK_TRANSCRIPT=" + transcript);
    // A settings file of the run's own (beside its directory, so that the
    // directory holds only what the program was asked to write), unless the
    // caller names one: what one run remembers must not steer another.
    const bool own_config = std::none_of(extra_env.begin(), extra_env.end(), [](const auto& e) {
        return e.rfind("XDG_CONFIG_HOME=", 0) == 0;
    });
    if (own_config) {
        env.push_back("XDG_CONFIG_HOME=" + run_config_home(work_dir));
    }
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return spawn_in(args, work_dir, env, false);
}
