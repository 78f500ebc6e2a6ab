/*
 * Keeps one process-wide list of exit hooks and empties it when they run, before the process ends.
 */
#include "platform/process_exit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::vector<ExitHook>& hooks() {
    // Built on first use, so a hook can be registered even during static initialisation.
    static std::vector<ExitHook> list;
    return list;
}

} // namespace

void platform_at_exit(ExitHook hook) {
    auto& list = hooks();
    if (hook != nullptr && std::find(list.begin(), list.end(), hook) == list.end()) {
        list.push_back(hook);
    }
}

void platform_remove_exit_hook(ExitHook hook) {
    auto& list = hooks();
    list.erase(std::remove(list.begin(), list.end(), hook), list.end());
}

void platform_run_exit_hooks(int status) {
    // Taken out first, so that a hook that exits again cannot run twice.
    std::vector<ExitHook> list;
    // A hook registered while the others run joins the new, empty list and is not called in this
    // pass.
    list.swap(hooks());
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)(status);
    }
}

void platform_exit(int status) {
    platform_run_exit_hooks(status);
    std::exit(status);
}
