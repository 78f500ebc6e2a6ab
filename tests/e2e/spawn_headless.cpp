#include "tests/e2e/spawn_headless.h"

#include <fcntl.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

pid_t spawn_headless(std::vector<std::string> args, const std::string& work_dir,
                     const std::string& script, const std::string& transcript,
                     const std::vector<std::string>& extra_env) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DRAVIK_", 7) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("DRAVIK_DISPLAY=headless");
    env.push_back("DRAVIK_SCRIPT=" + script);
    env.push_back("DRAVIK_TRANSCRIPT=" + transcript);
    env.insert(env.end(), extra_env.begin(), extra_env.end());

    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}
