#include "app/handlers.h"
#include "diag/format_text.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "diag/waveform_file.h"
#include "scope/scope_status.h"

namespace {

// true when the user wants the chosen file written.
bool choose_file() {
    const int16_t rc = FileSelectPopup("", "*.sig", "Select the file name :", 0, 1, 1, save_path);
    if (rc == 0) {
        show_message("Data not saved !");
        return false;
    }
    if (rc == 1) {
        // A long path is cut so that the question still fits the buffer.
        format_text(message_buffer, sizeof message_buffer, "%s%s%s", "Overwrite file >>", save_path,
                    "<< ?");
        if (ui_confirm(message_buffer) != 1) {
            show_message("Data not saved !");
            return false;
        }
        return true;
    }
    if (rc < 0) {
        report_error(REPORT_TOOLKIT, rc, -1);
        return false;
    }
    return true;
}

} // namespace

void save_waveform(MainState& state) {
    if (!choose_file()) {
        return;
    }
    int16_t t = 0;
    ui_get_value(state.panel, CTRL_TIMEBASE, &t);
    const double delta_t = sampling_interval_s(t);
    format_text(message_buffer, sizeof message_buffer, "%s%f", "delta_t = ", delta_t);
    ui_message(message_buffer);

    int16_t v = 0;
    ui_get_value(state.panel, CTRL_VERTICAL, &v);
    const double scale = vertical_scale(v);

    const int16_t rc = write_waveform_file(state.samples.data(), FILE_HEADER_FIRST, scale, delta_t,
                                           FILE_HEADER_SECOND, SAVED_SAMPLES, WRITE_MODE_REPLACE);
    if (rc != 0) {
        report_error(REPORT_TOOLKIT, rc, -1);
    } else {
        state.data_saved = true;
    }
}
