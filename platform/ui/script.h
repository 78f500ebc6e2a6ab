#pragma once
// The scripted run: takes the user's actions from a script file, one line
// at a time, and carries each out through the toolkit's own input path.
// Transcript lines: "action: LINE", "screenshot: FILE", "values: ...",
// "script: line N: REASON" / "script: ended" (then exit status 3).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/toolkit.h"

namespace ui {

class ScriptRunner;

// What a verb's handler did with its line.
enum class ScriptStep : uint8_t {
    refused,   // not carried out; `error` says why (the run then ends)
    done,      // carried out; whatever events it caused are queued
    event,     // carried out, and `event` is the user event it produced
    next_line, // nothing for this poll: the next line is taken at once
};

// One script line as its verb's handler sees it.
struct ScriptCall {
    ScriptCall(Toolkit& toolkit, ScriptRunner& script, std::string_view whole_line,
               std::string_view after_verb, bool waiting)
        : tk(toolkit), runner(script), line(whole_line), argument(after_verb), wait(waiting) {}

    Toolkit& tk;
    ScriptRunner& runner;
    std::string_view line;     // the whole line, as written
    std::string_view argument; // the line after the verb
    bool wait = false;         // the program waits for an event
    ScriptEvent event;
    std::string error;

    // Writes the line's "action:" transcript line, once. An action's
    // handler calls it when it has checked the line, before the effects
    // (whose own lines, such as a message, come after it); the runner calls
    // it after every other carried-out action.
    void carried();
    ScriptStep refuse(std::string reason);

  private:
    bool carried_ = false;
};

using ScriptVerbHandler = ScriptStep (*)(ScriptCall& call);

enum class VerbKind : uint8_t {
    action,      // taken when the program asks for an event
    observation, // carried out when reading reaches it; reading goes on
    answer,      // answers a popup (the popup takes it)
};

struct ScriptVerb {
    std::string_view name;
    VerbKind kind = VerbKind::action;
    ScriptVerbHandler run = nullptr; // null for answers
};

// Why a user cannot operate control `index` ("control N cannot be operated"
// when it is hidden or disabled, "control N is an indicator"), or "" when
// they can.
std::string operate_refusal(const uir::Control& control, int index);

// The verb of that name in the table of verbs (control_table.cpp), or null.
const ScriptVerb* find_script_verb(std::string_view name);

// The handlers of the verbs: the runner's own (script.cpp), the graph's
// `cursor` and `graph` (graph_ops.cpp) and the menu bar's `menu`
// (menu_bar.cpp).
ScriptStep script_set(ScriptCall& call);
ScriptStep script_press(ScriptCall& call);
ScriptStep script_event(ScriptCall& call);
ScriptStep script_key(ScriptCall& call);
ScriptStep script_click(ScriptCall& call);
ScriptStep script_drag(ScriptCall& call);
// `wheel X Y N`: the mouse wheel turned N notches (positive away from the
// user) with the pointer at (X, Y).
ScriptStep script_wheel(ScriptCall& call);
ScriptStep script_idle(ScriptCall& call);
ScriptStep script_sleep(ScriptCall& call);
ScriptStep script_values(ScriptCall& call);
ScriptStep script_screenshot(ScriptCall& call);
ScriptStep script_cursor(ScriptCall& call);
ScriptStep script_graph(ScriptCall& call);
ScriptStep script_menu(ScriptCall& call);

// Ends a scripted run that cannot go on: "script: WHAT" in the transcript
// and on standard error (a run without a transcript still tells why), then
// exit status 3.
[[noreturn]] void end_scripted_run(Toolkit& tk, const std::string& what);

class ScriptRunner {
  public:
    explicit ScriptRunner(std::string text);
    // The script of DRAVIK_SCRIPT; null with `error` set when it cannot be
    // read (a missing path or a folder), holds more than 4 MiB, or has a
    // line longer than 4096 characters. No path at all is an empty script.
    static std::unique_ptr<ScriptRunner> from_file(const char* path, std::string& error);

    // The program asks for an event. 1 with (source, id) set, 0 for none.
    // With `wait` it returns only with an event. Ends the process (status
    // 3) when a line cannot be carried out or the script has ended.
    int16_t poll(Toolkit& tk, bool wait, int16_t& source, int16_t& id);

    // A modal popup that needs an answer takes the next answer line(s).
    void answer(Toolkit& tk, ModalPopup& popup);

    // The key code a key name of a `key` line stands for; 0 when unknown.
    static uint16_t key_code(std::string_view name);

    // The `values` line of a panel.
    static std::string values_line(const Toolkit& tk, const Panel& panel);

    // Ends the run: the transcript line, the same on standard error, then
    // exit status 3.
    [[noreturn]] void fail(Toolkit& tk, const std::string& reason);
    [[noreturn]] void fail_ended(Toolkit& tk);

    // Pacing by `idle` and `sleep`: the next `polls` polls that do not wait
    // return no event; the next polls return none until `ms` have passed.
    void idle_polls(int polls) { idle_left_ = polls; }
    void sleep_ms_from_now(int64_t ms);

  private:
    struct Line {
        int number = 0;
        std::string text;
    };
    bool unnamed_ = false; // no DRAVIK_SCRIPT: a headless run without a script
    // Next non-blank, non-comment line, or nullptr at the end.
    const Line* next_line();
    // Carries out an observation; false when the line is none.
    bool observe(Toolkit& tk, const Line& line, std::string_view verb, std::string_view rest);
    // Carries out the observations that come next and returns the first
    // other line, split into its verb and the rest. Ends the run when the
    // script ends first.
    const Line& next_command(Toolkit& tk, std::string_view& verb, std::string_view& rest);

    std::vector<Line> lines_;
    size_t next_ = 0;
    const Line* current_ = nullptr;
    int idle_left_ = 0;
    int64_t sleep_until_ms_ = 0;
};

} // namespace ui
