/*
 * Runs a modal file popup and hands the chosen path to C-style callers. List picks, typed keys and
 * scripted answers all end as text in one name entry; confirm() passes that text to decide_name(),
 * and the decision keeps the popup open, enters a directory or ends it with a result and a path.
 * on_input() and the handlers that return its value give true when the popup is done.
 * select_file() resolves the starting directory, runs the popup and stores the choice in the
 * toolkit, where a later call without a directory finds it.
 */
#include "platform/ui/file_select.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/draw.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace ui {
namespace {

constexpr int LIST_ROWS = 10;
constexpr int GAP = 6;

// The numbers are the Tab order. OK and Cancel must stay adjacent and in this order, because
// set_field() turns them into button indexes 0 and 1 by subtracting FIELD_OK.
constexpr int FIELD_NAME = 0;
constexpr int FIELD_OK = 1;
constexpr int FIELD_CANCEL = 2;
constexpr int FIELD_LIST = 3;
constexpr int FIELD_COUNT = 4;

// The name takes the characters a file name can be typed with.
bool name_character(char c) {
    // Bytes from 0x80 up fail whichever way char is signed: as negative values they miss the first
    // test, as positive ones the second.
    return c >= 0x20 && c < 0x7F;
}

} // namespace

FileSelect::FileSelect(const Toolkit& tk, std::string directory, std::string_view file_spec,
                       std::string_view title, bool restrict_directory, bool restrict_extension,
                       bool add_extension)
    : restrict_directory_(restrict_directory) {
    // The file pattern's last part is the pattern the list shows.
    const size_t slash = file_spec.find_last_of('/');
    const std::string_view pattern =
        slash == std::string_view::npos ? file_spec : file_spec.substr(slash + 1);
    // A spec that is empty or ends in "/" leaves no pattern, and an empty pattern would match no
    // file at all.
    pattern_ = pattern.empty() ? std::string_view("*") : pattern;
    if (restrict_extension) {
        extension_ = spec_extension(pattern_);
    }
    if (add_extension) {
        added_extension_ = spec_extension(pattern_);
    }
    // reload() reads both listing_.directory and pattern_, so both must be set before it runs.
    listing_.directory = std::move(directory);
    reload();
    const int text_h = font_height(tk, 0);
    const int w = std::max(text_width(tk, 0, "0") * 48, 320);
    // Each row is one pixel taller than the font: a 16-pixel font gives 10 * 17 + 4 = 174.
    const int list_h = LIST_ROWS * (text_h + 1) + 4;
    const int entry_h = text_h + 6;
    // The height passed here is the sum of the rectangles placed below, so a change to one needs
    // the other. With a 16-pixel font it is 18 + 6 + 174 + 6 + 22 = 226. layout() has to come
    // first because the placing reads body_.
    layout(tk, title, w, (text_h + 2) + GAP + list_h + GAP + entry_h, {"OK", "Cancel"});
    dir_line_ = Rect{body_.left, body_.top, body_.right, body_.top + text_h + 2};
    list_.place(
        Rect{body_.left, dir_line_.bottom + GAP, body_.right, dir_line_.bottom + GAP + list_h},
        LIST_ROWS);
    const int label_w = text_width(tk, 0, "Name: ");
    const Rect& list = list_.rect();
    entry_.rect =
        Rect{body_.left + label_w, list.bottom + GAP, body_.right, list.bottom + GAP + entry_h};
    focus_ = -1;
}

// Lists into a fresh object, so a failure keeps the directory name and just empties the two lists.
// Row numbers of the old listing would name other entries, hence the list is cleared either way.
void FileSelect::reload() {
    DirectoryListing fresh;
    if (list_directory(listing_.directory, pattern_, !restrict_directory_, fresh)) {
        listing_ = std::move(fresh);
    } else {
        listing_.subdirs.clear();
        listing_.files.clear();
    }
    list_.clear();
}

int FileSelect::entry_count() const {
    return static_cast<int>(listing_.subdirs.size() + listing_.files.size());
}

// Rows count the subdirectories first and the files after them: with two subdirectories, row 3 is
// files[1]. The index must lie in 0 to entry_count() - 1, as it is not checked here.
std::string FileSelect::entry_name(int i) const {
    const int dirs = static_cast<int>(listing_.subdirs.size());
    if (i < dirs) {
        return listing_.subdirs[static_cast<size_t>(i)] + "/";
    }
    return listing_.files[static_cast<size_t>(i - dirs)];
}

void FileSelect::select(int i) {
    if (!list_.select(i, entry_count())) {
        return;
    }
    std::string name = entry_name(list_.selected());
    // The "/" is a mark for the list alone. decide_name() asks the file system whether a name is a
    // directory, so "sub/" is entered as "sub".
    if (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    set_name(name);
    // A walk that began in the list keeps its focus there; from another field, picking a line
    // moves the focus to the name.
    if (field_ != FIELD_LIST) {
        set_field(FIELD_NAME);
    }
}

LineEdit FileSelect::name_line() {
    // The entry holds at most 79 characters: the caller's 80-byte buffer.
    return LineEdit{name_, caret_, anchor_, FILE_NAME_MAX, name_character};
}

// The temporary LineEdit works on name_, caret_ and anchor_ themselves, so assigning through it
// fills the entry.
void FileSelect::set_name(std::string_view name) {
    name_line().assign(name);
}

void FileSelect::start_with_name(std::string_view name) {
    if (!matches_pattern(name, pattern_)) {
        return;
    }
    set_name(name);
    // With the caret at the end, an anchor at 0 selects the whole name.
    anchor_ = 0;
}

void FileSelect::set_field(int field) {
    field_ = field;
    // The condition covers both comparisons: OK gives 0, Cancel 1, and the name and the list give
    // -1, no button focused.
    focus_ = field == FIELD_OK || field == FIELD_CANCEL ? field - FIELD_OK : -1;
}

// A refusal leaves the typed name in place for correcting. Entering a directory also keeps the
// popup open, and just the two file outcomes set result_ and path_.
bool FileSelect::confirm(Toolkit& tk) {
    const NameDecision d =
        decide_name(listing_.directory, name_, restrict_directory_, extension_, added_extension_);
    switch (d.kind) {
    case NameDecision::Kind::refused:
        ui_message(d.text.c_str());
        return false;
    case NameDecision::Kind::enter:
        // The path comes back absolute and normalised, so confirming ".." in "/data/sig" lists
        // "/data". The directory line, list and name all change, which is why the whole popup is
        // repainted.
        listing_.directory = d.path;
        reload();
        set_name("");
        tk.screen().invalidate(rect_);
        return false;
    case NameDecision::Kind::existing:
        result_ = 1;
        path_ = d.path;
        return true;
    case NameDecision::Kind::new_name:
        result_ = 2;
        path_ = d.path;
        return true;
    }
    return false;
}

bool FileSelect::on_input(Toolkit& tk, const input::InputEvent& event) {
    using input::InputKind;
    if (event.kind == InputKind::close) {
        cancel();
        return true;
    }
    if (event.kind == InputKind::key) {
        return on_key(tk, event.key);
    }
    // The scroll bar is asked before the list lines, so that a press it takes does not also pick a
    // line.
    if (on_list_scroll(tk, event)) {
        return false;
    }
    if (event.kind == InputKind::mouse_down && list_.rect().contains(event.x, event.y)) {
        return on_list_press(tk, event);
    }
    if (event.kind == InputKind::mouse_down && entry_.rect.contains(event.x, event.y)) {
        on_name_press(tk, event);
        return false;
    }
    int clicked = -1;
    if (button_mouse(event, clicked)) {
        // Buttons are numbered in the order of the labels given to layout(): 0 is OK, the other is
        // Cancel.
        if (clicked == 0) {
            return confirm(tk);
        }
        cancel();
        return true;
    }
    return false;
}

// List keys are tried first and do not reach the name edit. The focus is passed along because some
// keys belong to the list just while it has the focus.
bool FileSelect::on_key(Toolkit& tk, uint16_t key) {
    if (const int line = list_.line_for_key(key, entry_count(), field_ == FIELD_LIST);
        line != PopupList::NOT_A_LIST_KEY) {
        select(line);
        return false;
    }
    switch (key) {
    case common::KEY_ESC:
        cancel();
        return true;
    case common::KEY_ENTER:
        if (field_ == FIELD_CANCEL) {
            cancel();
            return true;
        }
        return confirm(tk);
    case common::KEY_TAB:
    case common::KEY_SHIFT_TAB:
        // Adding FIELD_COUNT - 1 steps back without a negative remainder: from the name, (0 + 3) %
        // 4 = 3 is the list, and Tab from there gives (3 + 1) % 4 = 0.
        set_field((field_ + (key == common::KEY_TAB ? 1 : FIELD_COUNT - 1)) % FIELD_COUNT);
        return false;
    case common::KEY_SPACE:
        if (field_ == FIELD_OK) {
            return confirm(tk);
        }
        if (field_ == FIELD_CANCEL) {
            cancel();
            return true;
        }
        // With the focus on the name or the list, a space is a character for the name.
        break;
    default:
        break;
    }
    // Any other key edits the name.
    if (edit_line(name_line(), key, tk) != LineEditResult::ignored) {
        set_field(FIELD_NAME);
    }
    return false;
}

bool FileSelect::on_list_scroll(Toolkit& tk, const input::InputEvent& event) {
    using input::InputKind;
    const int count = entry_count();
    bool taken = false;
    switch (event.kind) {
    case InputKind::wheel:
        taken = list_.rect().contains(event.x, event.y);
        if (taken) {
            // The sign turns a positive wheel step into a move towards the first row.
            list_.scroll_by(-event.wheel * PopupList::WHEEL_LINES, count);
        }
        break;
    case InputKind::mouse_down:
        taken = list_.press_scroll_bar(event.x, event.y, count);
        break;
    case InputKind::mouse_move:
        taken = list_.drag_thumb(event.y, count);
        break;
    case InputKind::mouse_up:
        // The release position is applied before the drag ends, so the thumb stops where the
        // button was let go.
        taken = list_.drag_thumb(event.y, count);
        list_.release();
        break;
    default:
        break;
    }
    if (taken) {
        tk.screen().invalidate(list_.rect());
    }
    return taken;
}

bool FileSelect::on_list_press(Toolkit& tk, const input::InputEvent& event) {
    // The second press of a double click whose first press already entered
    // a directory belongs to that line, not to the new listing.
    const bool rest_of_double_click = entered_by_click_ && event.clicks >= 2;
    // Cleared before the early return, so one press at most is swallowed; a third quick press
    // counts as an ordinary one.
    entered_by_click_ = false;
    if (rest_of_double_click) {
        return false;
    }
    const int i = list_.line_at(tk, event.y);
    // The focus moves before select() runs, which would otherwise put it on the name. A press
    // below the last entry still focuses the list.
    set_field(FIELD_LIST);
    if (i >= 0 && i < entry_count()) {
        // In a double click on an unselected line the first press selects it and the second finds
        // it selected and confirms.
        if (i == list_.selected()) {
            entered_by_click_ = true;
            return confirm(tk); // the second click on a line takes it
        }
        select(i);
    }
    return false;
}

void FileSelect::on_name_press(const Toolkit& tk, const input::InputEvent& event) {
    // The caret goes to the character boundary nearest the press.
    caret_ = entry_.caret_for_press(tk, name_view(), event.x);
    // Caret and anchor together mean no selection.
    anchor_ = caret_;
    set_field(FIELD_NAME);
}

// A malformed answer is reported by filling `error` and leaves the popup's result and entry
// unchanged.
bool FileSelect::on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                           std::string& error) {
    if (verb == "cancel") {
        if (!trim_blanks(argument).empty()) {
            error = "cancel takes nothing after it";
            return true;
        }
        cancel();
        return true;
    }
    const std::string_view path = trim_blanks(argument);
    if (path.empty()) {
        error = "file needs a PATH";
        return true;
    }
    // Typed into the name entry and confirmed, as the user would; a name
    // longer than the entry takes is refused rather than cut.
    name_ = std::string(path);
    caret_ = static_cast<int>(name_.size());
    anchor_ = caret_;
    return confirm(tk);
}

void FileSelect::paint(const Toolkit& tk, PaintContext& ctx) const {
    paint_frame(tk, ctx);
    {
        // The directory, its end shown when it is too long.
        ClipScope line(ctx, dir_line_);
        const int w = text_width(tk, 0, listing_.directory);
        // Too long a path is aligned to the right edge: 500 pixels in a 400-pixel line start 100
        // to its left, and the clip cuts them off.
        const int x = w > dir_line_.width() ? dir_line_.right - w : dir_line_.left;
        draw_text(ctx, tk, 0, x, dir_line_.top + 1, listing_.directory,
                  popup_colour(tk, POPUP_LABEL));
    }
    list_.paint(
        tk, ctx, entry_count(), [this](int i) { return entry_name(i); }, field_ == FIELD_LIST);
    entry_.paint(tk, ctx, body_.left, "Name: ", name_view(), field_ == FIELD_NAME);
    paint_buttons(tk, ctx);
}

} // namespace ui

namespace {

// Returns a negative error, 0 for cancel, 1 for an existing file or 2 for a new name. `path` is
// written for 1 and 2 alone and must hold 80 bytes.
int16_t select_file(const char* directory, const char* file_spec, const char* title,
                    int16_t restrict_directory, int16_t restrict_extension, bool add_extension,
                    char* path) {
    ui::Toolkit& tk = ui::toolkit();
    if (path == nullptr) {
        return ui::UI_ERR_VALUE;
    }
    // Filled from the argument first and then perhaps from the remembered folder.
    // absolute_directory() writes its output on success alone, so a remembered folder that has
    // vanished leaves the first value standing.
    std::string dir;
    if (!ui::absolute_directory(directory != nullptr ? directory : "", dir)) {
        return ui::UI_ERR_DIRECTORY;
    }
    // Left to the popup, the directory is the one the user last chose a
    // file in (while it exists and the caller lets the user leave it).
    const bool from_last_choice = (directory == nullptr || directory[0] == '\0') &&
                                  restrict_directory == 0 && !tk.last_file_choice.folder.empty() &&
                                  ui::absolute_directory(tk.last_file_choice.folder, dir);
    if (const int16_t rc = ui::prepare_popup(tk); rc < 0) {
        return rc;
    }
    const std::string_view t = title != nullptr ? title : "";
    ui::FileSelect popup(tk, dir, file_spec != nullptr ? file_spec : "*", t,
                         restrict_directory != 0, restrict_extension != 0, add_extension);
    // The remembered name is offered just in the folder it was chosen in.
    if (from_last_choice) {
        popup.start_with_name(tk.last_file_choice.name);
    }
    if (const int16_t rc = ui::run_modal(popup); rc < 0) {
        return rc;
    }
    const int16_t result = popup.result();
    if (result > 0) {
        const std::string& p = popup.path();
        // The limit leaves room for the terminating zero at path[79] at the latest.
        const size_t n = std::min(p.size(), ui::FILE_NAME_MAX);
        std::memcpy(path, p.data(), n);
        path[n] = '\0';
        const size_t slash = p.find_last_of('/');
        // "/data/a.sig" is stored as "/data" and "a.sig". For "/a.sig" the part before the slash
        // is empty, so the root is written out.
        tk.last_file_choice = {slash == 0 ? "/" : p.substr(0, slash), p.substr(slash + 1)};
        tk.transcript.line("file: " + ui::Transcript::escape(t) + " -> " +
                           ui::Transcript::escape(p) + " (" + std::to_string(result) + ")");
    } else {
        tk.transcript.line("file: " + ui::Transcript::escape(t) + " -> cancel (0)");
    }
    return result;
}

} // namespace

int16_t FileSelectPopup(const char* directory, const char* file_spec, const char* title,
                        int16_t restrict_directory, int16_t restrict_extension,
                        int16_t third_option, char* path) {
    (void)third_option; // no effect in this toolkit
    return select_file(directory, file_spec, title, restrict_directory, restrict_extension, false,
                       path);
}

// Differs from FileSelectPopup() in completing bare names: with "*.sig", typing "test" yields
// "test.sig".
int16_t ui_file_select_adding_extension(const char* directory, const char* file_spec,
                                        const char* title, int16_t restrict_directory,
                                        int16_t restrict_extension, char* path) {
    return select_file(directory, file_spec, title, restrict_directory, restrict_extension, true,
                       path);
}
