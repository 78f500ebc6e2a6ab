// libFuzzer target over the script reader, through the toolkit's own entry
// points: the program's panel and menu bar are loaded, the input is the
// script, and the program's kind of loop polls for events and answers some
// of them with popups, so that both action and answer lines are read. A
// line that cannot be carried out ends the run with status 3 (here: an
// exit hook that unwinds back to the target). Checks: every event names the
// panel or the menu bar and an existing control, and a run ends only with
// status 3.
//
// `sleep` lines are left out: they pass real time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/process_exit.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"

namespace {

const char* const RESOURCE = DRAVIK_BIN_DIR "/dravik.UIR";
constexpr int PROGRAM_CONTROLS = 20;
constexpr int MAX_POLLS = 400;

struct ScriptEnded {
    int status = 0;
};

void unwind_at_exit(int status) {
    throw ScriptEnded{status};
}

// A display that shows nothing, takes no input and writes no files.
class QuietBackend final : public display::Backend {
  public:
    int open(const common::DisplayMode&) override { return 0; }
    void present(const gfx::Framebuffer&) override {}
    bool next_input(input::InputEvent&, int) override { return false; }
    int screenshot(const gfx::Framebuffer&, const char*) override { return 0; }
    int refresh_interval_ms() const override { return 0; }
    int64_t now_ms() const override { return ++now_; }

  private:
    mutable int64_t now_ = 0;
};

// The program's answers to some events, so that answer lines get read.
void answer_with_popup(int16_t id) {
    char path[80] = {};
    switch (id % 4) {
    case 0:
        ui_confirm("Continue?");
        break;
    case 1:
        FileSelectPopup("", "*.sig", "Select the file name :", 0, 1, 1, path);
        break;
    case 2:
        ui_message("Shown.");
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("DRAVIK_FONT_DIR", DRAVIK_BIN_DIR "/fonts", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find("sleep") != std::string_view::npos) {
        return 0;
    }
    // Oldest hook: it runs after the toolkit's own.
    platform_at_exit(unwind_at_exit);
    ui::Toolkit& tk = ui::toolkit();
    if (tk.open_with(std::make_unique<QuietBackend>(), *common::find_display_mode(72)) != 0) {
        __builtin_trap();
    }
    const int16_t bar = ui_load_menu_bar(RESOURCE, 0);
    const int16_t panel = ui_load_panel(RESOURCE, 0);
    if (bar < 0 || panel < 0 || ui_display_panel(panel) < 0) {
        __builtin_trap(); // the program's own resource file must load
    }
    tk.set_script(text);
    try {
        for (int i = 0; i < MAX_POLLS; ++i) {
            int16_t source = -1;
            int16_t id = -1;
            const int16_t r = ui_next_event(0, &source, &id);
            if (r > 0) {
                const bool from_panel = source == panel && id >= 0 && id < PROGRAM_CONTROLS;
                if (!from_panel && source != bar) {
                    __builtin_trap(); // an event from nowhere
                }
                answer_with_popup(id);
            }
        }
    } catch (const ScriptEnded& end) {
        if (end.status != 3) {
            __builtin_trap();
        }
    }
    tk.close();
    return 0;
}
