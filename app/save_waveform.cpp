#include <string>
#include <string_view>

#include "app/handlers.h"
#include "diag/format_text.h"
#include "diag/report_error.h"
#include "diag/shared_state.h"
#include "diag/waveform_file.h"

namespace {

constexpr std::string_view OVERWRITE_HEAD = "Overwrite file >>";
constexpr std::string_view OVERWRITE_TAIL = "<< ?";

// A path too long for the overwrite question loses the middle instead of
// its end, so that the user still sees which file it is: the start of the
// directory, "...", and the file name (its end when the name alone is too
// long).
std::string shortened_path(std::string_view path, std::size_t room) {
    constexpr std::string_view DOTS = "...";
    if (path.size() <= room) {
        return std::string(path);
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash);
    if (name.size() + DOTS.size() > room) {
        return std::string(DOTS) + std::string(path.substr(path.size() - (room - DOTS.size())));
    }
    const std::size_t head = room - DOTS.size() - name.size();
    return std::string(path.substr(0, head)) + std::string(DOTS) + std::string(name);
}

// true when the user wants the chosen file written.
bool choose_file(MainState& state) {
    // Our menu bar's popup adds ".sig" to a name typed without it; with any
    // other the contract's popup refuses such a name.
    const int16_t rc =
        state.offers.adds_data_extension
            ? ui_file_select_adding_extension("", "*.sig", "Select the file name :", 0, 1,
                                              save_path)
            : FileSelectPopup("", "*.sig", "Select the file name :", 0, 1, 1, save_path);
    if (rc == 0) {
        show_message("Data not saved !");
        return false;
    }
    if (rc == 1) {
        return confirm_overwrite(save_path);
    }
    if (rc < 0) {
        report_error(REPORT_TOOLKIT, rc, -1, state.comm_break_flag);
        return false;
    }
    return true;
}

} // namespace

bool confirm_overwrite(const char* path) {
    // The question with the whole path fits the buffer up to a path of
    // 50 characters; a longer one is shortened in the middle.
    const std::size_t room =
        sizeof message_buffer - 1 - OVERWRITE_HEAD.size() - OVERWRITE_TAIL.size();
    const std::string shown = shortened_path(path, room);
    format_text(message_buffer, sizeof message_buffer, "%s%s%s", OVERWRITE_HEAD.data(),
                shown.c_str(), OVERWRITE_TAIL.data());
    if (ui_confirm(message_buffer) != 1) {
        show_message("Data not saved !");
        return false;
    }
    return true;
}

void save_waveform(MainState& state) {
    if (!choose_file(state)) {
        return;
    }
    // The settings as the panel shows them now, also under a held trace.
    const RecordScales scales = panel_scales(state.panel);
    format_text(message_buffer, sizeof message_buffer, "%s%f", "delta_t = ", scales.delta_t_s);
    ui_message(message_buffer);

    const int16_t rc = write_waveform_file(state.samples.data(), FILE_HEADER_FIRST,
                                           scales.volts_per_count, scales.delta_t_s,
                                           FILE_HEADER_SECOND, SAVED_SAMPLES, WRITE_MODE_REPLACE);
    if (rc != 0) {
        report_error(REPORT_TOOLKIT, rc, -1, state.comm_break_flag);
    } else {
        state.data_saved = true;
    }
}
