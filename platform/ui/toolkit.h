#pragma once
// The toolkit's inner state and its extension points.
//
// ui.h is what the program sees; this header is what the toolkit's own
// parts see. The core (panels, controls, events, the scripted run) fills
// the state, kept in three parts a reader finds on their own: the panel set
// (panel_set.h: panels, their order, focus), the screen (screen.h: damage,
// framebuffer, present pacing) and the event queue (event_queue.h). The
// parts meet through the tables and hooks below:
//
//  - ControlOps: one row per control type (paint, input, get/set value,
//    focus, layout, reset), looked up with control_ops().
//  - MenuBarHooks: drawn over the panels; sees every input event before the
//    panels and may turn it into a menu event.
//  - run_modal(): the loop a modal popup runs in. It paints the popup over
//    the screen and feeds it input from the backend, or, in a scripted run,
//    hands it the script's answer lines (`yes`, `no`, `file`, `cancel`).
//  - Transcript: one line per happening (`message:`, `confirm:`, `file:`
//    lines are written by the popups through it).
//
// control_table.cpp names every control type's row, every script verb and
// the message popup in one place.
//
// Everything runs on the program's one thread; no locks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/display/input.h"
#include "platform/gfx/framebuffer.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/painter.h"
#include "platform/ui/event_queue.h"
#include "platform/ui/panel_set.h"
#include "platform/ui/screen.h"
#include "platform/ui/transcript.h"
#include "platform/ui/ui.h"
#include "uir/load_context.h"
#include "uir/model.h"

namespace ui {

// The toolkit's error codes (one list with the loader's).
using namespace common::error_codes;

// A control's value as the get/set rules see it: a number, or a text for
// text-valued controls (string data types, text messages, list lines).
struct UiValue {
    bool is_text = false;
    bool is_integer = false; // integer data types: shown in decimal
    double number = 0.0;
    std::string text;
};
UiValue number_value(double number, bool is_integer);
UiValue text_value(std::string_view text);

// What an input event did to a control.
enum class InputResult : uint8_t {
    ignored,  // not for this control
    handled,  // consumed (typing, focus, scrolling) without completing an operation
    operated, // the user completed an operation: reports an event per input mode
};

class Toolkit;
class ScriptRunner;

// What paint functions draw with: the one painter of the paint pass over
// the screen, clipped to the damaged area. A control's paint function finds
// it translated to the top-left corner of the control's body, (0, 0), and
// clipped to the control's extent. A paint function may translate and clip
// further under a gfx::PainterSaver (draw.h's ClipScope).
struct PaintContext {
    gfx::Painter& painter;
};

// The behaviour of one control type. Every member may be null: a null
// function means "does nothing" (paint, layout, reset, input) or "has no
// value" (get and set give -27) or "cannot take the focus".
struct ControlOps {
    // Sets the body rectangle (the label rectangle is already set).
    void (*layout)(Toolkit& tk, Panel& panel, int index) = nullptr;
    // Back to the default value or state (installing a panel).
    void (*reset)(Toolkit& tk, Panel& panel, int index) = nullptr;
    // Draws the body (not the label) from the control's state, in the
    // coordinates of its body (PaintContext). Pure: it changes nothing.
    void (*paint)(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) = nullptr;
    // One input event for this control: a key while it has the focus, or a
    // mouse event inside its body (or while it holds the capture). A mouse
    // event's position is in the coordinates of the body, (0, 0) its
    // top-left corner, and may lie outside it (a drag, an open ring list).
    InputResult (*on_input)(Toolkit& tk, Panel& panel, int index,
                            const input::InputEvent& event) = nullptr;
    // The program's get and set (never report an event).
    int16_t (*get_value)(const Toolkit& tk, const Panel& panel, int index, UiValue& out) = nullptr;
    int16_t (*set_value)(Toolkit& tk, Panel& panel, int index, const UiValue& value) = nullptr;
    // The user's operation that makes the control take `value` (script
    // `set`; for entry fields `value.text` is the text typed). Refuses
    // what a user could not give. Null: the user cannot set the control.
    // The caller reports the event (Toolkit::control_operated).
    int16_t (*operate)(Toolkit& tk, Panel& panel, int index, const UiValue& value) = nullptr;
    // Whether the control takes the input focus (already known: enabled,
    // not hidden; the input mode is checked by the core).
    bool (*can_focus)(const Toolkit& tk, const Panel& panel, int index) = nullptr;
    // Whether an indicator may still take the focus (list boxes, to scroll).
    bool focus_as_indicator = false;
};

// The row of a control type (1 to 15); a row of nulls for any other type.
const ControlOps& control_ops(int16_t type);

// A screen event in the coordinates of a control's body: a mouse event's
// position moves by the body's origin; a key is left as it is.
input::InputEvent event_in_body(const ControlState& st, const input::InputEvent& event);
// Hands a screen event to the control's input function, in its body's
// coordinates: the one way input reaches a control. Ignored when the type
// takes no input.
InputResult control_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& event);

// Menu bar hooks (the menu bar code installs them when it loads a bar).
struct MenuBarHooks {
    // Draws the bar (and an open drop-down) over everything else.
    void (*paint)(const Toolkit& tk, PaintContext& ctx) = nullptr;
    // Sees every input event before the panels. Returns true when it took
    // the event; sets `entry_id` (>= 0) when the user picked an entry.
    bool (*on_input)(Toolkit& tk, const input::InputEvent& event, int16_t& entry_id) = nullptr;
    // The window's close button: the id of an enabled entry 768, or -1.
    int16_t (*close_entry)(const Toolkit& tk) = nullptr;
};

// A modal popup as run_modal() drives it.
class ModalPopup {
  public:
    virtual ~ModalPopup() = default;
    // The popup's rectangle on the screen (damaged when it opens and closes).
    virtual Rect bounds() const = 0;
    virtual void paint(const Toolkit& tk, PaintContext& ctx) const = 0;
    // One input event from the user; returns true when the popup is done.
    virtual bool on_input(Toolkit& tk, const input::InputEvent& event) = 0;
    // Whether the popup waits for an answer; a message popup in a scripted
    // run is acknowledged by itself and takes no script line.
    virtual bool needs_answer() const { return true; }
    // The verbs of the script lines that answer it ("yes", "no").
    virtual bool accepts_answer(std::string_view verb) const = 0;
    // A script answer line (verb and the rest of the line). Returns true when
    // the popup is done, false when it stays open and takes the next line;
    // sets `error` to refuse the line (the script then ends).
    virtual bool on_answer(Toolkit& tk, std::string_view verb, std::string_view argument,
                           std::string& error) = 0;
};

// Shows the popup and runs until it is done. 0 when it ran, negative when
// no popup can be shown (the user interface cannot be opened: -1, -2). The
// popup's own result is kept by the popup. Popups nest.
int16_t run_modal(ModalPopup& popup);
// Opens the user interface if it is not yet open and loads the system font
// the popups draw with: 0, or the error of either.
int16_t prepare_popup(Toolkit& tk);

// How the toolkit's own checks show a message ("Control value is still
// invalid!"): the message popup, ui_message (control_table.cpp). A toolkit
// run without popups may set nullptr: the text then only goes to the
// transcript as a `message:` line.
using MessageHook = int16_t (*)(const char* text);
void set_message_hook(MessageHook hook);

// A user event: its source (panel or menu bar handle) and id.
struct ScriptEvent {
    int16_t source = -1;
    int16_t id = -1;
};

// The toolkit's state, one instance for the process (toolkit()): the panel
// set, the screen and the event queue (each its own part), and what joins
// them: opening, installing and showing panels, painting, the input path
// from the backend or the script to the controls, and the program's poll.
class Toolkit {
  public:
    // Opening and closing the user interface.
    bool is_open() const { return open_; }
    // Opens the display (DRAVIK_VIDEO_MODE, DRAVIK_DISPLAY, DRAVIK_SCRIPT,
    // DRAVIK_TRANSCRIPT). 0, or -1 when the backend cannot start.
    int16_t open();
    // Test entry: opens with a given backend and mode (no environment).
    int16_t open_with(std::unique_ptr<display::Backend> backend, const common::DisplayMode& mode);
    void close();

    // The system font (slot 0), loaded from its file on first use. 0 or -2.
    int16_t ensure_system_font();

    // The parts.
    PanelSet& panels() { return panels_; }
    const PanelSet& panels() const { return panels_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Panels: installing lays out and resets the controls; showing and
    // discarding damage the screen.
    // Takes a read panel, installs it and returns its handle, or -12.
    int16_t install_panel(uir::Panel record);
    int16_t display_panel(PanelHandle handle);
    void discard_panel(PanelHandle handle);

    // Geometry of the display mode in use.
    const common::DisplayMode& mode() const { return mode_; }
    int menu_bar_height() const { return common::menu_bar_height(mode_); }
    int usable_height() const { return common::usable_height(mode_); }
    bool monochrome() const { return mode_.colours <= 2; }

    // Painting the screen's damage.
    void paint_now(); // repaints the damage and presents (rate limited)
    // Repaints the damage into the framebuffer without presenting it: for
    // the program's drawing calls, whose frame reaches the screen only when
    // the program next waits or polls (never half drawn, e.g. between
    // deleting an old trace and plotting the new one).
    void repaint();
    // paint_now(), and a frame that the refresh rate still holds back is
    // presented too, after at most the rest of one refresh interval (input
    // that comes meanwhile is dispatched). For the moments when control goes
    // back to the program, which may then be busy for long.
    void show_held_frame();

    // Input: the one path of mouse, keyboard and the script's key/click/drag.
    // Returns true when the event produced a user event (queued).
    bool dispatch_input(const input::InputEvent& event);
    // A user operation of a control completed: queues its event per input
    // mode (after the check of MODE_CHECKED_EVENT). Returns true if queued.
    bool control_operated(Panel& panel, int index);
    // Queues a user event. A value change of a control (a graph's cursor
    // moves included) whose event is still waiting merges into that event:
    // the program's handler reads the control's current value anyway.
    // Commands (command buttons, controls without a value, menu entries,
    // the close button) never merge and keep their order.
    void queue_event(int16_t source, int16_t id);
    // The oldest waiting event; false when none waits.
    bool take_event(int16_t& source, int16_t& id);

    // Keeps the display alive while the program waits (the serial library's
    // wait hook): takes the user's input for at most `timeout_ms`
    // milliseconds and applies it to the toolkit's own state, queueing the
    // user events it gives for ui_next_event, and presents a changed frame
    // when the refresh rate allows. Returns early once input has been
    // handled or a frame has been presented. Does nothing in a scripted run
    // (a script acts only when the program polls), while a popup is up, or
    // when called from inside itself: false then, true when it serviced.
    bool service_while_waiting(int timeout_ms);
    bool in_wait() const { return in_wait_; }

    // Menu bar slot and popups.
    MenuBarHooks menu_bar_hooks;
    std::unique_ptr<ControlExtension> menu_bar; // the installed bar's state
    std::vector<ModalPopup*> popups;            // open modal popups, innermost last
    bool popup_active() const { return !popups.empty(); }

    // The loader's context (fonts, colour scheme, display mode).
    uir::LoadContext load_context;
    const uir::ColourScheme& scheme() const { return load_context.scheme; }

    // Where the file popup starts when the caller leaves the directory to
    // it: the folder and name the user last chose in this run (forgotten
    // when the user interface closes).
    struct FileChoice {
        std::string folder;
        std::string name;
    } last_file_choice;

    Transcript transcript;
    // Opens the transcript and has the exit line written at process exit.
    bool start_transcript(const char* path);
    display::Backend* backend() { return backend_.get(); }
    // The display's clipboard text; empty without a display.
    std::string clipboard_text() const { return backend_ ? backend_->clipboard_text() : ""; }

    // Scripted run (DRAVIK_SCRIPT); null without a script.
    ScriptRunner* script() { return script_.get(); }
    // Test entry: runs the given script text (named `name` in messages).
    void set_script(std::string_view text);
    // Test entry: back to a run without a script.
    void clear_script();

    // The event poll behind ui_next_event.
    int16_t next_event(bool wait, int16_t& source, int16_t& id);

    Toolkit();
    ~Toolkit();

  private:
    bool open_ = false;
    common::DisplayMode mode_ = *common::find_display_mode(common::DEFAULT_DISPLAY_MODE);
    std::unique_ptr<display::Backend> backend_;
    PanelSet panels_;
    Screen screen_;
    EventQueue events_;
    bool in_wait_ = false;
    int64_t last_poll_ms_ = -1000000;
    std::unique_ptr<ScriptRunner> script_;

    // Whether an event of (source, id) is a value change, which merges into
    // its waiting event.
    bool is_value_change(int16_t source, int16_t id) const;
    void paint_screen(const Rect& clip);
    bool dispatch_to_panel(Panel& panel, const input::InputEvent& event);
    int16_t poll_backend(bool wait);
};

// The one toolkit of the process.
Toolkit& toolkit();

// The colour index a colour value gives on the display in use; -1 for
// NO_COLOUR (not drawn).
int colour_index(const Toolkit& tk, uir::Colour colour);

// Milliseconds of a monotonic clock.
int64_t monotonic_ms();

} // namespace ui
