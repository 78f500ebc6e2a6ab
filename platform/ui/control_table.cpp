// Every behaviour of the toolkit in one place: the row of each of the 15
// control types, the verbs of a script, and the popup that shows the
// toolkit's own messages. Nothing registers itself; what is not named here
// does not exist.
#include <array>

#include "platform/ui/install.h"
#include "platform/ui/script.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"
#include "uir/install_rules.h"

namespace ui {

namespace {

// Binds control types, script verbs and the message popup to the functions that carry them out.
// The table is indexed directly by type number, so it has 16 places for types 1 to 15 and place 0
// stays empty. control_ops builds it on first use and hands out references into it,
// find_script_verb searches a fixed list, and show_message goes through a hook that can be
// replaced. The functions at the end are shared parts from which rows of several types are put
// together.
std::array<ControlOps, 16> make_control_table() {
    std::array<ControlOps, 16> t{};
    t[uir::CONTROL_ENTRY] = entry_ops();
    t[uir::CONTROL_SWITCH] = switch_ops();
    t[uir::CONTROL_SELECTOR] = selector_ops();
    t[uir::CONTROL_RING] = ring_ops();
    t[uir::CONTROL_BUTTON] = button_ops();
    t[uir::CONTROL_LED] = led_ops();
    t[uir::CONTROL_GAUGE] = gauge_ops();
    t[uir::CONTROL_TEXT] = text_ops();
    t[uir::CONTROL_TOGGLE] = toggle_ops();
    t[uir::CONTROL_LIST] = list_ops();
    t[uir::CONTROL_PICTURE] = picture_ops();
    t[uir::CONTROL_TEXT_BOX] = text_box_ops();
    t[uir::CONTROL_DECORATION] = decoration_ops();
    t[uir::CONTROL_GRAPH] = graph_ops();
    t[uir::CONTROL_STRIP_CHART] = strip_chart_ops();
    return t;
}

// The answer verbs have no function, so whoever runs a verb must look at its kind before calling
// through the pointer.
constexpr ScriptVerb SCRIPT_VERBS[] = {
    {"set", VerbKind::action, script_set},
    {"press", VerbKind::action, script_press},
    {"event", VerbKind::action, script_event},
    {"key", VerbKind::action, script_key},
    {"click", VerbKind::action, script_click},
    {"drag", VerbKind::action, script_drag},
    {"wheel", VerbKind::action, script_wheel},
    {"idle", VerbKind::action, script_idle},
    {"sleep", VerbKind::action, script_sleep},
    {"menu", VerbKind::action, script_menu},
    {"cursor", VerbKind::action, script_cursor},
    {"values", VerbKind::observation, script_values},
    {"screenshot", VerbKind::observation, script_screenshot},
    {"graph", VerbKind::observation, script_graph},
    {"yes", VerbKind::answer, nullptr},
    {"no", VerbKind::answer, nullptr},
    {"save", VerbKind::answer, nullptr},
    {"file", VerbKind::answer, nullptr},
    {"cancel", VerbKind::answer, nullptr},
};

MessageHook message_hook = ui_message;

} // namespace

const ControlOps& control_ops(int16_t type) {
    // Built once, at the first call, and kept until the program ends, so the returned references
    // stay valid.
    static const std::array<ControlOps, 16> table = make_control_table();
    static const ControlOps none{};
    // A type number out of range gets an empty row instead of an index outside the table.
    if (type < 1 || type > 15) {
        return none;
    }
    return table[static_cast<size_t>(type)];
}

// The name must match exactly, case included. The result points into the constant list and is null
// for an unknown verb.
const ScriptVerb* find_script_verb(std::string_view name) {
    for (const ScriptVerb& v : SCRIPT_VERBS) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// A null hook is allowed: show_message then writes the text to the toolkit's transcript.
void set_message_hook(MessageHook hook) {
    message_hook = hook;
}

void show_message(const char* text) {
    if (message_hook != nullptr) {
        message_hook(text);
    } else {
        toolkit().transcript.line("message", text);
    }
}

// Rows several control types share.

bool always_focusable(const Toolkit&, const Panel&, int) {
    return true;
}

// Changes the record only; it neither lays out nor redraws the control.
void reset_to_default(Toolkit&, Panel& panel, int index) {
    uir::reset_control(panel.control(index));
}

ControlOps settable_ops(decltype(ControlOps::layout) layout, decltype(ControlOps::reset) reset,
                        decltype(ControlOps::paint) paint, decltype(ControlOps::on_input) on_input,
                        decltype(ControlOps::get_value) get_value,
                        decltype(ControlOps::set_value) set_value) {
    ControlOps ops;
    ops.layout = layout;
    ops.reset = reset;
    ops.paint = paint;
    ops.on_input = on_input;
    ops.get_value = get_value;
    ops.set_value = set_value;
    // The same setter serves both entries. Fields not named here keep their defaults, so a type
    // that needs more, such as the list box with focus_as_indicator, sets it on the returned row.
    ops.operate = set_value;
    ops.can_focus = always_focusable;
    return ops;
}

} // namespace ui
