// Popups of the toolkit double: recorded, answered from queues.
#include "tests/doubles/ui_double.h"

#include "platform/ui/ui.h"
#include "tests/doubles/ui_double_internal.h"

#include <cstring>
#include <deque>
#include <utility>

namespace {

// Records popups in one static state and answers them from scripted values. ui_confirm and
// ui_confirm_or_save share one queue of answers, the two file selection calls share another, and
// ui_message and ui_show_text return a status that stays until changed. Each popup is recorded
// before its answer is chosen, so cancelled and failed ones appear too. reset() clears this state
// along with that of the files, the panel and the port chooser.
struct FileSelectAnswer {
    int16_t result = 0;
    std::string path;
};

struct PopupState {
    std::vector<ui_double::Popup> popups;
    std::deque<int16_t> confirms;
    int16_t unscripted_confirm = 0;
    int16_t message_status = 0;
    std::deque<FileSelectAnswer> file_selects;
    std::vector<ui_double::FileSelectCall> file_select_calls;
};

PopupState& state() {
    static PopupState s;
    return s;
}

// Building a std::string from a null pointer is undefined, so null is recorded as an empty text.
std::string text_of(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

namespace ui_double {

void reset() {
    internal::reset_popups();
    internal::reset_files();
    internal::reset_panel();
    internal::reset_port_chooser();
}

// The kind is cast back without a check, so callers must pass the number of a PopupKind value, as
// ui_choose_port does.
void internal::record_popup(int kind, const std::string& text) {
    state().popups.push_back({static_cast<PopupKind>(kind), text});
}

// Also puts the unscripted answer and the message status back to 0. References from popups() still
// name the same vector, which is now empty.
void internal::reset_popups() {
    state() = PopupState{};
}

const std::vector<Popup>& popups() {
    return state().popups;
}

std::vector<std::string> popup_texts() {
    std::vector<std::string> texts;
    for (const Popup& p : state().popups) {
        texts.push_back(p.text);
    }
    return texts;
}

void push_confirm(int16_t answer) {
    state().confirms.push_back(answer);
}
void set_unscripted_confirm(int16_t answer) {
    state().unscripted_confirm = answer;
}
std::size_t pending_confirms() {
    return state().confirms.size();
}
void set_message_status(int16_t status) {
    state().message_status = status;
}

void push_file_select(int16_t result, const std::string& path) {
    state().file_selects.push_back(FileSelectAnswer{result, path});
}

const std::vector<FileSelectCall>& file_select_calls() {
    return state().file_select_calls;
}

} // namespace ui_double

int16_t ui_message(const char* text) {
    state().popups.push_back({ui_double::PopupKind::message, text_of(text)});
    return state().message_status;
}

// The title becomes the popup's text, so popup_texts() lists the title and the shown text is found
// only in body.
int16_t ui_show_text(const char* title, const char* text) {
    state().popups.push_back({ui_double::PopupKind::text_view, text_of(title), text_of(text)});
    return state().message_status;
}

namespace {

int16_t confirm(ui_double::PopupKind kind, const char* text) {
    PopupState& s = state();
    s.popups.push_back({kind, text_of(text)});
    // The unscripted answer is not used up: after push_confirm(1) and push_confirm(0), three calls
    // return 1, 0 and then the unscripted answer.
    if (s.confirms.empty()) {
        return s.unscripted_confirm;
    }
    const int16_t answer = s.confirms.front();
    s.confirms.pop_front();
    return answer;
}

} // namespace

int16_t ui_confirm(const char* text) {
    return confirm(ui_double::PopupKind::confirm, text);
}

int16_t ui_confirm_or_save(const char* text) {
    return confirm(ui_double::PopupKind::confirm_or_save, text);
}

namespace {

int16_t file_select(const ui_double::FileSelectCall& call, char* path) {
    PopupState& s = state();
    s.popups.push_back({ui_double::PopupKind::file_select, call.title});
    s.file_select_calls.push_back(call);
    if (s.file_selects.empty()) {
        return 0;
    }
    // Moved out before pop_front, which destroys the queue's element.
    FileSelectAnswer answer = std::move(s.file_selects.front());
    s.file_selects.pop_front();
    // A result of 0 or less still uses up its queue entry but leaves the caller's buffer as it
    // was.
    if (answer.result > 0 && path != nullptr) {
        // The toolkit's path buffers hold 80 bytes, NUL included.
        const std::size_t n = answer.path.size() < 79 ? answer.path.size() : 79;
        // A path of 100 characters is cut to 79 with the NUL at path[79]; one of 3 characters puts
        // it at path[3].
        std::memcpy(path, answer.path.data(), n);
        path[n] = '\0';
    }
    return answer.result;
}

} // namespace

int16_t FileSelectPopup(const char* directory, const char* file_spec, const char* title,
                        int16_t restrict_directory, int16_t restrict_extension,
                        int16_t third_option, char* path) {
    return file_select({text_of(directory), text_of(file_spec), text_of(title), restrict_directory,
                        restrict_extension, third_option, false},
                       path);
}

int16_t ui_file_select_adding_extension(const char* directory, const char* file_spec,
                                        const char* title, int16_t restrict_directory,
                                        int16_t restrict_extension, char* path) {
    // This call has no third option, so 0 is recorded; the final true tells its record from one of
    // FileSelectPopup.
    return file_select({text_of(directory), text_of(file_spec), text_of(title), restrict_directory,
                        restrict_extension, 0, true},
                       path);
}
