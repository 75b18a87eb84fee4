/*
 * Delivers messages to raw subscriber pointers inside the sender's call, and keeps each list
 * steady while handlers subscribe, unsubscribe or send again. SendMessage counts itself in the
 * list's `delivering`; while that is above zero, RemoveSubcriber blanks entries instead of erasing
 * them, and CloseHoles compacts the list when the last delivery ends. A delayed send ends in the
 * same SendMessage, so its subscribers are looked up after the wait.
 */
#include "foundation/MessageManager.h"

#include <algorithm>

#include "engine/core/Trace.h"

namespace {

void TraceSend(const Message& message) {
    nlohmann::ordered_json fields;
    fields["type"] = EnumName(message.type);
    // A message without a payload gets no "data" field, while an empty payload is written as an
    // empty array.
    if (message.data) {
        nlohmann::ordered_json data = nlohmann::ordered_json::array();
        for (const MessageValue& value : *message.data) {
            data.push_back(value.ToTrace());
        }
        fields["data"] = std::move(data);
    }
    engine::Trace::Write("bus", fields);
}

}  // namespace

void MessageManager::AddSubcriber(ZunMessageType type, IMessageHandle* handle) {
    SubscriberList& list = subcribers[type];
    // A handle blanked during a delivery is no longer found here, so adding it again appends it
    // and it loses its old place.
    if (std::find(list.entries.begin(), list.entries.end(), handle) == list.entries.end()) {
        list.entries.push_back(handle);
    }
}

void MessageManager::RemoveSubcriber(ZunMessageType type, IMessageHandle* handle) {
    auto it = subcribers.find(type);
    if (it == subcribers.end() || handle == nullptr) {
        return;
    }
    SubscriberList& list = it->second;
    auto entry = std::find(list.entries.begin(), list.entries.end(), handle);
    if (entry == list.entries.end()) {
        return;
    }
    // Erasing would shift positions under the running loop. With A, B, C and C being served at
    // index 2, erasing A would move C to index 1 and serve it twice; blanking A leaves B at 1, and
    // index 0 is skipped.
    if (list.delivering > 0) {
        *entry = nullptr;
        list.holes = true;
    } else {
        list.entries.erase(entry);
    }
}

void MessageManager::CloseHoles(SubscriberList& list) {
    if (list.holes && list.delivering == 0) {
        std::erase(list.entries, nullptr);
        list.holes = false;
    }
}

void MessageManager::SendMessage(const Message& message) {
    // Traced before the lookup, so a message that has no subscribers is recorded as well.
    if (engine::Trace::Enabled()) {
        TraceSend(message);
    }
    auto it = subcribers.find(message.type);
    if (it == subcribers.end()) {
        return;
    }
    // std::map never moves its elements, so the reference holds through nested sends.
    SubscriberList& list = it->second;
    // The destructor also runs when a handler throws, so the count cannot stay raised and block
    // later compaction. In a nested send of the same type the count drops from 2 to 1, and the
    // holes wait for the outer delivery.
    struct Delivery {
        MessageManager& bus;
        SubscriberList& list;
        Delivery(MessageManager& b, SubscriberList& l) : bus(b), list(l) { ++list.delivering; }
        ~Delivery() {
            --list.delivering;
            bus.CloseHoles(list);
        }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
    } delivery(*this, list);
    // Newcomers are appended beyond the starting position and so wait for the next message.
    for (size_t i = list.entries.size(); i-- > 0;) {
        // The entry is read by index on every pass because a handler may append to the vector and
        // reallocate it, which would invalidate iterators.
        if (IMessageHandle* subscriber = list.entries[i]; subscriber != nullptr) {
            subscriber->Handle(message);
        }
    }
}

// `message` is taken by value so that the coroutine owns it across the wait; a reference could
// outlive the sender's object.
engine::Routine MessageManager::DelayedSend(Message message, float delay) {
    co_await engine::WaitForSeconds(delay);
    SendMessage(message);
}

void MessageManager::SendMessageWithDelay(Message message, float delay) {
    StartRoutine(DelayedSend(std::move(message), delay));
}

std::vector<IMessageHandle*> MessageManager::SubscribersOf(ZunMessageType type) const {
    auto it = subcribers.find(type);
    if (it == subcribers.end()) {
        return {};
    }
    std::vector<IMessageHandle*> out;
    std::copy_if(it->second.entries.begin(), it->second.entries.end(), std::back_inserter(out),
                 [](IMessageHandle* h) { return h != nullptr; });
    return out;
}

void SetSubscribed(IMessageHandle* handle, std::span<const ZunMessageType> types, bool subscribed) {
    if (!MessageManager::HasInstance()) {
        return;
    }
    MessageManager* bus = MessageManager::Instance();
    for (const ZunMessageType type : types) {
        if (subscribed) {
            bus->AddSubcriber(type, handle);
        } else {
            bus->RemoveSubcriber(type, handle);
        }
    }
}
