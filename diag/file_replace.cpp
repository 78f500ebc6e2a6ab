#include "diag/file_replace.h"

#include "platform/termination.h"
#include "platform/ui/file_ops.h"

#include <algorithm>

namespace {

// A write-protected file must refuse the save as writing into it would, not
// be replaced behind its back by the rename. Opening for appending cuts
// nothing. Where nothing is yet, the partial file beside it shows that the
// folder takes a new file; creating the target as well would cost a second
// file creation for every recorded waveform and leave an empty file behind
// a failed rename.
bool target_takes_writing(const std::string& target) {
    if (file_exists(target.c_str()) == 0) {
        return true;
    }
    const int16_t probe =
        file_open(target.c_str(), FILE_ACCESS_WRITE_ONLY, FILE_ACTION_APPEND, FILE_TYPE_TEXT);
    if (probe < 0) {
        return false;
    }
    file_close(probe); // nothing was written through it
    return true;
}

} // namespace

int16_t finish_partial_file(const std::string& partial, const std::string& target, bool complete,
                            bool closed) {
    // Renamed or removed on every way out: a second signal then has nothing to remove.
    const ForgetTemporaryFileAtEnd forget;
    if (complete && closed) {
        if (!target_takes_writing(target)) {
            file_remove(partial.c_str());
            return common::UI_ERR_FILE_OPEN;
        }
        if (file_rename(partial.c_str(), target.c_str()) == 0) {
            return common::UI_OK;
        }
    }
    file_remove(partial.c_str());
    return complete ? common::UI_ERR_FILE_CLOSE : common::UI_ERR_FILE_WRITE;
}

int16_t replace_file_contents(const std::string& target, std::string_view bytes) {
    if (target.empty()) {
        return common::UI_ERR_FILE_OPEN;
    }
    const std::string partial = target + PARTIAL_FILE_SUFFIX;
    // Noted before it exists, so that no moment is left without it.
    note_temporary_file(partial.c_str());
    const int16_t handle =
        file_open(partial.c_str(), FILE_ACCESS_WRITE_ONLY, FILE_ACTION_TRUNCATE, FILE_TYPE_BINARY);
    if (handle < 0) {
        forget_temporary_file();
        return common::UI_ERR_FILE_OPEN;
    }
    // file_write takes at most 32767 bytes a call.
    constexpr std::size_t CHUNK = 32767;
    bool complete = true;
    for (std::size_t done = 0; complete && done < bytes.size(); done += CHUNK) {
        const auto count = static_cast<int16_t>(std::min(CHUNK, bytes.size() - done));
        complete = file_write(handle, bytes.data() + done, count) == count;
    }
    const bool closed = file_close(handle) != -1;
    return finish_partial_file(partial, target, complete, closed);
}
