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

class ScriptRunner {
  public:
    explicit ScriptRunner(std::string text);
    // The script of DRAVIK_SCRIPT; null with `error` set when it cannot be
    // read (a missing path reads as an empty script).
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

    // Ends the run: the transcript line, then exit status 3.
    [[noreturn]] void fail(Toolkit& tk, const std::string& reason);
    [[noreturn]] void fail_ended(Toolkit& tk);

  private:
    struct Line {
        int number = 0;
        std::string text;
    };
    // Next non-blank, non-comment line, or nullptr at the end.
    const Line* next_line();
    // Carries out an observation; false when the line is none.
    bool observe(Toolkit& tk, const Line& line, std::string_view verb, std::string_view rest);
    // Carries out the observations that come next and returns the first
    // other line, split into its verb and the rest. Ends the run when the
    // script ends first.
    const Line& next_command(Toolkit& tk, std::string_view& verb, std::string_view& rest);
    // Carries out an action: 1 event, 0 none.
    int act(Toolkit& tk, const Line& line, std::string_view verb, std::string_view rest,
            ScriptEvent& event);

    std::vector<Line> lines_;
    size_t next_ = 0;
    const Line* current_ = nullptr;
    int idle_left_ = 0;
    int64_t sleep_until_ms_ = 0;
};

} // namespace ui
