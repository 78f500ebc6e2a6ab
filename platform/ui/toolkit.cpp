#include "platform/ui/toolkit.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/process_exit.h"
#include "platform/termination.h"
#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/script.h"
#include "platform/ui/text.h"
#include "uir/install_rules.h"

namespace ui {

// ---------------------------------------------------------------------------
// Small helpers.

UiValue number_value(double number, bool is_integer) {
    UiValue v;
    v.number = number;
    v.is_integer = is_integer;
    return v;
}

UiValue text_value(std::string_view text) {
    UiValue v;
    v.is_text = true;
    v.text = std::string(text);
    return v;
}

int64_t monotonic_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int colour_index(const Toolkit& tk, uir::Colour colour) {
    return common::colour_index(colour, tk.screen().frame().colours);
}

namespace {

bool is_mouse(const input::InputEvent& event) {
    using input::InputKind;
    return event.kind == InputKind::mouse_down || event.kind == InputKind::mouse_up ||
           event.kind == InputKind::mouse_move;
}

void write_exit_line(int status) {
    Toolkit& tk = toolkit();
    tk.transcript.line("exit: " + std::to_string(status));
}

} // namespace

Toolkit& toolkit() {
    static Toolkit instance;
    return instance;
}

Toolkit::Toolkit() = default;
Toolkit::~Toolkit() = default;

// ---------------------------------------------------------------------------
// Opening and closing.

int16_t Toolkit::open() {
    if (open_) {
        return UI_OK;
    }
    const common::DisplayMode* mode = display::video_mode_setting();
    if (mode == nullptr) {
        return UI_ERR_OPEN;
    }
    // The transcript comes first, so that even a run whose script cannot be
    // read leaves its reason there.
    if (const char* path = std::getenv("DRAVIK_TRANSCRIPT"); path != nullptr && *path != '\0') {
        start_transcript(path);
    }
    bool headless = display::display_setting() == display::DisplayKind::headless;
    const char* script_path = std::getenv("DRAVIK_SCRIPT");
    if (headless || (script_path != nullptr && *script_path != '\0')) {
        std::string error;
        auto runner = ScriptRunner::from_file(script_path, error);
        if (!runner) {
            end_scripted_run(*this, error);
        }
        script_ = std::move(runner);
    }
    int16_t rc = open_with(display::make_backend(), *mode);
    return rc;
}

int16_t Toolkit::open_with(std::unique_ptr<display::Backend> backend,
                           const common::DisplayMode& mode) {
    if (open_) {
        close();
    }
    if (!backend || backend->open(mode) != 0) {
        return UI_ERR_OPEN;
    }
    backend_ = std::move(backend);
    mode_ = mode;
    screen_.open(mode, backend_.get());
    load_context.display_mode = mode;
    load_context.reset();
    load_context.on_font_loaded = [](int, uir::FontSlot& slot) { prepare_font(slot); };
    open_ = true;
    last_poll_ms_ = backend_->now_ms() - 1000000;
    return UI_OK;
}

void Toolkit::close() {
    panels_.clear();
    events_.clear();
    menu_bar.reset();
    menu_bar_hooks = {};
    popups.clear();
    load_context.reset();
    forget_fonts();
    screen_.close();
    backend_.reset();
    script_.reset();
    last_file_choice = {};
    open_ = false;
}

bool Toolkit::start_transcript(const char* path) {
    if (!transcript.open(path)) {
        return false;
    }
    platform_at_exit(write_exit_line);
    return true;
}

void Toolkit::set_script(std::string_view text) {
    script_ = std::make_unique<ScriptRunner>(std::string(text));
}

int16_t Toolkit::ensure_system_font() {
    if (load_context.fonts[0].loaded()) {
        return UI_OK;
    }
    return load_font_from_disk(load_context, 0) ? UI_OK : UI_ERR_SYSTEM_FONT;
}

// ---------------------------------------------------------------------------
// Panels.

int16_t Toolkit::install_panel(uir::Panel record) {
    auto panel = std::make_unique<Panel>();
    panel->record = std::move(record);
    panel->states.resize(panel->record.controls.size());
    uir::convert_panel_to_pixels(panel->record, mode_);
    place_panel(*this, *panel);
    for (int i = 0; i < panel->control_count(); ++i) {
        layout_control(*this, *panel, i);
    }
    panel->record.active_control = -1;
    for (int i = 0; i < panel->control_count(); ++i) {
        const ControlOps& ops = control_ops(panel->control(i).type);
        if (ops.reset != nullptr) {
            ops.reset(*this, *panel, i);
        }
        if (panel->record.active_control < 0 && can_take_focus(*this, *panel, i)) {
            panel->record.active_control = static_cast<int16_t>(i);
        }
    }
    return panels_.add(std::move(panel));
}

int16_t Toolkit::display_panel(PanelHandle handle) {
    if (!panels_.display(handle)) {
        return panels_.empty() ? UI_ERR_NO_PANEL : UI_ERR_HANDLE;
    }
    screen_.invalidate(panels_.find(handle)->screen_rect);
    return UI_OK;
}

void Toolkit::discard_panel(PanelHandle handle) {
    Panel* panel = panels_.find(handle);
    if (panel == nullptr) {
        return;
    }
    screen_.invalidate(panel->screen_rect);
    panels_.discard(handle);
}

// ---------------------------------------------------------------------------
// Painting.

void Toolkit::paint_screen(const Rect& clip) {
    // One painter for the whole pass; every part draws through it.
    gfx::Painter painter(screen_.frame(), monochrome());
    painter.clip_to(clip);
    PaintContext ctx{painter};
    fill_rect(ctx, {0, 0, mode_.width, mode_.height}, colour_index(*this, scheme()[0]));
    for (PanelHandle h : panels_.stacking()) {
        const Panel* panel = panels_.find(h);
        if (panel != nullptr) {
            paint_panel(*this, ctx, *panel);
        }
    }
    if (menu_bar_hooks.paint != nullptr) {
        menu_bar_hooks.paint(*this, ctx);
    }
    for (const ModalPopup* popup : popups) {
        popup->paint(*this, ctx);
    }
}

void Toolkit::repaint() {
    if (!open_) {
        return;
    }
    if (const Rect damage = screen_.take_damage(); !damage.empty()) {
        paint_screen(damage);
    }
}

void Toolkit::paint_now() {
    if (!open_) {
        return;
    }
    repaint();
    screen_.present_if_due();
}

void Toolkit::show_held_frame() {
    if (!open_ || !backend_) {
        return;
    }
    // Input that comes in meanwhile is taken as any poll takes it; a flood
    // of it cannot hold the frame back for more than a bounded number of
    // rounds.
    // A scripted run takes no input from the display, so it does not wait.
    constexpr int MAX_ROUNDS = 64;
    for (int round = 0; round < MAX_ROUNDS && !script_; ++round) {
        paint_now();
        if (!screen_.frame_held()) {
            return;
        }
        int64_t left = screen_.ms_until_due();
        input::InputEvent ev;
        if (left <= 0 || !backend_->next_input(ev, static_cast<int>(left))) {
            break;
        }
        dispatch_input(ev);
    }
    paint_now();
    screen_.present_now();
}

// ---------------------------------------------------------------------------
// Events.

bool Toolkit::is_value_change(int16_t source, int16_t id) const {
    const Panel* panel = panels_.find(source);
    if (panel == nullptr) {
        return false; // menu entries and the close button are commands
    }
    const auto& controls = panel->record.controls;
    const auto c = std::find_if(controls.begin(), controls.end(),
                                [&](const uir::Control& k) { return k.control_id == id; });
    if (c == controls.end() || c->type == uir::CONTROL_BUTTON) {
        return false;
    }
    // A value the handler reads, or the graph's cursors.
    return control_ops(c->type).get_value != nullptr || c->type == uir::CONTROL_GRAPH ||
           c->type == uir::CONTROL_STRIP_CHART;
}

void Toolkit::queue_event(int16_t source, int16_t id) {
    events_.push({source, id, false}, is_value_change(source, id));
}

bool Toolkit::take_event(int16_t& source, int16_t& id) {
    QueuedEvent e;
    if (!events_.take(e)) {
        return false;
    }
    if (e.check_fields) {
        if (Panel* panel = panels_.find(e.source); panel != nullptr) {
            check_entry_fields(*this, *panel);
        }
    }
    source = e.source;
    id = e.id;
    return true;
}

bool Toolkit::control_operated(Panel& panel, int index) {
    const uir::Control& c = panel.control(index);
    int mode = uir::input_mode(c);
    screen_.invalidate_control(panel, index);
    if (mode != uir::MODE_EVENT && mode != uir::MODE_CHECKED_EVENT) {
        return false;
    }
    if (mode == uir::MODE_CHECKED_EVENT && in_wait_) {
        // The check may need a popup, which must not hold up the wait: it
        // runs when the program takes the event.
        events_.push({panel.handle, c.control_id, true},
                     is_value_change(panel.handle, c.control_id));
        return true;
    }
    if (mode == uir::MODE_CHECKED_EVENT) {
        check_entry_fields(*this, panel);
    }
    queue_event(panel.handle, c.control_id);
    return true;
}

bool Toolkit::dispatch_input(const input::InputEvent& event) {
    size_t before = events_.size();
    if (!popups.empty()) {
        // A modal popup takes all input; run_modal feeds it directly.
        return false;
    }
    if (event.kind == input::InputKind::close) {
        if (menu_bar_hooks.close_entry != nullptr) {
            int16_t id = menu_bar_hooks.close_entry(*this);
            if (id >= 0) {
                queue_event(MENU_BAR_HANDLE, id);
            }
        }
        return events_.size() > before;
    }
    if (menu_bar_hooks.on_input != nullptr) {
        int16_t entry = -1;
        if (menu_bar_hooks.on_input(*this, event, entry)) {
            if (entry >= 0) {
                queue_event(MENU_BAR_HANDLE, entry);
            }
            return events_.size() > before;
        }
    }
    Panel* panel = panels_.current();
    if (panel != nullptr) {
        dispatch_to_panel(*panel, event);
    }
    return events_.size() > before;
}

input::InputEvent event_in_body(const ControlState& st, const input::InputEvent& event) {
    input::InputEvent local = event;
    if (is_mouse(event) || event.kind == input::InputKind::wheel) {
        local.x -= st.body_rect.left;
        local.y -= st.body_rect.top;
    }
    return local;
}

InputResult control_input(Toolkit& tk, Panel& panel, int index, const input::InputEvent& event) {
    const ControlOps& ops = control_ops(panel.control(index).type);
    if (ops.on_input == nullptr) {
        return InputResult::ignored;
    }
    return ops.on_input(tk, panel, index, event_in_body(panel.state(index), event));
}

bool Toolkit::dispatch_to_panel(Panel& panel, const input::InputEvent& event) {
    auto deliver = [&](int index) {
        InputResult r = control_input(*this, panel, index, event);
        if (r == InputResult::operated) {
            control_operated(panel, index);
        }
        if (r != InputResult::ignored) {
            screen_.invalidate_control(panel, index);
            return true;
        }
        return false;
    };
    using input::InputKind;
    if (is_mouse(event)) {
        if (panel.captured >= 0 && panel.captured < panel.control_count()) {
            int index = panel.captured;
            bool taken = deliver(index);
            // An open list of choices keeps the mouse until it closes.
            if (event.kind == InputKind::mouse_up && !panel.state(index).list_open) {
                panel.captured = -1;
            }
            return taken;
        }
        if (event.kind != InputKind::mouse_down) {
            return false;
        }
    }
    if (event.kind == InputKind::mouse_down || event.kind == InputKind::wheel) {
        // Topmost control under the pointer: the last one in the list.
        for (int i = panel.control_count() - 1; i >= 0; --i) {
            const uir::Control& c = panel.control(i);
            if (uir::control_hidden(c)) {
                continue;
            }
            // A control that takes no input at all (a decoration framing a
            // group, a picture) lets the click through to the one beneath.
            if (control_ops(c.type).on_input == nullptr) {
                continue;
            }
            const ControlState& st = panel.state(i);
            const input::InputEvent at = event_in_body(st, event);
            if (!local_body(st).contains(at.x, at.y) &&
                !(st.list_open && ring_list_contains(*this, panel, i, at.x, at.y))) {
                continue;
            }
            int mode = uir::input_mode(c);
            bool enabled = uir::control_enabled(c);
            if (!enabled) {
                return true; // a disabled control drops input
            }
            if (mode == uir::MODE_INDICATOR && !control_ops(c.type).focus_as_indicator) {
                return true;
            }
            if (event.kind == InputKind::wheel) {
                return deliver(i); // the wheel takes neither the focus nor the mouse
            }
            if (can_take_focus(*this, panel, i)) {
                set_focus(*this, panel, i);
            }
            panel.captured = i;
            return deliver(i);
        }
        return false;
    }
    if (event.kind != InputKind::key) {
        return false;
    }
    // Keys: the focused control first, then the panel's own keys.
    int focus = panel.record.active_control;
    if (focus >= 0 && focus < panel.control_count() && deliver(focus)) {
        return true;
    }
    if (event.key == common::KEY_TAB || event.key == common::KEY_SHIFT_TAB) {
        move_focus(*this, panel, event.key == common::KEY_SHIFT_TAB);
        return true;
    }
    return panel_shortcut(*this, panel, event.key);
}

// The one place where the program's poll meets the user's input.
int16_t Toolkit::next_event(bool wait, int16_t& source, int16_t& id) {
    source = -1;
    id = -1;
    int16_t r = 0;
    if (termination_signal() != 0) {
        // The program is ending: nothing more is handed to it, nor waited for.
    } else if (take_event(source, id)) {
        r = 1;
    } else if (script_) {
        paint_now();
        r = script_->poll(*this, wait, source, id);
    } else if (poll_backend(wait) > 0 && take_event(source, id)) {
        r = 1;
    }
    // The program may go busy as soon as it has its answer (reading a
    // waveform takes a third of a second): what it has drawn so far is on
    // the screen before then, not held back for a present that would come
    // only with its next poll. While events are still queued it polls again
    // at once.
    if (events_.empty()) {
        show_held_frame();
    }
    return r;
}

bool Toolkit::service_while_waiting(int timeout_ms) {
    if (!open_ || !backend_ || script_ || !popups.empty() || in_wait_) {
        return false;
    }
    in_wait_ = true;
    paint_now();
    // A flood of input cannot hold the wait: one round takes a bounded
    // number of events, and the caller's deadline bounds the rounds.
    constexpr int EVENTS_PER_ROUND = 64;
    input::InputEvent ev;
    bool got = backend_->next_input(ev, timeout_ms > 0 ? screen_.input_wait_ms(timeout_ms) : 0);
    for (int n = 0; got; ++n) {
        dispatch_input(ev);
        got = n + 1 < EVENTS_PER_ROUND && backend_->next_input(ev, 0);
    }
    paint_now();
    in_wait_ = false;
    return true;
}

int16_t Toolkit::poll_backend(bool wait) {
    // A program that polls back to back waits up to a display refresh for
    // input, so that it does not spin (input still wakes it at once); one
    // that is busy in between is not held.
    constexpr int IDLE_WAIT_MS = 16;
    constexpr int WAIT_ROUND_MS = 50;
    for (;;) {
        paint_now();
        int64_t now = backend_ ? backend_->now_ms() : monotonic_ms();
        int timeout = 0;
        if (wait) {
            timeout = screen_.input_wait_ms(WAIT_ROUND_MS);
        } else {
            int64_t since = now - last_poll_ms_;
            if (since < IDLE_WAIT_MS) {
                timeout = static_cast<int>(IDLE_WAIT_MS - since);
            }
        }
        input::InputEvent ev;
        bool got = backend_ && backend_->next_input(ev, timeout);
        // Take whatever else is already waiting without further delay.
        while (got) {
            dispatch_input(ev);
            got = backend_->next_input(ev, 0);
        }
        last_poll_ms_ = backend_ ? backend_->now_ms() : monotonic_ms();
        if (!events_.empty()) {
            return 1;
        }
        if (!wait || termination_signal() != 0) {
            return 0;
        }
    }
}

} // namespace ui
