#pragma once
// A supply box: made high over the arena, it falls under its parachute while its shadow grows
// on the floor, and when it touches the ground it opens, announces the landing on the bus
// (OnSpawnItemOnGround) and leaves its one item on the floor.

#include <vector>

#include "engine/core/Component.h"
#include "match/drops/Item.h"

namespace engine {
class Animation;
class Collider;
}  // namespace engine

// The supply box template: what it builds, and its item table, which characters also read
// (a start weapon comes from the table without a box).
struct SupplyBoxTemplate {
    engine::Template object;
    std::vector<Item> items;

    // The itemTemplate of the first row of that kind, or null.
    const engine::Template* GetItemById(ItemType itemType) const;
};

class BoxAir : public engine::Component {
  public:
    static constexpr float FALL_SPEED = 15.0f;
    static constexpr float SHADOW_GROWTH = 0.2f;

    // --- template settings
    std::vector<Item> items;
    engine::Ref<engine::Animation> animationOpen;
    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::GameObject> parachute;

    Item itemCurrent;
    float shadowScale = 0.0f;
    bool hasSpawnedItem = false;

    float FallMultiplier() const { return fallMultiplier_; }
    void SetFallMultiplier(float multiplier) { fallMultiplier_ = multiplier; }

    // Right after the box is made: which item it carries (the last row of that kind).
    void Setup(ItemType itemType);
    const engine::Template* GetItemById(ItemType itemType) const;

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroy() override;

  private:
    float fallMultiplier_ = 1.0f;
    bool shadowPlaced_ = false;
};
