/*
 * Holds typed text and wheel steps in two stages. The Driver calls add to pending queues, and
 * BeginFrame moves those into the lists that textEvents and scrollEvents return, so whatever
 * arrives after BeginFrame stays unseen until the next one. The field being typed into is kept in
 * the same static state but does not pass through the queues.
 */
#include "engine/ui/UiInput.h"

namespace engine {
namespace {

// Nobody reads the queue when no event system runs; past this many waiting events the oldest
// go, so a long run without one does not hoard keystrokes.
constexpr size_t MAX_PENDING = 256;

struct UiInputState {
    std::vector<UiInput::TextEvent> pendingText;
    std::vector<Vector2> pendingScroll;
    std::vector<UiInput::TextEvent> text;
    std::vector<Vector2> scroll;
    const void* typingField = nullptr;
    Rect typingArea;
};

UiInputState& State() {
    static UiInputState state;
    return state;
}

template <class T>
void Push(std::vector<T>& queue, T value) {
    if (queue.size() >= MAX_PENDING) {
        queue.erase(queue.begin());
    }
    queue.push_back(std::move(value));
}

}  // namespace

// The reference is to the live list, whose contents change at the next BeginFrame or Reset.
const std::vector<UiInput::TextEvent>& UiInput::textEvents() {
    return State().text;
}

const std::vector<Vector2>& UiInput::scrollEvents() {
    return State().scroll;
}

std::optional<Rect> UiInput::typingArea() {
    const UiInputState& s = State();
    // EndTyping leaves the old area in place, so the field pointer alone decides whether it
    // counts.
    return s.typingField != nullptr ? std::optional<Rect>(s.typingArea) : std::nullopt;
}

void UiInput::BeginTyping(const void* field, const Rect& area) {
    State().typingField = field;
    State().typingArea = area;
}

void UiInput::EndTyping(const void* field) {
    if (State().typingField == field) {
        State().typingField = nullptr;
    }
}

void UiInput::Driver::Text(std::string utf8) {
    Push(State().pendingText, TextEvent{TextEvent::Kind::Text, std::move(utf8)});
}

void UiInput::Driver::Backspace() {
    Push(State().pendingText, TextEvent{TextEvent::Kind::Backspace, {}});
}

void UiInput::Driver::Submit() {
    Push(State().pendingText, TextEvent{TextEvent::Kind::Submit, {}});
}

void UiInput::Driver::Scroll(Vector2 steps) {
    Push(State().pendingScroll, steps);
}

void UiInput::Driver::BeginFrame() {
    UiInputState& s = State();
    // Replaces the last frame's events even when nothing new arrived, so an event lasts for one
    // frame.
    s.text = std::move(s.pendingText);
    s.scroll = std::move(s.pendingScroll);
    // A moved-from vector is valid but its contents are unspecified; clearing makes sure no event
    // is delivered twice.
    s.pendingText.clear();
    s.pendingScroll.clear();
}

void UiInput::Driver::Reset() {
    State() = UiInputState{};
}

}  // namespace engine
