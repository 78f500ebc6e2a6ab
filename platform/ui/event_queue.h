#pragma once
// The user events that wait for the program's poll (ui_next_event), oldest
// first.

#include <cstddef>
#include <cstdint>
#include <deque>

namespace ui {

// A waiting event: its source (panel or menu bar handle) and id.
// `check_fields`: an operation of a MODE_CHECKED_EVENT control made while
// the program waited, whose check of the entry fields (which may need a
// popup) runs when the event is handed out.
struct QueuedEvent {
    int16_t source = -1;
    int16_t id = -1;
    bool check_fields = false;
};

class EventQueue {
  public:
    // Adds an event. A value change (`merges`) whose event still waits
    // merges into that event, which then carries this one's check as well:
    // the handler reads the control's current value anyway. Other events
    // keep their order.
    void push(const QueuedEvent& event, bool merges);
    // The oldest waiting event; false when none waits.
    bool take(QueuedEvent& out);
    bool empty() const { return events_.empty(); }
    size_t size() const { return events_.size(); }
    void clear() { events_.clear(); }

  private:
    std::deque<QueuedEvent> events_;
};

} // namespace ui
