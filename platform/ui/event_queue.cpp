#include "platform/ui/event_queue.h"

#include <algorithm>

namespace ui {

void EventQueue::push(const QueuedEvent& event, bool merges) {
    if (merges) {
        const auto waiting =
            std::find_if(events_.begin(), events_.end(), [&](const QueuedEvent& e) {
                return e.source == event.source && e.id == event.id;
            });
        if (waiting != events_.end()) {
            // The waiting event may have had its check before this
            // operation changed the fields.
            waiting->check_fields = waiting->check_fields || event.check_fields;
            return;
        }
    }
    events_.push_back(event);
}

bool EventQueue::take(QueuedEvent& out) {
    if (events_.empty()) {
        return false;
    }
    out = events_.front();
    events_.pop_front();
    return true;
}

} // namespace ui
