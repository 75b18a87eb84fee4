// Supply boxes: the fall and the shadow, what stops a box and what does not, the one item a
// box leaves and where, the rows of the item table, and the tutorial's spawner.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "match/drops/DropsFixture.h"
#include "match/drops/SpawnBox.h"
#include "match/map/ArenaBuilder.h"
#include "match/view/IconRenderer.h"

using drops_test::DropsFixture;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// Drives supply boxes through simulated frames and checks them from outside: where a box is, how
// its shadow grows, what the fixture's recorder heard and which items lie about. Most tests lay a
// floor, drop a box through the fixture, run time forward and then look. The parameterised suites
// run one body over factories that build the obstacle or the floor inside the test. Landing
// destroys the box's behaviour, shadow and parachute, and later the box itself, so what must be
// asked about afterwards is caught in a Ref beforehand; it turns false once its target has gone.
// The spawner tests search the scene instead, because there the box is made by SpawnBox.
constexpr float EPS = 1e-3f;

// The tolerance applies to each axis separately, so a failure names the axis that is off, and a
// point may lie up to about 1.7 tolerances away in a straight line and still pass.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = EPS) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts the trigger volumes that started touching its object.
class TouchProbe : public engine::Component {
  public:
    int touches = 0;
    void OnTriggerEnter(engine::Collider*) override { ++touches; }
};

// A floor piece on a body that a script moves down and back up every physics step: a box
// lying on it touches the floor anew every other step.
class Bouncer : public engine::Component {
  public:
    // Writes the whole position, x and z included, so it suits a floor piece centred on the
    // origin.
    void FixedUpdate() override {
        down_ = !down_;
        transform().SetPosition({0.0f, down_ ? -3.0f : 0.0f, 0.0f});
    }

  private:
    // Flipped before it is used, so starting at true puts the floor at height 0 in the first step,
    // at -3 in the second and back at 0 in the third.
    bool down_ = true;
};

using SupplyBoxTest = DropsFixture;

// No floor is laid here: the shadow takes its place from the drop point, at x 3 and z -2, and
// keeps height 2 while the box falls away from 60.
TEST_F(SupplyBoxTest, FallsFifteenUnitsASecondWhileItsShadowGrowsOnTheFloorBelow) {
    BoxAir* box = Drop(ItemType::Speed, {3.0f, 60.0f, -2.0f});
    GameObject* shadow = box->shadow.get();
    ASSERT_NE(shadow, nullptr);
    // From its first activation the shadow lies on its own under the drop point, at nothing.
    EXPECT_TRUE(shadow->activeSelf());
    EXPECT_EQ(shadow->parent(), nullptr);
    ExpectNear(shadow->transform().position(), {3.0f, 2.0f, -2.0f});
    EXPECT_EQ(shadow->transform().localScale(), Vector3::zero());
    EXPECT_EQ(box->FallMultiplier(), 1.0f);

    // The value is the total time since the drop, not the length of a pass: each pass runs one
    // more second. The heights expected are 45, 30 and 15 and the scales 0.2, 0.4 and 0.6.
    for (const float second : {1.0f, 2.0f, 3.0f}) {
        RunFor(1.0);
        SCOPED_TRACE(second);
        ExpectNear(box->transform().position(), {3.0f, 60.0f - 15.0f * second, -2.0f});
        EXPECT_NEAR(box->shadowScale, 0.2f * second, EPS);
        ExpectNear(shadow->transform().localScale(), Vector3::one() * (0.2f * second));
        ExpectNear(shadow->transform().position(), {3.0f, 2.0f, -2.0f});
    }
}

TEST_F(SupplyBoxTest, ShadowWaitsWithAnInactiveBoxAndIsPlacedOnlyOnce) {
    GameObject* hold = GameObject::Create("Hold");
    // The parent is switched off before the box is made under it. In the other order the box would
    // be active for a moment and the shadow would already be placed.
    hold->SetActive(false);
    GameObject* object =
        engine::Instantiate(supplyBox.object, {1.0f, 30.0f, 1.0f}, {}, &hold->transform());
    auto* box = object->GetComponent<BoxAir>();
    Ref<GameObject> shadow = box->shadow;
    EXPECT_FALSE(shadow->activeSelf());
    EXPECT_EQ(shadow->parent(), object);

    // Switching on the parent is the box's first activation: the shadow leaves the box's hierarchy
    // and goes from the drop height of 30 to height 2 below it.
    hold->SetActive(true);
    EXPECT_TRUE(shadow->activeSelf());
    EXPECT_EQ(shadow->parent(), nullptr);
    ExpectNear(shadow->transform().position(), {1.0f, 2.0f, 1.0f});

    RunFor(0.5);
    // Switched off and on again in mid-air, the box keeps its shadow as it has grown.
    object->SetActive(false);
    object->SetActive(true);
    // Half a second of growth at 0.2 a second is 0.1. Repeating the first placement with its scale
    // of zero would lose that growth.
    EXPECT_NEAR(shadow->transform().localScale().x, 0.1f, EPS);
    EXPECT_EQ(shadow->parent(), nullptr);
}

// Falling and growing must both follow scaled time; if one of them used real time, box and shadow
// would drift apart during a pause.
TEST_F(SupplyBoxTest, TimeScaleZeroHoldsTheBoxAndItsShadowInMidAir) {
    BoxAir* box = Drop(ItemType::Camera, {0.0f, 60.0f, 0.0f});
    RunFor(0.5);
    const float height = box->transform().position().y;
    const float scale = box->shadow->transform().localScale().x;

    engine::Time::SetTimeScale(0.0f);
    RunFor(2.0);
    // Compared exactly, without a tolerance, because at time scale zero not even a tiny step may
    // be added.
    EXPECT_EQ(box->transform().position().y, height);
    EXPECT_EQ(box->shadowScale, scale);
    EXPECT_EQ(box->shadow->transform().localScale().x, scale);

    engine::Time::SetTimeScale(1.0f);
    RunFor(0.5);
    // Half a second after the restart the box is 0.5 × 15 = 7.5 lower and the shadow 0.5 × 0.2 =
    // 0.1 larger. The two held seconds must not be caught up, which would add another 30 units.
    EXPECT_NEAR(box->transform().position().y, height - 7.5f, EPS);
    EXPECT_NEAR(box->shadowScale, scale + 0.1f, EPS);
}

// Something standing in a box's way on its way down, from floor level to above head height.
struct Obstacle {
    const char* name;
    // A factory and not a finished object, because the parameter values are made before the
    // fixture has set up a scene. It receives the fixture so that an obstacle can itself be a
    // dropped box.
    std::function<GameObject*(SupplyBoxTest&)> make;
};

class PassingBoxTest : public DropsFixture, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(PassingBoxTest, KeepsFallingThroughWhatIsNotTheFloor) {
    GameObject* obstacle = GetParam().make(*this);
    // Proves that the box really crossed the obstacle. Without the probe, an obstacle standing
    // beside the path would let every other check pass.
    auto* probe = obstacle->AddComponent<TouchProbe>();
    const Vector3 obstacleAt = obstacle->transform().position();

    BoxAir* box = Drop(ItemType::Knife, {0.0f, 6.0f, 0.0f});
    RunFor(1.5);
    EXPECT_GE(probe->touches, 1) << "the box passed through the obstacle";
    // A second and a half at 15 units a second is 22.5 units, so the box ends at -16.5, far below
    // the obstacle. A box slowed or held on the way would be higher.
    ExpectNear(box->transform().position(), {0.0f, 6.0f - 22.5f, 0.0f});
    EXPECT_FALSE(box->hasSpawnedItem);
    EXPECT_EQ(recorder->Count(ZunMessageType::OnSpawnItemOnGround), 0);
    EXPECT_TRUE(Items().empty());
    // The box's volume pushes nothing aside.
    ExpectNear(obstacle->transform().position(), obstacleAt);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, PassingBoxTest,
    ::testing::Values(Obstacle{"CharacterLikeSolid",
                               [](SupplyBoxTest&) {
                                   GameObject* body = GameObject::Create("Runner");
                                   body->AddComponent<engine::Rigidbody>();
                                   auto* capsule = body->AddComponent<engine::CapsuleCollider>();
                                   capsule->SetCenter({0.0f, 1.0f, 0.0f});
                                   return body;
                               }},
                      Obstacle{"Wall",
                               [](SupplyBoxTest&) {
                                   GameObject* wall = GameObject::Create("Wall");
                                   wall->SetTag("Wall");
                                   auto* block = wall->AddComponent<engine::BoxCollider>();
                                   block->SetSize({2.0f, 3.0f, 2.0f});
                                   // A height of 3 centred at 1.5 spans 0 to 3, and the base of 2
                                   // by 2 lies around the drop line at x = z = 0.
                                   block->SetCenter({0.0f, 1.5f, 0.0f});
                                   return wall;
                               }},
                      // A box that has come to rest where the next one falls.
                      Obstacle{
                          "AnotherBox",
                          [](SupplyBoxTest& test) {
                              BoxAir* resting = test.Drop(ItemType::Shield, {0.0f, 0.2f, 0.0f});
                              // A multiplier of zero keeps this box in place without a floor. It
                              // therefore never lands, which matters because the test expects no
                              // announcement and no item at all.
                              resting->SetFallMultiplier(0.0f);
                              return resting->gameObject();
                          }}),
    [](const ::testing::TestParamInfo<Obstacle>& p) { return std::string(p.param.name); });

TEST_F(SupplyBoxTest, LandingAnnouncesTheBoxBeforeItsItemExistsThenOpensAndGoes) {
    Floor(0.0f);
    BoxAir* box = Drop(ItemType::Shield, {4.25f, 6.0f, -3.5f});
    // Caught before the landing, while the box still has all its parts; afterwards the fields can
    // no longer be read through the box pointer.
    Ref<GameObject> object(box->gameObject());
    Ref<GameObject> shadow = box->shadow;
    Ref<GameObject> parachute = box->parachute;
    Ref<engine::Animation> open = box->animationOpen;
    RunUntilLanded(box);

    ASSERT_EQ(recorder->heard.size(), 1u);
    const drops_test::Heard& landing = recorder->heard[0];
    EXPECT_EQ(landing.type, ZunMessageType::OnSpawnItemOnGround);
    // Compares addresses only. The behaviour has been removed from the object by now, so the
    // pointer must not be followed.
    EXPECT_EQ(landing.box, box);
    // The recorder counted the items at the moment it heard the message. Zero here and one item
    // below show the order: announce first, then make the item.
    EXPECT_EQ(landing.itemsOnGround, 0u);
    // Six units at fifteen a second, and into the floor.
    EXPECT_NEAR(landing.time, 0.4, 0.04);

    const std::vector<ItemOnGround*> items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->itemType, ItemType::Shield);
    // The item takes x and z from the box but has a height of its own, 0.5.
    ExpectNear(items[0]->transform().position(), {4.25f, 0.5f, -3.5f});
    EXPECT_EQ(items[0]->transform().rotation(), engine::Quaternion::identity());

    // The box is open and still, without its shadow, parachute and behaviour.
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetComponent<BoxAir>(), nullptr);
    EXPECT_FALSE(shadow);
    EXPECT_FALSE(parachute);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isPlaying());
    const Vector3 landedAt = object->transform().position();
    // Together with the 0.2 seconds further down this brackets the removal: the opened box is
    // still there 2.9 seconds after landing and gone at 3.1.
    RunFor(2.9);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->transform().position(), landedAt);
    RunFor(0.2);
    EXPECT_FALSE(object);
    EXPECT_EQ(Items().size(), 1u) << "the item stays after its box has gone";
}

// Ways a box meets the floor more than once before it is done.
struct SecondTouch {
    const char* name;
    // Runs inside the test body, since a floor can be laid only once the scene exists.
    std::function<void()> makeFloor;
    Vector3 dropAt;
    // Length of one frame in seconds. At 0.1 several physics steps fall into a single frame, so a
    // second touch can arrive before the frame's end has cleared the box away.
    double frame;
};

class OneItemPerBoxTest : public DropsFixture, public ::testing::WithParamInterface<SecondTouch> {};

TEST_P(OneItemPerBoxTest, LeavesOneItemAndOneAnnouncement) {
    GetParam().makeFloor();
    BoxAir* box = Drop(ItemType::Jetpack, GetParam().dropAt);
    Ref<BoxAir> watched(box);
    // Ends as soon as the behaviour is destroyed, and after 200 frames at the latest, so a box
    // that never lands fails the checks below and does not hang the test.
    for (int i = 0; i < 200 && watched; ++i) {
        Step(1, GetParam().frame);
    }
    // Half a minute of waiting is not needed: thirty more frames give a late second announcement
    // or item time to show up in the counts.
    Step(30);
    EXPECT_EQ(recorder->Count(ZunMessageType::OnSpawnItemOnGround), 1);
    EXPECT_EQ(Items().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, OneItemPerBoxTest,
    ::testing::Values(
        // Two floor pieces overlap at their seam: the box enters both in the same step.
        SecondTouch{"SeamOfTwoFloorPieces",
                    [] {
                        // Pieces 21 wide around -10 and 10 reach to x = 0.5 and x = -0.5, so the
                        // drop at x = 0.2 lies over both.
                        DropsFixture::Floor(0.0f, {-10.0f, 0.0f, 0.0f}, 21.0f);
                        DropsFixture::Floor(0.0f, {10.0f, 0.0f, 0.0f}, 21.0f);
                    },
                    {0.2f, 3.0f, 0.0f},
                    1.0 / 60.0},
        // A long frame of several physics steps on a floor that leaves and comes back.
        SecondTouch{"BouncingFloor",
                    [] {
                        GameObject* floor = DropsFixture::Floor(0.0f);
                        // A kinematic body is not moved by forces, so the floor's place is decided
                        // by the Bouncer alone.
                        floor->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                        floor->AddComponent<Bouncer>();
                    },
                    {0.0f, -0.3f, 0.0f},
                    0.1}),
    [](const ::testing::TestParamInfo<SecondTouch>& p) { return std::string(p.param.name); });

TEST_F(SupplyBoxTest, ItemLiesHalfAUnitUpAtTheBoxsPlaceWhateverTheFloorsHeight) {
    struct Case {
        float floorTop;
        Vector3 dropAt;
    };
    // The drop points lie about twenty units apart and the floors are 8 wide, so each box meets
    // its own floor and not a neighbour's.
    const Case cases[] = {
        {3.0f, {-20.3f, 10.0f, 1.5f}},
        {0.0f, {0.7f, 10.0f, -2.25f}},
        {-2.0f, {20.1f, 10.0f, 4.0f}},
    };
    std::vector<Ref<GameObject>> boxes;
    for (const Case& c : cases) {
        Floor(c.floorTop, {c.dropAt.x, 0.0f, c.dropAt.z}, 8.0f);
        boxes.emplace_back(Drop(ItemType::Camera, c.dropAt)->gameObject());
    }
    // Long enough for the longest fall, 12 units in 0.8 seconds, and short enough that the first
    // box, down after about 0.47 seconds, has not yet reached its removal three seconds after
    // landing.
    RunFor(1.5);
    ASSERT_EQ(recorder->Count(ZunMessageType::OnSpawnItemOnGround), 3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].floorTop);
        ASSERT_TRUE(boxes[i]);
        const Vector3 landed = boxes[i]->transform().position();
        // Stopped with its foot in the floor's collider, not before and not far below.
        EXPECT_LT(landed.y, cases[i].floorTop);
        EXPECT_GT(landed.y, cases[i].floorTop - 0.5f);
        EXPECT_NEAR(landed.x, cases[i].dropAt.x, EPS);
        EXPECT_NEAR(landed.z, cases[i].dropAt.z, EPS);
        bool found = false;
        // Items are matched to boxes by x and z, so the test does not depend on the order in which
        // the items are found.
        for (const ItemOnGround* item : Items()) {
            const Vector3 at = item->transform().position();
            if (std::abs(at.x - landed.x) < EPS && std::abs(at.z - landed.z) < EPS) {
                // The height is 0.5 over all three floors, whether their top is at 3, 0 or -2; it
                // is not measured from the floor.
                EXPECT_EQ(at.y, 0.5f);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "an item at the box's place";
    }
}

// An item template that says which row it came from by its name.
Item NamedRow(ItemType itemType, const std::string& name) {
    return Item{itemType, engine::Template{name, [itemType](GameObject& root) {
                                               root.AddComponent<ItemOnGround>()->itemType =
                                                   itemType;
                                           }}};
}

// The two ways to a row differ when a kind appears twice: the lookup stops at the first match,
// while Setup ends up with the last. Changing either loop alters which item players find.
TEST_F(SupplyBoxTest, LooksUpTheFirstRowOfAKindAndCarriesTheLast) {
    SupplyBoxTemplate table;
    table.object = supplyBox.object;
    table.items = {NamedRow(ItemType::Knife, "FirstKnife"), NamedRow(ItemType::Camera, "Camera"),
                   NamedRow(ItemType::Knife, "LastKnife")};
    ASSERT_NE(table.GetItemById(ItemType::Knife), nullptr);
    EXPECT_EQ(table.GetItemById(ItemType::Knife)->name, "FirstKnife");
    EXPECT_EQ(table.GetItemById(ItemType::Shotgun), nullptr);

    Floor(0.0f);
    // Made directly and not through Drop, so that the rows can be replaced before Setup chooses
    // among them.
    BoxAir* box = engine::Instantiate(table.object, {0.0f, 2.0f, 0.0f})->GetComponent<BoxAir>();
    box->items = table.items;
    EXPECT_EQ(box->GetItemById(ItemType::Knife)->name, "FirstKnife");
    EXPECT_EQ(box->GetItemById(ItemType::Shotgun), nullptr);

    box->Setup(ItemType::Knife);
    EXPECT_EQ(box->itemCurrent.itemTemplate.name, "LastKnife");
    RunUntilLanded(box);
    ASSERT_EQ(Items().size(), 1u);
    // The name on the ground shows that landing uses the row chosen by Setup and does not look the
    // kind up again.
    EXPECT_EQ(Items()[0]->gameObject()->name(), "LastKnife");
}

// A missing row is not fatal: the error names the kind, the box falls at normal speed, announces
// its landing and is removed like a full one, only without an item.
TEST_F(SupplyBoxTest, ABoxOfAKindItCannotCarrySaysSoAndLandsEmpty) {
    Floor(0.0f);
    BoxAir* box = engine::Instantiate(supplyBox.object, {0.0f, 2.0f, 0.0f})->GetComponent<BoxAir>();
    box->items = {NamedRow(ItemType::Knife, "Knife")};
    box->Setup(ItemType::Shotgun);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Shotgun"));
    EXPECT_EQ(box->FallMultiplier(), 1.0f);

    Ref<GameObject> object(box->gameObject());
    RunUntilLanded(box);
    EXPECT_EQ(recorder->Count(ZunMessageType::OnSpawnItemOnGround), 1);
    EXPECT_TRUE(Items().empty());
    RunFor(3.1);
    EXPECT_FALSE(object);
}

TEST_F(SupplyBoxTest, TheMatchBoxCarriesEveryKindWithAPictureAndASoundOfItsOwn) {
    // The sounds nothing else in the game plays, free for pickups.
    const std::set<AudioType> pickupSounds = {
        AudioType::KickHit,   AudioType::SpeedUp,      AudioType::ChainSaw,
        AudioType::GunShot,   AudioType::GunReload,    AudioType::GetSword,
        AudioType::GetShield, AudioType::GetItemOther, AudioType::GetFlameThrower,
        AudioType::JetPack,   AudioType::SwordSlash};
    std::set<Icon> icons;
    std::set<AudioType> sounds;
    // As many rows as kinds, and a row found for each kind in the loop, together rule out both a
    // missing and a doubled row.
    EXPECT_EQ(supplyBox.items.size(), std::size(ALL_ITEM_TYPES));
    for (const ItemType itemType : ALL_ITEM_TYPES) {
        SCOPED_TRACE(EnumName(itemType));
        const engine::Template* made = supplyBox.GetItemById(itemType);
        ASSERT_NE(made, nullptr);
        GameObject* object = engine::Instantiate(*made, {0.0f, 0.5f, 0.0f});
        auto* item = object->GetComponent<ItemOnGround>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemType, itemType);
        EXPECT_FALSE(item->hasTaken);
        EXPECT_TRUE(pickupSounds.contains(item->pickUpClip)) << EnumName(item->pickUpClip);
        sounds.insert(item->pickUpClip);
        auto* reach = object->GetComponent<engine::Collider>();
        ASSERT_NE(reach, nullptr);
        EXPECT_TRUE(reach->isTrigger());
        auto* picture = object->GetComponent<IconRenderer>();
        ASSERT_NE(picture, nullptr);
        icons.insert(picture->icon);
        engine::Destroy(object);
    }
    // Sets drop duplicates, so two kinds sharing a picture or a sound would make the count fall
    // short.
    EXPECT_EQ(icons.size(), std::size(ALL_ITEM_TYPES));
    EXPECT_EQ(sounds.size(), std::size(ALL_ITEM_TYPES));
}

class SpawnBoxTest : public DropsFixture {
  protected:
    // The active state is set before SpawnBox is added, so with false the component does not get
    // to run until the test switches the object on.
    GameObject* Spawner(bool active) {
        GameObject* object = GameObject::Create("BoxSpawner");
        object->transform().SetPosition({5.0f, 12.0f, -7.0f});
        object->SetActive(active);
        object->AddComponent<SpawnBox>()->supplyBoxTemplate = supplyBox;
        return object;
    }

    // Runs frames until a supply box exists and gives the game time it appeared at.
    double TimeOfFirstBox(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
            Step();
            if (!engine::FindObjectsOfType<BoxAir>().empty()) {
                return engine::Time::timeAsDouble();
            }
        }
        // Far from the times the callers expect, so a box that never comes fails their comparison.
        return -1.0;
    }

    // Must follow directly on the frame in which the box appeared: a falling box leaves the height
    // of 12 within the next frames.
    void ExpectKnifeBoxAtTheSpawner() {
        const std::vector<BoxAir*> boxes = engine::FindObjectsOfType<BoxAir>();
        ASSERT_EQ(boxes.size(), 1u);
        ExpectNear(boxes[0]->transform().position(), {5.0f, 12.0f, -7.0f});
        EXPECT_EQ(boxes[0]->transform().rotation(), engine::Quaternion::identity());
        EXPECT_EQ(boxes[0]->itemCurrent.itemType, ItemType::Knife);
        EXPECT_EQ(boxes[0]->FallMultiplier(), 1.0f);
        Step(30);
        EXPECT_EQ(engine::FindObjectsOfType<BoxAir>().size(), 1u) << "one box only";
    }
};

TEST_F(SpawnBoxTest, DropsAKnifeBoxHalfASecondAfterItStarts) {
    Spawner(true);
    const double at = TimeOfFirstBox(2.0);
    // Compared with 0.5 directly, which relies on game time starting at zero for the test. The
    // margin covers waits that end on a frame boundary.
    EXPECT_NEAR(at, 0.5, 2.5 * FRAME);
    ExpectKnifeBoxAtTheSpawner();
}

TEST_F(SpawnBoxTest, CountsTheHalfSecondFromWhenItIsFirstActivated) {
    GameObject* spawner = Spawner(false);
    // Twice the delay passes while the spawner is off, so a delay counted from its creation would
    // already have produced a box.
    RunFor(1.0);
    EXPECT_TRUE(engine::FindObjectsOfType<BoxAir>().empty());
    const double activated = engine::Time::timeAsDouble();
    spawner->SetActive(true);
    const double at = TimeOfFirstBox(2.0);
    EXPECT_NEAR(at - activated, 0.5, 2.5 * FRAME);
    ExpectKnifeBoxAtTheSpawner();
}

TEST_F(SupplyBoxTest, ADropFromSixtyLandsOnAnArenaFloorAfterAboutFourSeconds) {
    const MapData map = MapData::LoadNamed("3");
    BuildArena(map);
    const Vector3 spot = map.spawnPositions.at(3);
    Drop(ItemType::Chainsaw, {spot.x, 60.0f, spot.z});
    // The fall takes 60 / 15 = 4 seconds; the fifth leaves room for the landing without reaching
    // the removal of the opened box.
    RunFor(5.0);
    ASSERT_EQ(recorder->Count(ZunMessageType::OnSpawnItemOnGround), 1);
    EXPECT_NEAR(recorder->heard[0].time, 4.0, 0.1);
    ASSERT_EQ(Items().size(), 1u);
    ExpectNear(Items()[0]->transform().position(), {spot.x, 0.5f, spot.z});
}

}  // namespace
