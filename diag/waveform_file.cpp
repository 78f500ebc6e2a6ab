#include "diag/waveform_file.h"

#include "diag/file_replace.h"
#include "diag/format_text.h"
#include "diag/shared_state.h"
#include "platform/ui/file_ops.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t RESULT_OK = 0;
constexpr int16_t RESULT_CANNOT_OPEN = -19;
constexpr int16_t RESULT_WRITE_FAILED = -21;
constexpr int16_t RESULT_CLOSE_FAILED = -22;

// Writes message_buffer; true when every byte of it was written.
bool write_buffer(int16_t handle) {
    const auto length = static_cast<int16_t>(std::strlen(message_buffer));
    return file_write(handle, message_buffer, length) == length;
}

bool write_integer_line(int16_t handle, int16_t value) {
    format_text(message_buffer, sizeof message_buffer, "%i\n", value);
    return write_buffer(handle);
}

bool write_real_line(int16_t handle, double value) {
    format_text(message_buffer, sizeof message_buffer, "%f\n", value);
    return write_buffer(handle);
}

bool write_lines(int16_t handle, const int16_t* samples, int16_t first_header,
                 double vertical_scale, double sampling_interval, int16_t second_header,
                 int16_t count) {
    if (!write_integer_line(handle, WAVEFORM_FILE_ID) ||
        !write_integer_line(handle, first_header) || !write_integer_line(handle, second_header) ||
        !write_real_line(handle, vertical_scale) || !write_real_line(handle, sampling_interval) ||
        !write_integer_line(handle, count)) {
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        if (!write_integer_line(handle, samples[i])) {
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
        return RESULT_CANNOT_OPEN;
    }
    if (samples == nullptr && count > 0) {
        return RESULT_WRITE_FAILED; // no sample can be written; nothing is touched
    }
    const bool replace = write_action == FILE_ACTION_TRUNCATE;
    const std::string written = replace ? target + WAVEFORM_PARTIAL_SUFFIX : target;

    const int16_t handle =
        file_open(written.c_str(), FILE_ACCESS_WRITE_ONLY, write_action, FILE_TYPE_TEXT);
    if (handle < 0) {
        return RESULT_CANNOT_OPEN;
    }
    const bool complete = write_lines(handle, samples, first_header, vertical_scale,
                                      sampling_interval, second_header, count);
    const bool closed = file_close(handle) != -1;
    if (!replace) {
        return !complete ? RESULT_WRITE_FAILED : closed ? RESULT_OK : RESULT_CLOSE_FAILED;
    }
    return finish_partial_file(written, target, complete, closed);
}

int16_t write_waveform_file(const int16_t* samples, int16_t first_header, double vertical_scale,
                            double sampling_interval, int16_t second_header, int16_t count,
                            int16_t write_action) {
    return write_waveform_file_to(std::string(save_path, strnlen(save_path, sizeof save_path)),
                                  samples, first_header, vertical_scale, sampling_interval,
                                  second_header, count, write_action);
}
