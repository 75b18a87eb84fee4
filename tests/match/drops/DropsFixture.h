#pragma once
// A world with a bus for the supply drops: a recorder of the landing and pickup messages,
// floors to land on and the match's own box template to drop from.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "foundation/MessageManager.h"
#include "match/drops/BoxAir.h"
#include "match/drops/ItemOnGround.h"
#include "match/drops/SupplyBoxTemplates.h"
#include "support/WorldFixture.h"

namespace drops_test {

// What the bus carried, and what the arena held at that moment.
struct Heard {
    ZunMessageType type;
    BoxAir* box = nullptr;
    ItemType itemType = ItemType::Camera;
    size_t itemsOnGround = 0;
    double time = 0.0;
};

class BusRecorder : public engine::Component, public IMessageHandle {
  public:
    std::vector<Heard> heard;

    void OnEnable() override {
        MessageManager::Instance()->AddSubcriber(ZunMessageType::OnSpawnItemOnGround, this);
        MessageManager::Instance()->AddSubcriber(ZunMessageType::OnTakeItem, this);
    }
    void OnDisable() override {
        if (MessageManager::HasInstance()) {
            MessageManager::Instance()->RemoveSubcriber(ZunMessageType::OnSpawnItemOnGround, this);
            MessageManager::Instance()->RemoveSubcriber(ZunMessageType::OnTakeItem, this);
        }
    }
    void Handle(const Message& message) override {
        Heard h{message.type};
        if (message.type == ZunMessageType::OnSpawnItemOnGround) {
            h.box = message.data->at(0).AsObject<BoxAir>();
        } else {
            h.itemType = message.data->at(0).AsEnum<ItemType>();
        }
        h.itemsOnGround = engine::FindObjectsOfType<ItemOnGround>().size();
        h.time = engine::Time::timeAsDouble();
        heard.push_back(h);
    }

    int Count(ZunMessageType type) const {
        int n = 0;
        for (const Heard& h : heard) {
            n += h.type == type ? 1 : 0;
        }
        return n;
    }
};

class DropsFixture : public testing_support::WorldFixture {
  public:
    DropsFixture() {
        engine::GameObject* bus = engine::GameObject::Create("MessageManager");
        bus->AddComponent<MessageManager>();
        recorder = bus->AddComponent<BusRecorder>();
        // A match zooms its camera as it sets up, so tweens are running long before the first
        // box lands and plays its opening; the world starts its tween runner here likewise.
        engine::Tween::FromTo(0.0f, 1.0f, 0.1f, [](float) {});
    }

    // A floor piece tagged as the arena's floor, its surface at `top`, half a unit deep.
    static engine::GameObject* Floor(float top, engine::Vector3 center = {}, float side = 40.0f) {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->SetTag("Ground");
        auto* collider = floor->AddComponent<engine::BoxCollider>();
        collider->SetCenter({center.x, top - 0.25f, center.z});
        collider->SetSize({side, 0.5f, side});
        return floor;
    }

    BoxAir* Drop(ItemType itemType, engine::Vector3 at) {
        engine::GameObject* object = engine::Instantiate(supplyBox.object, at);
        auto* box = object->GetComponent<BoxAir>();
        box->Setup(itemType);
        return box;
    }

    // Runs frames until the box has left its item, or `seconds` have passed.
    void RunUntilLanded(BoxAir* box, double seconds = 10.0) {
        engine::Ref<BoxAir> watched(box);
        for (int i = 0; i < static_cast<int>(seconds / FRAME) && watched; ++i) {
            Step();
        }
    }

  protected:
    static std::vector<ItemOnGround*> Items() { return engine::FindObjectsOfType<ItemOnGround>(); }

    SupplyBoxTemplate supplyBox = MakeSupplyBoxTemplate();
    BusRecorder* recorder = nullptr;
};

}  // namespace drops_test
