#include "diag/file_replace.h"

#include "platform/termination.h"
#include "platform/ui/file_ops.h"

#include <algorithm>
#include <cstring>

namespace {

// The partial file of the save in progress is registered with the
// termination handling, whose second signal removes it.
void remember(const std::string& path) {
    note_temporary_file(path.c_str());
}

void forget() {
    forget_temporary_file();
}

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

// Earlier versions wrote every save into "<target>.part" itself; one cut off
// there left that file behind, which the save that replaces the target makes
// needless. Only a regular file goes: anything else of that name is not ours.
void clear_leftover(const std::string& target) {
    const std::string leftover = target + PARTIAL_FILE_SUFFIX;
    if (file_is_regular(leftover.c_str()) == 1) {
        file_remove(leftover.c_str());
    }
}

} // namespace

int16_t open_partial_file(const std::string& target, int16_t type, PartialFile& out) {
    out = PartialFile{};
    if (target.empty() || file_link_end(target.c_str(), out.target) != 0) {
        return common::UI_ERR_FILE_OPEN;
    }
    // Beside the file it replaces, so that the rename stays on one file system.
    std::string name = out.target + PARTIAL_FILE_SUFFIX + "-XXXXXX";
    out.handle = file_open_new(name.data(), type);
    if (out.handle < 0) {
        return common::UI_ERR_FILE_OPEN;
    }
    out.path = std::move(name);
    remember(out.path);
    return common::UI_OK;
}

int16_t finish_partial_file(const PartialFile& partial, bool complete, bool closed) {
    int16_t rc = complete ? common::UI_ERR_FILE_CLOSE : common::UI_ERR_FILE_WRITE;
    if (complete && closed) {
        if (!target_takes_writing(partial.target)) {
            rc = common::UI_ERR_FILE_OPEN;
        } else if (file_rename(partial.path.c_str(), partial.target.c_str()) == 0) {
            forget();
            clear_leftover(partial.target);
            return common::UI_OK;
        }
    }
    file_remove(partial.path.c_str());
    forget();
    return rc;
}

int16_t replace_file_contents(const std::string& target, std::string_view bytes) {
    PartialFile partial;
    if (open_partial_file(target, FILE_TYPE_BINARY, partial) != common::UI_OK) {
        return common::UI_ERR_FILE_OPEN;
    }
    // file_write takes at most 32767 bytes a call.
    constexpr std::size_t CHUNK = 32767;
    bool complete = true;
    for (std::size_t done = 0; complete && done < bytes.size(); done += CHUNK) {
        const auto count = static_cast<int16_t>(std::min(CHUNK, bytes.size() - done));
        complete = file_write(partial.handle, bytes.data() + done, count) == count;
    }
    const bool closed = file_close(partial.handle) != -1;
    return finish_partial_file(partial, complete, closed);
}

void file_replace_abandon() {
    if (const char* path = noted_temporary_file(); path != nullptr) {
        file_remove(path);
        forget_temporary_file();
    }
}
