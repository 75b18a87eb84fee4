#pragma once
// The message bus. Senders post a Message; every subscriber registered for its type gets it
// at once, inside the sender's call, the most recently registered first. One bus lives for
// the whole run: it is placed in the first scene and kept across scene changes.
//
// Subscribers register when they are enabled (or first activated) and must remove themselves
// when disabled or destroyed: the bus does not check whether a subscriber is still alive.

#include <map>
#include <span>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "foundation/Message.h"

// Registers `handle` for every type of `types`, or removes it from them, on the bus of the run
// when there is one: what a component does as it comes alive and as it goes away.
void SetSubscribed(IMessageHandle* handle, std::span<const ZunMessageType> types, bool subscribed);

class MessageManager : public engine::Singleton<MessageManager> {
  public:
    // Appends `handle` to the list of `type` unless it is already there (it keeps its place).
    void AddSubcriber(ZunMessageType type, IMessageHandle* handle);
    void RemoveSubcriber(ZunMessageType type, IMessageHandle* handle);

    // Delivers now, from the last registered subscriber to the first. Exceptions from a
    // subscriber travel back to the sender; the subscribers not yet served miss the message.
    void SendMessage(const Message& message);
    // Sends after `delay` seconds of game time (which stands still while the time scale is 0).
    void SendMessageWithDelay(Message message, float delay);

    // Subscribers of `type` in registration order (empty when there is no list).
    std::vector<IMessageHandle*> SubscribersOf(ZunMessageType type) const;
    bool HasList(ZunMessageType type) const { return subcribers.contains(type); }

  private:
    struct SubscriberList {
        // Removed entries become null while the list is being delivered, so that positions
        // not yet served stay where they are; the holes close once every delivery of the list
        // has finished.
        std::vector<IMessageHandle*> entries;
        int delivering = 0;
        bool holes = false;
    };

    void CloseHoles(SubscriberList& list);
    engine::Routine DelayedSend(Message message, float delay);

    // Lists are made on first registration and never removed, even when empty.
    std::map<ZunMessageType, SubscriberList> subcribers;
};
