#include "match/drops/SupplyBoxTemplates.h"

#include <stdexcept>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Animator.h"
#include "match/drops/ItemOnGround.h"
#include "match/items/CarriedItems.h"
#include "match/view/CrateRenderer.h"
#include "match/view/IconRenderer.h"
#include "match/view/ParachuteRenderer.h"

using namespace engine;

namespace {

// The crate is a cube; its trigger is the whole cube, standing on the box's position, so the
// box lands when its bottom sinks into the floor's collider.
constexpr float CRATE_SIZE = 1.4f;
// The canopy hangs above the crate and toward the top of the screen, so that seen from above
// it covers only the crate's far edge.
constexpr Vector3 PARACHUTE_OFFSET{0.0f, 2.2f, 2.0f};
// The shadow on the floor is wider than the crate, so that it shows around a crate coming
// close, darkening the landing spot in the last second or two of a drop from 60.
constexpr float SHADOW_DIAMETER = 4.2f;

// A character (half a unit wide) takes an item once it comes within this reach plus its own
// radius of the item's centre: well inside the badge's glow, so no walk over an item misses.
constexpr float PICKUP_RADIUS = 0.9f;
// Standing from the floor to a character's height, and never into the floor's own collider.
constexpr float PICKUP_HEIGHT = 2.0f;

// Weapons glow red on the floor so that a player tells them from power-ups at a glance;
// power-ups glow in their own colour.
constexpr Color WEAPON_GLOW{1.0f, 0.25f, 0.2f, 0.55f};

struct GroundItemLook {
    ItemType itemType;
    Icon icon;
    Color color;
    Color glowColor;
    AudioType pickUpClip;
};

constexpr GroundItemLook LOOKS[] = {
    {ItemType::Camera, Icon::Camera, Color(0.15f, 0.7f, 0.65f), Color(0.15f, 0.7f, 0.65f, 0.55f),
     AudioType::GetItemOther},
    {ItemType::Jetpack, Icon::Jetpack, Color(0.95f, 0.55f, 0.15f),
     Color(0.95f, 0.55f, 0.15f, 0.55f), AudioType::JetPack},
    {ItemType::Shield, Icon::Shield, Color(0.3f, 0.6f, 1.0f), Color(0.3f, 0.6f, 1.0f, 0.55f),
     AudioType::GetShield},
    {ItemType::Speed, Icon::Lightning, Color(0.95f, 0.75f, 0.05f),
     Color(0.95f, 0.75f, 0.05f, 0.55f), AudioType::SpeedUp},
    {ItemType::Chainsaw, Icon::Chainsaw, Color(0.85f, 0.2f, 0.2f), WEAPON_GLOW,
     AudioType::ChainSaw},
    {ItemType::FlameThrower, Icon::Flame, Color(1.0f, 0.42f, 0.1f), WEAPON_GLOW,
     AudioType::GetFlameThrower},
    {ItemType::Knife, Icon::Knife, Color(0.5f, 0.56f, 0.68f), WEAPON_GLOW, AudioType::GetSword},
    {ItemType::Shotgun, Icon::Shotgun, Color(0.45f, 0.3f, 0.2f), WEAPON_GLOW, AudioType::GunReload},
};

const GroundItemLook& LookOf(ItemType itemType) {
    for (const GroundItemLook& look : LOOKS) {
        if (look.itemType == itemType) {
            return look;
        }
    }
    throw std::invalid_argument(std::string("no ground item for item kind ") + EnumName(itemType));
}

// On landing the crate swells as its sides burst, then folds away to show the item.
AnimationClip OpenClip() {
    AnimationClip clip;
    clip.name = "Open";
    // The fold comes first in the list: each track is put at its first value when the clip
    // starts, and the crate must start from its own size, the swell's.
    clip.tracks.push_back(
        {AnimationTrack::Property::Scale, "Crate", 1.25f, 0.0f, 0.3f, 0.12f, Ease::InCubic});
    clip.tracks.push_back(
        {AnimationTrack::Property::Scale, "Crate", 1.0f, 1.25f, 0.12f, 0.0f, Ease::OutQuad});
    return clip;
}

void BuildSupplyBox(GameObject& root, const std::vector<Item>& items) {
    root.AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* trigger = root.AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({CRATE_SIZE, CRATE_SIZE, CRATE_SIZE});
    trigger->SetCenter({0.0f, CRATE_SIZE * 0.5f, 0.0f});

    GameObject* crate = GameObject::Create("Crate", &root);
    crate->AddComponent<CrateRenderer>()->size = CRATE_SIZE;

    GameObject* parachute = GameObject::Create("Parachute", &root);
    parachute->transform().SetLocalPosition(PARACHUTE_OFFSET);
    parachute->AddComponent<ParachuteRenderer>();

    GameObject* shadow = GameObject::Create("Shadow", &root);
    shadow->SetActive(false);
    // A little wider than deep, as a box swinging under its canopy throws it.
    GameObject* blob = GameObject::Create("Blob", shadow);
    blob->transform().SetLocalScale({1.15f, 1.0f, 0.9f});
    auto* dark = blob->AddComponent<ShapeRenderer>();
    dark->shape = ShapeKind::Circle;
    dark->size = {SHADOW_DIAMETER, SHADOW_DIAMETER};
    dark->color = Color(0.0f, 0.0f, 0.0f, 0.45f);
    dark->softness = 0.55f;

    auto* open = root.AddComponent<Animation>();
    open->playAutomatically = false;
    open->clip = OpenClip();

    auto* box = root.AddComponent<BoxAir>();
    box->items = items;
    box->animationOpen = open;
    box->shadow = shadow;
    box->parachute = parachute;
}

}  // namespace

Template MakeItemOnGroundTemplate(ItemType itemType) {
    const GroundItemLook look = LookOf(itemType);
    return Template{std::string("Item") + EnumName(itemType), [look](GameObject& root) {
                        auto* item = root.AddComponent<ItemOnGround>();
                        item->itemType = look.itemType;
                        item->pickUpClip = look.pickUpClip;
                        item->itemOnUser = CarriedItemTemplate(look.itemType);

                        auto* reach = root.AddComponent<CapsuleCollider>();
                        reach->SetIsTrigger(true);
                        reach->SetRadius(PICKUP_RADIUS);
                        reach->SetHeight(PICKUP_HEIGHT);
                        // The item floats half a unit up: this puts the reach's foot on the
                        // floor's surface.
                        reach->SetCenter({0.0f, PICKUP_HEIGHT * 0.5f - 0.5f, 0.0f});

                        auto* picture = root.AddComponent<IconRenderer>();
                        picture->icon = look.icon;
                        picture->color = look.color;
                        picture->glowColor = look.glowColor;
                    }};
}

SupplyBoxTemplate MakeSupplyBoxTemplate() {
    SupplyBoxTemplate supplyBox;
    for (const ItemType itemType : ALL_ITEM_TYPES) {
        supplyBox.items.push_back(Item{itemType, MakeItemOnGroundTemplate(itemType)});
    }
    supplyBox.object = Template{
        "SupplyBox", [items = supplyBox.items](GameObject& root) { BuildSupplyBox(root, items); }};
    return supplyBox;
}
