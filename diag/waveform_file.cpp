/*
 * Turns a waveform's header values and samples into text lines and sends them to a file or into a
 * string. Both routes share compose_lines, which builds one line at a time in message_buffer and
 * has its callback take the line away before the next one overwrites it. The file route opens,
 * writes, closes and then settles the result, in that order; the string route only collects bytes.
 */
#include "diag/waveform_file.h"

#include "diag/file_replace.h"
#include "diag/format_text.h"
#include "diag/shared_state.h"
#include "platform/termination.h"
#include "platform/ui/file_ops.h"

#include <cstring>
#include <string>

namespace {

// Writes message_buffer; true when every byte of it was written.
bool write_buffer(int16_t handle) {
    // The cast loses nothing, since the buffer holds at most 71 characters. Whatever file_write
    // returns other than this length counts as a failure, a partly written line included.
    const auto length = static_cast<int16_t>(std::strlen(message_buffer));
    return file_write(handle, message_buffer, length) == length;
}

// Composes the file's lines in order, each in message_buffer, and hands each
// to `put`; stops at the first line that `put` refuses (returns false).
template <typename Put>
bool compose_lines(Put&& put, const int16_t* samples, int16_t first_header, double vertical_scale,
                   double sampling_interval, int16_t second_header, int16_t count) {
    auto integer = [&](int16_t value) {
        format_text(message_buffer, sizeof message_buffer, "%i\n", value);
        return put();
    };
    auto real = [&](double value) {
        format_text(message_buffer, sizeof message_buffer, "%f\n", value);
        return put();
    };
    // The chain runs from left to right and ends at the first refusal, so this order is the file's
    // layout. Both header integers come before the two reals, although second_header follows them
    // in the parameter list.
    if (!integer(WAVEFORM_FILE_ID) || !integer(first_header) || !integer(second_header) ||
        !real(vertical_scale) || !real(sampling_interval) || !integer(count)) {
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        if (!integer(samples[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

int16_t write_waveform_file_to(const std::string& target, const int16_t* samples,
                               int16_t first_header, double vertical_scale,
                               double sampling_interval, int16_t second_header, int16_t count,
                               int16_t write_action) {
    if (target.empty()) {
        return common::UI_ERR_FILE_OPEN;
    }
    if (samples == nullptr && count > 0) {
        return common::UI_ERR_FILE_WRITE; // no sample can be written; nothing is touched
    }
    const bool replace = write_action == FILE_ACTION_TRUNCATE;
    PartialFile partial;
    if (replace) {
        if (open_partial_file(target, FILE_TYPE_TEXT, partial) != common::UI_OK) {
            return common::UI_ERR_FILE_OPEN;
        }
    } else {
        partial.handle =
            file_open(target.c_str(), FILE_ACCESS_WRITE_ONLY, write_action, FILE_TYPE_TEXT);
        if (partial.handle < 0) {
            return common::UI_ERR_FILE_OPEN;
        }
    }
    const int16_t handle = partial.handle;
    const bool complete =
        compose_lines([handle] { return write_buffer(handle); }, samples, first_header,
                      vertical_scale, sampling_interval, second_header, count);
    // The file is closed even after a refused line, so the handle is released on both outcomes,
    // and before finish_partial_file is told how writing and closing went.
    const bool closed = file_close(handle) != -1;
    if (!replace) {
        // A failed write outranks a failed close: when both happen the result is -21, not -22.
        return !complete ? common::UI_ERR_FILE_WRITE
               : closed  ? common::UI_OK
                         : common::UI_ERR_FILE_CLOSE;
    }
    return finish_partial_file(partial, complete, closed);
}

int16_t write_waveform_file(const int16_t* samples, int16_t first_header, double vertical_scale,
                            double sampling_interval, int16_t second_header, int16_t count,
                            int16_t write_action) {
    // strnlen keeps the scan inside the 80 bytes of save_path even if they hold no NUL. An empty
    // path ends in the open error.
    return write_waveform_file_to(std::string(save_path, strnlen(save_path, sizeof save_path)),
                                  samples, first_header, vertical_scale, sampling_interval,
                                  second_header, count, write_action);
}

std::string waveform_file_bytes(const int16_t* samples, int16_t first_header, double vertical_scale,
                                double sampling_interval, int16_t second_header, int16_t count) {
    std::string bytes;
    if (samples == nullptr && count > 0) {
        return bytes;
    }
    // An estimate only: "123" with CR LF takes 5 bytes, "-12345" takes 8, and the string grows
    // where needed. The count is held at 0 or above because a negative one, cast to size_t, would
    // ask for an enormous reservation.
    bytes.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 6 + 64);
    // The callback accepts every line, so the result of compose_lines carries no news here and is
    // dropped.
    compose_lines(
        [&bytes] {
            for (const char* c = message_buffer; *c != '\0'; ++c) {
                if (*c == '\n') {
                    bytes += '\r'; // as a text file reaches the disk
                }
                bytes += *c;
            }
            return true;
        },
        samples, first_header, vertical_scale, sampling_interval, second_header, count);
    return bytes;
}
