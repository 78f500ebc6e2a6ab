/*
 * Ends the program's work after a termination signal. The samples are written to a recovery file
 * if they are unsaved, an active recording is stopped, and the link is closed last. The outcome of
 * the recovery goes to standard error, and the caller gets the exit status to leave with.
 */
#include "app/signal_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/handlers.h"
#include "diag/waveform_file.h"
#include "platform/folders.h"
#include "platform/termination.h"
#include "platform/ui/file_ops.h"

namespace {

// recovery-20261224-100448 in local time, the user's own clock.
std::string stamped_name() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::strftime(text, sizeof text, "recovery-%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::string recovery_folder() {
    // An empty result is passed on as it is; adding the name to it would give a folder at the
    // root.
    const std::string state = user_folder(UserFolderKind::state);
    return state.empty() ? std::string() : state + "/dravik";
}

std::string write_recovery_file(const MainState& state) {
    const std::string folder = recovery_folder();
    if (folder.empty() || !make_private_folders(folder)) {
        return {};
    }
    const std::string stem = folder + "/" + stamped_name();
    std::string path = stem + ".sig";
    // Names have whole seconds, so two files can want the same one. The write below replaces what
    // it finds, hence the search for a name not taken.
    for (int n = 2; file_exists(path.c_str()) == 1; ++n) {
        path = stem + "-" + std::to_string(n) + ".sig";
    }
    const RecordScales scales = panel_scales(state.panel);
    const int16_t rc = write_waveform_file_to(
        path, state.samples.data(), FILE_HEADER_FIRST, scales.volts_per_count, scales.delta_t_s,
        FILE_HEADER_SECOND, SAVED_SAMPLES, WRITE_MODE_REPLACE);
    return rc == 0 ? path : std::string();
}

int end_after_signal(MainState& state, int signo) {
    const char* name = termination_signal_name(signo);
    if (!state.data_saved) {
        const std::string path = write_recovery_file(state);
        if (!path.empty()) {
            std::fprintf(stderr, "dravik: %s: unsaved waveform written to %s\n", name,
                         path.c_str());
            // Set only after a successful write, so a failed one leaves the samples marked as
            // unsaved.
            state.data_saved = true;
        } else {
            const std::string folder = recovery_folder();
            const std::string place =
                folder.empty() ? std::string("a state folder (neither ") +
                                     user_folder_variables(UserFolderKind::state) + " is set)"
                               : folder;
            std::fprintf(stderr, "dravik: %s: the unsaved waveform could not be written to %s\n",
                         name, place.c_str());
        }
    }
    // Every log line went out whole in its own pass; stopping writes nothing.
    if (state.recording.active) {
        // The call toggles, so without the test above it would start a recording instead of
        // stopping one.
        toggle_recording(state);
    }
    close_scope_link(state.link);
    return termination_status(signo);
}
