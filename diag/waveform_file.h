#pragma once
// The waveform data file: six header lines and one line per sample, each
// composed in message_buffer and ended by CR LF, written to save_path.
//
// With write action 0 (replace) the lines go into a partial file of a new
// name beside the target (file_replace.h, which also says how a symbolic
// link is written through), which replaces the target only after every line
// was written and the file closed; on any failure the partial file is
// removed and an existing target stays exactly as it was. A target that
// cannot be opened for writing (a write-protected file) is not replaced.
// Other write actions write to the target itself.
//
// Result: 0 written and closed; -19 the file (or the target) could not be
// opened for writing, the target untouched; -21 a line was not written
// completely (writing stopped there); -22 all lines written but closing (or
// replacing the target) failed.

#include <cstdint>
#include <string>

#include "diag/file_replace.h"

inline constexpr int16_t WAVEFORM_FILE_ID = 5258;

// Follows save_path in the name of the file being written.
inline constexpr const char* WAVEFORM_PARTIAL_SUFFIX = PARTIAL_FILE_SUFFIX;

int16_t write_waveform_file(const int16_t* samples, int16_t first_header, double vertical_scale,
                            double sampling_interval, int16_t second_header, int16_t count,
                            int16_t write_action);

// The bytes of that file, each line composed in message_buffer as the writer
// composes it, with CR LF line ends; empty for null samples with a count.
std::string waveform_file_bytes(const int16_t* samples, int16_t first_header, double vertical_scale,
                                double sampling_interval, int16_t second_header, int16_t count);

// The same file written to `target` instead of save_path (which stays as it
// is), for callers that name their own files; the same results.
int16_t write_waveform_file_to(const std::string& target, const int16_t* samples,
                               int16_t first_header, double vertical_scale,
                               double sampling_interval, int16_t second_header, int16_t count,
                               int16_t write_action);
