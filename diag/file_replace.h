#pragma once
// Safe replacement of a file: the new contents are written into a partial
// file of a new, unique name beside the target ("<target>.part-" and six
// characters of its own), which replaces the target only after every byte
// was written and the file closed (and so synced). On any failure the
// partial file is removed and an existing target stays exactly as it was. A
// target that cannot be opened for writing (a write-protected file) is not
// replaced.
//
// A target that is a symbolic link is written through: the file at the end
// of its chain of links is replaced (in its own folder, in one step) and the
// link stays a link. A dangling link gets the file it names.
//
// Results are the toolkit's file codes, as the data file writer gives them:
// UI_OK (0) done; UI_ERR_FILE_OPEN (-19) the file (or the target) could not
// be opened for writing, the target untouched; UI_ERR_FILE_WRITE (-21) not
// every byte was written; UI_ERR_FILE_CLOSE (-22) all bytes written but
// closing or replacing the target failed.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error_codes.h"

// Follows the target's name in the partial file's name. A regular file of
// exactly "<target>.part" is what an earlier version's interrupted save
// left; a successful save clears it away.
inline constexpr const char* PARTIAL_FILE_SUFFIX = ".part";

// A partial file being written.
struct PartialFile {
    std::string target; // the file it will replace: the end of the target's links
    std::string path;   // its own name
    int16_t handle = -1;
};

// Creates and opens the partial file for `target` (write only, `type` as
// for file_open). 0, or -19 with nothing created.
int16_t open_partial_file(const std::string& target, int16_t type, PartialFile& out);

// Puts the partial file, written completely (`complete`) and its handle
// closed (`closed`), in the target's place; otherwise removes it. The result
// for a complete and closed file is 0, -19 or -22; for an incomplete one
// -21, for a failed close -22.
int16_t finish_partial_file(const PartialFile& partial, bool complete, bool closed);

// Writes `bytes` unchanged as the whole new contents of `target`.
int16_t replace_file_contents(const std::string& target, std::string_view bytes);

// Removes the partial file of the save in progress, if there is one: the
// target then stays as it was and nothing is left beside it; the save that
// was interrupted must not go on afterwards. The partial file is registered
// with the termination handling (platform/termination.h), whose second
// signal removes it the same way.
void file_replace_abandon();
