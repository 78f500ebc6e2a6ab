#pragma once
// Safe replacement of a file: the new contents are written into
// "<target>.part" beside the target, which replaces the target only after
// every byte was written and the file closed (and so synced). On any failure
// the partial file is removed and an existing target stays exactly as it
// was. A target that cannot be opened for writing (a write-protected file)
// is not replaced.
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

// Appended to the target's name for the file being written.
inline constexpr const char* PARTIAL_FILE_SUFFIX = ".part";

// Puts the partial file, written completely (`complete`) and closed
// (`closed`), in the target's place; otherwise removes it. The result for a
// complete and closed file is 0, -19 or -22; for an incomplete one -21, for
// a failed close -22.
int16_t finish_partial_file(const std::string& partial, const std::string& target, bool complete,
                            bool closed);

// Writes `bytes` unchanged as the whole new contents of `target`.
int16_t replace_file_contents(const std::string& target, std::string_view bytes);
