// Items on the floor of an arena: the first character to touch one takes it, once, and
// nothing but a character does.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/Skin.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "match/character/CharacterTemplate.h"
#include "match/drops/DropsFixture.h"
#include "match/map/ArenaBuilder.h"

using drops_test::DropsFixture;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// The frames in which a ground item's volume started touching its object.
class ItemTouchProbe : public engine::Component {
  public:
    std::vector<int64_t> frames;
    void OnTriggerEnter(engine::Collider* other) override {
        if (other->GetComponent<ItemOnGround>() != nullptr) {
            frames.push_back(engine::Time::frameCount());
        }
    }
};

class GroundItemTest : public DropsFixture {
  protected:
    GroundItemTest() : map(MapData::LoadNamed("3")) {
        BuildArena(map);
        spot = map.spawnPositions.at(0);
    }

    static GameObject* Character(Vector3 at) {
        Skin skin;
        skin.look.primary = engine::Color(0.2f, 0.5f, 0.9f);
        return engine::Instantiate(CharacterTemplate(skin), at);
    }

    GameObject* LayItem(ItemType itemType, Vector3 at) {
        return engine::Instantiate(*supplyBox.GetItemById(itemType), {at.x, 0.5f, at.z});
    }

    MapData map;
    Vector3 spot;
};

TEST_F(GroundItemTest, ACharacterTakesItWhileItIsStillThereThenItGoes) {
    Character(spot);
    Step(2);
    Ref<GameObject> item(LayItem(ItemType::Shield, spot));
    Step(3);
    ASSERT_EQ(recorder->Count(ZunMessageType::OnTakeItem), 1);
    EXPECT_EQ(recorder->heard[0].itemType, ItemType::Shield);
    // The pickup is announced while the item still lies there; it is gone by the next frame.
    EXPECT_EQ(recorder->heard[0].itemsOnGround, 1u);
    EXPECT_FALSE(item);
}

TEST_F(GroundItemTest, OfTwoCharactersTouchingItInTheSameStepOnlyOneTakesIt) {
    GameObject* left = Character(spot + Vector3(-0.55f, 0.0f, 0.0f));
    GameObject* right = Character(spot + Vector3(0.55f, 0.0f, 0.0f));
    auto* leftProbe = left->AddComponent<ItemTouchProbe>();
    auto* rightProbe = right->AddComponent<ItemTouchProbe>();
    Step(2);
    const Vector3 between = (left->transform().position() + right->transform().position()) * 0.5f;
    Ref<GameObject> item(LayItem(ItemType::Knife, between));
    Step(3);

    ASSERT_EQ(leftProbe->frames.size(), 1u);
    ASSERT_EQ(rightProbe->frames.size(), 1u);
    EXPECT_EQ(leftProbe->frames[0], rightProbe->frames[0]) << "both reached it in one step";
    EXPECT_EQ(recorder->Count(ZunMessageType::OnTakeItem), 1);
    EXPECT_FALSE(item);
    Step(30);
    EXPECT_EQ(recorder->Count(ZunMessageType::OnTakeItem), 1);
}

TEST_F(GroundItemTest, WhatIsNoCharacterLeavesItLying) {
    Ref<GameObject> item(LayItem(ItemType::Speed, spot));
    // A solid standing on it, and a box falling through it to the floor.
    GameObject* solid = GameObject::Create("Crate");
    solid->transform().SetPosition(spot);
    solid->AddComponent<engine::Rigidbody>();
    solid->AddComponent<engine::CapsuleCollider>()->SetCenter({0.0f, 1.0f, 0.0f});
    auto* probe = solid->AddComponent<ItemTouchProbe>();
    Drop(ItemType::Camera, {spot.x, 3.0f, spot.z});
    RunFor(2.0);

    EXPECT_GE(probe->frames.size(), 1u) << "the solid stood in the item's reach";
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->GetComponent<ItemOnGround>()->hasTaken);
    EXPECT_EQ(recorder->Count(ZunMessageType::OnTakeItem), 0);
    EXPECT_EQ(recorder->Count(ZunMessageType::OnSpawnItemOnGround), 1);
}

}  // namespace
