/*
 * Each handler method passes its event's type to Run, which calls the matching entries in turn;
 * the methods differ only in that type.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

// Every entry gets the same data object, so what one changes the next one sees; setting `used`
// does not stop the loop.
void EventTrigger::Run(EventTriggerType type, PointerEventData& data) const {
    // A handler may append entries; those wait for the next event.
    const auto entries = triggers;
    for (const Entry& entry : entries) {
        // Several entries may match one event and all run. An entry with no callback is skipped,
        // as calling an empty std::function throws.
        if (entry.eventID == type && entry.callback) {
            entry.callback(data);
        }
    }
}

void EventTrigger::OnPointerEnter(PointerEventData& data) {
    Run(EventTriggerType::PointerEnter, data);
}
void EventTrigger::OnPointerExit(PointerEventData& data) {
    Run(EventTriggerType::PointerExit, data);
}
void EventTrigger::OnPointerDown(PointerEventData& data) {
    Run(EventTriggerType::PointerDown, data);
}
void EventTrigger::OnPointerUp(PointerEventData& data) {
    Run(EventTriggerType::PointerUp, data);
}
void EventTrigger::OnPointerClick(PointerEventData& data) {
    Run(EventTriggerType::PointerClick, data);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& data) {
    Run(EventTriggerType::InitializePotentialDrag, data);
}
void EventTrigger::OnBeginDrag(PointerEventData& data) {
    Run(EventTriggerType::BeginDrag, data);
}
void EventTrigger::OnDrag(PointerEventData& data) {
    Run(EventTriggerType::Drag, data);
}
void EventTrigger::OnEndDrag(PointerEventData& data) {
    Run(EventTriggerType::EndDrag, data);
}
void EventTrigger::OnScroll(PointerEventData& data) {
    Run(EventTriggerType::Scroll, data);
}

}  // namespace engine
