#pragma once
// Process exit with the platform's exit handlers.
//
// Every normal end of the program and every confirmed fatal report leaves
// through platform_exit, so that what the platform layers registered (closing
// serial ports with RTS and DTR dropped, writing the transcript's exit line,
// restoring the screen) runs with the status known.

// A hook receives the exit status. Hooks run newest first, each once.
using ExitHook = void (*)(int status);

// Registers a hook; registering the same hook twice keeps one entry.
void platform_at_exit(ExitHook hook);

// Removes a hook (tests that register hooks of their own undo them).
void platform_remove_exit_hook(ExitHook hook);

// Runs the hooks, then ends the process with std::exit(status).
[[noreturn]] void platform_exit(int status);

// Runs the hooks without ending the process (the hooks are then forgotten).
// For tests and for a main that returns normally.
void platform_run_exit_hooks(int status);
