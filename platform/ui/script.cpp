/*
 * Plays a script as the user's input. The constructor keeps the lines that matter with their
 * numbers, and poll and answer both draw on them through next_command, which carries out
 * observations on the way. poll runs the verb's handler with a ScriptCall and then takes an event
 * from the toolkit's queue, while answer hands the line to a popup instead. They share one read
 * position, so a popup that asks for an answer uses up the lines after the action just read.
 * Handlers reach back into the runner to pace later polls, and a line that cannot be carried out
 * ends the process.
 */
#include "platform/ui/script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/process_exit.h"
#include "platform/termination.h"
#include "platform/ui/install.h"
#include "uir/key_names.h"

namespace ui {

namespace {

// Strips CR along with blanks, so that a line of a CRLF file does not end in a stray character
// that would spoil its last word.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word.
std::string_view take_word(std::string_view& s) {
    s = trim(s);
    // "set 3 1.5" gives the word "set" and leaves "3 1.5" in `s`. With no blank left, `end` is
    // npos: the word is all of `s`, and `s` becomes empty, which callers use as the sign that no
    // words remain.
    size_t end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : trim(s.substr(end));
    return word;
}

bool parse_number(std::string_view word, double& out) {
    if (word.empty()) {
        return false;
    }
    // strtod needs a terminated string, and a view into a line does not end in a null.
    std::string s(word);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The number must use up the whole word, so "12x" and "1 2" fail. The finite check refuses
    // "inf", "nan" and an overflowing "1e999", all of which strtod accepts.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Whole numbers and coordinates stay within this bound, so that they fit
// an int with room for the arithmetic done on them.
constexpr double LARGEST_WHOLE = 1e9;

// The value decides, not the spelling: "3.0" and "1e3" pass, 2.5 does not. The bound is tested
// before the cast because converting a double outside int's range is undefined. `out` is left
// alone on failure.
bool parse_int(std::string_view word, int& out) {
    double d = 0;
    if (!parse_number(word, d) || d != std::floor(d) || std::fabs(d) > LARGEST_WHOLE) {
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

// A screen coordinate: any real, taken as the pixel it falls in.
bool parse_coordinate(std::string_view word, int& out) {
    double d = 0;
    if (!parse_number(word, d) || std::fabs(std::floor(d)) > LARGEST_WHOLE) {
        return false;
    }
    // floor and not a plain cast, which would round towards zero: -0.5 becomes -1, outside the
    // screen, where a cast would make it pixel 0.
    out = static_cast<int>(std::floor(d));
    return true;
}

// A script's words as a reason quotes them: a long one (a runaway line) is
// cut, so that standard error and the transcript get a line, not a page.
constexpr size_t QUOTED_MAX = 40;

std::string quoted(std::string_view s) {
    return s.size() <= QUOTED_MAX ? "'" + std::string(s) + "'"
                                  : "'" + std::string(s.substr(0, QUOTED_MAX)) + "...'";
}

// Bounds of a script: far above any script a person or a test writes, far
// below what would exhaust memory when DRAVIK_SCRIPT names a device or a
// runaway file.
constexpr size_t SCRIPT_MAX_BYTES = size_t{4} << 20;
constexpr size_t SCRIPT_LINE_MAX = 4096;

// The first line of `text` longer than SCRIPT_LINE_MAX: its number, or 0.
int overlong_line(std::string_view text, std::string_view& line) {
    // Counts blank and comment lines too, as the constructor does, so that a number means the same
    // line in either one's messages.
    int number = 1;
    for (size_t pos = 0; pos <= text.size(); ++number) {
        // A last line without a newline makes find return npos, which min turns into the end of
        // the text. `pos` then becomes size + 1 and the loop ends.
        size_t end = std::min(text.find('\n', pos), text.size());
        // A CR before the newline (a file written on Windows) ends the line.
        const size_t length = end - pos - (end > pos && text[end - 1] == '\r' ? 1 : 0);
        if (length > SCRIPT_LINE_MAX) {
            line = text.substr(pos, end - pos);
            return number;
        }
        pos = end + 1;
    }
    return 0;
}

std::string format_value(const UiValue& v) {
    if (v.is_text) {
        return Transcript::quote(v.text);
    }
    char buf[64];
    // Whole numbers avoid %g, which keeps six significant digits: 1234567 would come out as
    // 1.23457e+06.
    if (v.is_integer) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.number));
    } else {
        std::snprintf(buf, sizeof buf, "%g", v.number);
    }
    return buf;
}

// The longest a poll that does not wait sleeps through a `sleep` pause.
constexpr int IDLE_WAIT_MS = 10;

// A pause in slices, so that a program asked to end is not held by it.
void sleep_ms(int64_t ms) {
    // The end is fixed once and the rest measured against it after each slice, so slices that
    // oversleep do not add up. A slice is at most 50 ms, which bounds how long a termination
    // signal goes unnoticed. Zero or a negative time returns at once, and poll relies on that.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (ms > 0 && termination_signal() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(ms, 50)));
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(end -
                                                                   std::chrono::steady_clock::now())
                 .count();
    }
}

} // namespace

ScriptRunner::ScriptRunner(std::string text) {
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Counted before blank and comment lines are dropped, so that messages give the line's
        // place in the file and not its place in lines_.
        ++number;
        std::string_view raw(text.data() + pos, end - pos);
        std::string_view t = trim(raw);
        if (!t.empty() && t.front() != '#') {
            lines_.push_back({number, std::string(t)});
        }
        if (end == text.size()) {
            break;
        }
        pos = end + 1;
    }
}

std::unique_ptr<ScriptRunner> ScriptRunner::from_file(const char* path, std::string& error) {
    if (path == nullptr || *path == '\0') {
        auto empty = std::make_unique<ScriptRunner>(std::string{});
        // Not an error yet: the run ends only when a line is first asked for, and unnamed_ lets
        // fail_ended explain why there was none.
        empty->unnamed_ = true;
        return empty;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        error = std::string("cannot read ") + path;
        return nullptr;
    }
    std::string text;
    char buf[4096];
    size_t n = 0;
    // Stops within one buffer past the limit, so an endless device cannot fill memory, yet the
    // size still shows below that the limit was passed.
    while (text.size() <= SCRIPT_MAX_BYTES && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
    }
    // A folder opens but does not read.
    const bool failed = std::ferror(f) != 0;
    // The stream's error flag has to be read before this call, since the stream is gone after it.
    std::fclose(f);
    if (failed) {
        error = std::string("cannot read ") + path;
        return nullptr;
    }
    if (text.size() > SCRIPT_MAX_BYTES) {
        error = std::string(path) + " is longer than " + std::to_string(SCRIPT_MAX_BYTES) +
                " bytes, the most a script may hold";
        return nullptr;
    }
    std::string_view line;
    // Only scripts read from a file are held to the line limit; text given straight to the
    // constructor is not checked.
    if (const int number = overlong_line(text, line); number != 0) {
        error = "line " + std::to_string(number) + ": longer than " +
                std::to_string(SCRIPT_LINE_MAX) + " characters: " + quoted(line);
        return nullptr;
    }
    return std::make_unique<ScriptRunner>(std::move(text));
}

const ScriptRunner::Line* ScriptRunner::next_line() {
    if (next_ >= lines_.size()) {
        return nullptr;
    }
    current_ = &lines_[next_++];
    return current_;
}

void end_scripted_run(Toolkit& tk, const std::string& what) {
    tk.transcript.line("script: " + what);
    std::fprintf(stderr, "dravik: script: %s\n", what.c_str());
    platform_exit(3);
}

void ScriptRunner::fail(Toolkit& tk, const std::string& reason) {
    int number = current_ != nullptr ? current_->number : 0;
    end_scripted_run(tk, "line " + std::to_string(number) + ": " + reason);
}

void ScriptRunner::fail_ended(Toolkit& tk) {
    // The hint goes to standard error only. The transcript says "script: ended" whether the script
    // ran out or was never named.
    if (unnamed_) {
        std::fputs("dravik: a headless run takes its actions from the file named by "
                   "DRAVIK_SCRIPT, which is not set\n",
                   stderr);
    }
    end_scripted_run(tk, "ended");
}

namespace {

// The character a key types with Shift held, on a US keyboard layout; a
// character that is already shifted stays as it is.
char shifted_character(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    // The two strings pair up by position: '1' is at index 1 of the first, and index 1 of the
    // second is '!'. An edit must change both at the same place; the assertion catches only a
    // difference in length.
    static constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    static constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
    static_assert(plain.size() == shifted.size());
    size_t at = plain.find(c);
    return at == std::string_view::npos ? c : shifted[at];
}

} // namespace

uint16_t ScriptRunner::key_code(std::string_view name) {
    struct Named {
        const char* name;
        uint16_t code;
    };
    static constexpr Named named[] = {
        {"Enter", common::KEY_ENTER}, {"Tab", common::KEY_TAB},
        {"Space", common::KEY_SPACE}, {"Up", common::KEY_UP},
        {"Down", common::KEY_DOWN},   {"Left", common::KEY_LEFT},
        {"Right", common::KEY_RIGHT}, {"Backspace", common::KEY_BACKSPACE},
        {"Home", common::KEY_HOME},   {"End", common::KEY_END},
        {"Delete", common::KEY_DEL},  {"Esc", common::KEY_ESC},
    };
    // This table is asked first, so an entry of `named` counts only for a name that is absent here
    // or has code 0 here.
    for (const auto& k : uir::KEY_NAMES) {
        if (k.key_code != 0 && name == k.name) {
            return k.key_code;
        }
    }
    for (const auto& k : named) {
        if (name == k.name) {
            return k.code;
        }
    }
    // The cast matters where char is signed: a byte from 0x80 up would be negative, fail the
    // comparison and be sign-extended in the result.
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) >= 0x20) {
        return static_cast<unsigned char>(name[0]);
    }
    if (name.starts_with("Alt+") && name.size() > 4) {
        std::string_view base = name.substr(4);
        if (base.size() == 1) {
            uint16_t code = common::alt_key_code(base[0]);
            return code;
        }
        // "Alt+F4" is looked up as "Alt-F4", a name of its own in the tables. That spelling
        // matches none of the prefix rules, so a name missing from the tables ends as 0 and the
        // recursion stops.
        if (base.size() >= 2 && base[0] == 'F') {
            std::string alt = "Alt-" + std::string(base);
            return key_code(alt);
        }
        // The base may itself have a prefix, so "Alt+Sh-Up" collects both bits. The test for 0
        // keeps an unknown base from turning into a bare Alt bit that would pass for a key.
        uint16_t code = key_code(base);
        return code == 0 ? 0 : static_cast<uint16_t>(code | common::KEY_ALT);
    }
    if (name.starts_with("Sh-") && name.size() > 3) {
        std::string_view base = name.substr(3);
        if (base.size() == 1 && static_cast<unsigned char>(base[0]) >= 0x20) {
            // A character key with Shift held types its shifted character.
            return static_cast<unsigned char>(shifted_character(base[0]));
        }
        // An unknown base gives 0, which has no scan bit and so gets no Shift bit either: the name
        // stays unknown.
        uint16_t code = key_code(base);
        bool takes_shift = (code & common::KEY_SCAN) != 0 || code == common::KEY_BACKSPACE ||
                           code == common::KEY_TAB || code == common::KEY_ESC ||
                           code == common::KEY_SPACE;
        // Other keys with a character (Enter, ^A) carry no Shift bit: the code stays.
        return takes_shift ? static_cast<uint16_t>(code | common::KEY_SHIFT) : code;
    }
    return 0;
}

std::string ScriptRunner::values_line(const Toolkit& tk, const Panel& panel) {
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < panel.control_count(); ++i) {
        const ControlOps& ops = control_ops(panel.control(i).type);
        if (ops.get_value == nullptr) {
            continue;
        }
        UiValue v;
        // A control that cannot give its value now is left out of the line; it does not end the
        // run.
        if (ops.get_value(tk, panel, i, v) != UI_OK) {
            continue;
        }
        items.emplace_back(panel.control(i).control_id, format_value(v));
    }
    // Ordered by id, not by place in the panel: ids 7 and 3 holding 1 and 2 print as "values: 3=2
    // 7=1". The stable sort keeps controls that share an id in panel order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string line = "values:";
    for (const auto& [id, text] : items) {
        line += " " + std::to_string(id) + "=" + text;
    }
    return line;
}

bool ScriptRunner::observe(Toolkit& tk, const Line& line, std::string_view verb,
                           std::string_view rest) {
    // An unknown verb also returns false, so that the caller, poll or answer, words the complaint
    // in its own terms.
    const ScriptVerb* v = find_script_verb(verb);
    if (v == nullptr || v->kind != VerbKind::observation) {
        return false;
    }
    // `wait` is false whatever the program asked for, and the runner does not call carried() here,
    // so an observation gets no "action:" line from it.
    ScriptCall call(tk, *this, line.text, rest, false);
    if (v->run(call) == ScriptStep::refused) {
        fail(tk, call.error);
    }
    return true;
}

void ScriptRunner::sleep_ms_from_now(int64_t ms) {
    // 0 in sleep_until_ms_ means that no pause is pending, so an empty pause is stored as 0 and
    // not as a deadline of now.
    sleep_until_ms_ = ms == 0 ? 0 : monotonic_ms() + ms;
}

void ScriptCall::carried() {
    if (!carried_) {
        carried_ = true;
        tk.transcript.line("action: " + std::string(line));
    }
}

ScriptStep ScriptCall::refuse(std::string reason) {
    error = std::move(reason);
    return ScriptStep::refused;
}

std::string operate_refusal(const uir::Control& control, int index) {
    const std::string name = "control " + std::to_string(index);
    if (uir::control_hidden(control) || !uir::control_enabled(control)) {
        return name + " cannot be operated";
    }
    if (uir::input_mode(control) == uir::MODE_INDICATOR) {
        return name + " is an indicator";
    }
    return {};
}

// ---------------------------------------------------------------------------
// The verbs the runner carries out itself.

namespace {

// `set`, `press` and `event`: the user operates control CTRL of the current
// panel.
ScriptStep operate_control(ScriptCall& call, std::string_view verb) {
    Toolkit& tk = call.tk;
    std::string_view args = call.argument;
    std::string_view ctrl_word = take_word(args);
    int index = 0;
    if (!parse_int(ctrl_word, index)) {
        return call.refuse("bad control " + quoted(ctrl_word));
    }
    Panel* panel = tk.panels().current();
    if (panel == nullptr) {
        return call.refuse("no panel is displayed");
    }
    if (index < 0 || index >= panel->control_count()) {
        return call.refuse("no control " + std::to_string(index));
    }
    const uir::Control& c = panel->control(index);
    std::string name = "control " + std::to_string(index);
    if (std::string refusal = operate_refusal(c, index); !refusal.empty()) {
        return call.refuse(std::move(refusal));
    }
    const ControlOps& ops = control_ops(c.type);
    if (verb == "press" && c.type != uir::CONTROL_BUTTON) {
        return call.refuse(name + " is not a command button");
    }
    if (verb == "set") {
        if (ops.operate == nullptr) {
            return call.refuse(name + " has no value to set");
        }
        if (args.empty()) {
            return call.refuse("set needs a value");
        }
        UiValue v;
        v.text = std::string(args);
        double n = 0;
        bool numeric = parse_number(args, n);
        bool text_control = false;
        // An entry control takes text that is no number and leaves the verdict to its operate
        // function; other controls need a number. "set 4 abc" therefore reaches an entry but is a
        // bad value for a slider-like control.
        if (const auto* e = std::get_if<uir::EntryBody>(&c.body)) {
            text_control = true;
            v.is_text = e->data_type == uir::VALUE_STRING || !numeric;
        } else if (!numeric) {
            return call.refuse("bad value " + quoted(args));
        }
        v.number = n;
        if (!text_control) {
            v.is_text = false;
        }
        // Operated before the focus moves and before the action line is written, so a refused
        // value leaves neither behind.
        if (ops.operate(tk, *panel, index, v) < 0) {
            return call.refuse(name + " refuses " + quoted(args));
        }
    } else if (!call.argument.empty() && !args.empty()) {
        // Only `set` takes a value, so "press 3 now" is refused and the extra word is not silently
        // dropped.
        return call.refuse("unexpected " + quoted(args));
    }
    if (can_take_focus(tk, *panel, index)) {
        set_focus(tk, *panel, index);
    }
    call.carried();
    tk.control_operated(*panel, index);
    return ScriptStep::done;
}

// `click` and `drag`: presses at the first point, moves to the second (a
// drag), releases.
ScriptStep press_and_release(ScriptCall& call, std::string_view verb, size_t want) {
    std::string_view args = call.argument;
    std::vector<int> xy;
    while (!args.empty()) {
        int v = 0;
        std::string_view w = take_word(args);
        if (!parse_coordinate(w, v)) {
            return call.refuse("bad coordinate " + quoted(w));
        }
        xy.push_back(v);
    }
    // Counted after every word has been parsed, so a malformed coordinate is reported ahead of a
    // wrong number of them.
    if (xy.size() != want) {
        return call.refuse(std::string(verb) + " needs " + std::to_string(want) + " coordinates");
    }
    call.carried();
    input::InputEvent ev;
    ev.kind = input::InputKind::mouse_down;
    ev.x = xy[0];
    ev.y = xy[1];
    ev.buttons = 1;
    call.tk.dispatch_input(ev);
    // The same event is reused: the move keeps the button held, and the release below happens at
    // the last point set, which for a drag is the second one.
    if (want == 4) {
        ev.kind = input::InputKind::mouse_move;
        ev.x = xy[2];
        ev.y = xy[3];
        call.tk.dispatch_input(ev);
    }
    ev.kind = input::InputKind::mouse_up;
    ev.buttons = 0;
    call.tk.dispatch_input(ev);
    return ScriptStep::done;
}

} // namespace

ScriptStep script_set(ScriptCall& call) {
    return operate_control(call, "set");
}

ScriptStep script_press(ScriptCall& call) {
    return operate_control(call, "press");
}

ScriptStep script_event(ScriptCall& call) {
    return operate_control(call, "event");
}

ScriptStep script_key(ScriptCall& call) {
    // The whole rest of the line is the name, and it is matched with its case: "enter" is unknown
    // where "Enter" is found.
    uint16_t code = ScriptRunner::key_code(call.argument);
    if (code == 0) {
        return call.refuse("unknown key " + quoted(call.argument));
    }
    call.carried();
    input::InputEvent ev;
    ev.kind = input::InputKind::key;
    ev.key = code;
    call.tk.dispatch_input(ev);
    return ScriptStep::done;
}

ScriptStep script_click(ScriptCall& call) {
    return press_and_release(call, "click", 2);
}

ScriptStep script_drag(ScriptCall& call) {
    return press_and_release(call, "drag", 4);
}

ScriptStep script_wheel(ScriptCall& call) {
    std::string_view args = call.argument;
    int v[3] = {};
    for (int& n : v) {
        const std::string_view w = take_word(args);
        // Only the third word must be whole; the first two are floored like other coordinates, so
        // "wheel 10.5 20 -2" gives 10, 20 and -2. A missing word arrives empty and fails to parse.
        if (!(&n == &v[2] ? parse_int(w, n) : parse_coordinate(w, n))) {
            return call.refuse("wheel needs X Y NOTCHES, not " + quoted(call.argument));
        }
    }
    if (!take_word(args).empty()) {
        return call.refuse("wheel needs X Y NOTCHES, not " + quoted(call.argument));
    }
    call.carried();
    input::InputEvent ev;
    ev.kind = input::InputKind::wheel;
    ev.x = v[0];
    ev.y = v[1];
    ev.wheel = v[2];
    call.tk.dispatch_input(ev);
    return ScriptStep::done;
}

ScriptStep script_idle(ScriptCall& call) {
    int n = 0;
    if (!parse_int(call.argument, n) || n < 0) {
        return call.refuse("bad count " + quoted(call.argument));
    }
    if (call.wait) {
        return ScriptStep::next_line; // skipped while the program waits for an event
    }
    call.carried();
    if (n == 0) {
        return ScriptStep::next_line;
    }
    // The current poll is the first idle one, hence the - 1: "idle 3" stores 2, and poll counts
    // those down on its next two calls that do not wait.
    call.runner.idle_polls(n - 1);
    return ScriptStep::done;
}

ScriptStep script_sleep(ScriptCall& call) {
    double s = 0;
    if (!parse_number(call.argument, s) || s < 0 || s > 86400) {
        return call.refuse("bad time " + quoted(call.argument));
    }
    call.carried();
    // "sleep 0.25" becomes 250 ms. A time that rounds to 0, such as 0.0004, sets no pause.
    int64_t ms = static_cast<int64_t>(std::llround(s * 1000.0));
    if (call.wait) {
        sleep_ms(ms);
        return ScriptStep::next_line;
    }
    // The deadline holds back later polls while this one sleeps 10 ms at most. "sleep 0.025" thus
    // spans about three polls, of some 10, 10 and 5 ms, before the next line is read.
    call.runner.sleep_ms_from_now(ms);
    sleep_ms(std::min<int64_t>(ms, IDLE_WAIT_MS));
    return ScriptStep::done;
}

ScriptStep script_values(ScriptCall& call) {
    const Panel* panel = call.tk.panels().current();
    call.tk.transcript.line(panel != nullptr ? ScriptRunner::values_line(call.tk, *panel)
                                             : std::string("values:"));
    return ScriptStep::done;
}

ScriptStep script_screenshot(ScriptCall& call) {
    Toolkit& tk = call.tk;
    if (call.argument.empty()) {
        return call.refuse("screenshot needs a file name");
    }
    // Pending damage is painted first, so that the picture shows what the earlier lines did.
    tk.paint_now();
    std::string path(call.argument);
    int rc = tk.backend() != nullptr
                 ? tk.backend()->screenshot(tk.screen().frame(), path.c_str())
                 : display::write_png_screenshot(tk.screen().frame(), path.c_str());
    if (rc != 0) {
        return call.refuse("cannot write " + path);
    }
    tk.transcript.line("screenshot: " + path);
    return ScriptStep::done;
}

const ScriptRunner::Line& ScriptRunner::next_command(Toolkit& tk, std::string_view& verb,
                                                     std::string_view& rest) {
    for (;;) {
        const Line* line = next_line();
        if (line == nullptr) {
            // Does not return, so `line` is not null below.
            fail_ended(tk);
        }
        // `rest` and `verb` point into the text held by lines_, so they remain good after this
        // function returns.
        rest = line->text;
        verb = take_word(rest);
        if (!observe(tk, *line, verb, rest)) {
            return *line;
        }
    }
}

int16_t ScriptRunner::poll(Toolkit& tk, bool wait, int16_t& source, int16_t& id) {
    if (wait) {
        idle_left_ = 0; // what is left of an idle line is skipped while waiting
    } else if (idle_left_ > 0) {
        --idle_left_;
        return 0;
    }
    if (sleep_until_ms_ != 0) {
        int64_t left = sleep_until_ms_ - monotonic_ms();
        if (left > 0 && !wait) {
            // The program polls through the pause without spinning.
            sleep_ms(std::min<int64_t>(left, IDLE_WAIT_MS));
            return 0;
        }
        // Reached when the pause is over or the program waits; a waiting program sleeps out the
        // rest here, since it may not return without an event.
        sleep_ms(left);
        sleep_until_ms_ = 0;
    }
    for (;;) {
        std::string_view verb;
        std::string_view rest;
        const Line& line = next_command(tk, verb, rest);
        const ScriptVerb* v = find_script_verb(verb);
        if (v == nullptr) {
            fail(tk, "unknown action " + quoted(verb));
        }
        // Must come before the handler is called, because answer verbs have a null `run`.
        if (v->kind == VerbKind::answer) {
            fail(tk, quoted(verb) + " answers no popup");
        }
        ScriptCall call(tk, *this, line.text, rest, wait);
        const ScriptStep step = v->run(call);
        if (step == ScriptStep::refused) {
            fail(tk, call.error);
        }
        // The handler did nothing that ends this poll, such as an `idle` met while waiting, so
        // reading goes on without looking at the event queue.
        if (step == ScriptStep::next_line) {
            continue;
        }
        // Writes the action line for handlers that did not do so themselves; for the others this
        // second call does nothing.
        call.carried();
        if (step == ScriptStep::event) {
            tk.queue_event(call.event.source, call.event.id);
        }
        // An action need not cause an event. If the queue is empty, a poll that does not wait
        // returns 0, and a waiting one goes on to the next line.
        if (tk.take_event(source, id)) {
            return 1;
        }
        if (!wait) {
            return 0;
        }
    }
}

void ScriptRunner::answer(Toolkit& tk, ModalPopup& popup) {
    for (;;) {
        std::string_view verb;
        std::string_view rest;
        // Observations ahead of the answer run in this call, while the popup still waits, so a
        // screenshot line placed there can show it.
        next_command(tk, verb, rest);
        // The popup judges the verb first; the table is consulted only to tell an answer meant for
        // another popup from a line that is no answer at all.
        if (!popup.accepts_answer(verb)) {
            const ScriptVerb* v = find_script_verb(verb);
            if (v != nullptr && v->kind == VerbKind::answer) {
                fail(tk, quoted(verb) + " does not answer this popup");
            }
            fail(tk, "a popup needs an answer, not " + quoted(verb));
        }
        std::string error;
        bool done = popup.on_answer(tk, verb, rest, error);
        if (!error.empty()) {
            fail(tk, error);
        }
        // Painted after every accepted answer, the last included, so that the screen is up to date
        // before another line is read. A popup that is not done takes further lines.
        tk.paint_now();
        if (done) {
            return;
        }
    }
}

} // namespace ui
