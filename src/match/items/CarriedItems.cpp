#include "match/items/CarriedItems.h"

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Animator.h"
#include "match/items/ItemOnUser.h"
#include "match/sound/AudioType.h"
#include "match/view/HeldItemRenderer.h"
#include "match/view/Icons.h"
#include "match/view/ParticlePresets.h"

using namespace engine;

namespace {

// Undoes the holder's pitch: the item's own axes are then the carrier's.
constexpr float UPRIGHT_PITCH = 90.0f;
// Along the holder's y, which points backwards: negative is ahead of the body.
constexpr float HANDS = -0.55f;
constexpr float BACK = 0.45f;
// The holder stands a unit up; this reaches from the floor to a fighter's full height.
constexpr float VOLUME_HEIGHT = 2.0f;
constexpr float PICTURE_SIZE = 0.95f;

enum class Volume { None, Disc, Box };

struct CarriedLook {
    ItemType itemType;
    Icon icon;
    Color color;
    float holderY;  // where it sits along the holder's y
    Volume volume;
    // For a disc, x is its radius; for a box, the width across and the depth along the
    // facing. The centre is measured ahead of the carrier's centre.
    float width;
    float depth;
    float centerAhead;
    AudioType activateClip;
};

constexpr CarriedLook LOOKS[] = {
    {ItemType::Jetpack, Icon::Jetpack, Color(0.95f, 0.55f, 0.15f), BACK, Volume::None, 0.0f, 0.0f,
     0.0f, AudioType::JetPack},
    {ItemType::Chainsaw, Icon::Chainsaw, Color(0.85f, 0.2f, 0.2f), HANDS, Volume::Box, 2.4f, 1.2f,
     0.7f, AudioType::ChainSaw},
    {ItemType::FlameThrower, Icon::Flame, Color(1.0f, 0.42f, 0.1f), HANDS, Volume::Box, 1.2f, 2.4f,
     1.6f, AudioType::GetFlameThrower},
    {ItemType::Knife, Icon::Knife, Color(0.5f, 0.56f, 0.68f), HANDS, Volume::Disc, 0.8f, 0.8f, 0.7f,
     AudioType::SwordSlash},
    {ItemType::Shotgun, Icon::Shotgun, Color(0.45f, 0.3f, 0.2f), HANDS, Volume::Box, 0.8f, 3.2f,
     2.0f, AudioType::GunShot},
};

std::optional<CarriedLook> LookOf(ItemType itemType) {
    for (const CarriedLook& look : LOOKS) {
        if (look.itemType == itemType) {
            return look;
        }
    }
    return std::nullopt;
}

// A kill jerks the held picture outwards and lets it settle: the swing. The settle is listed
// first so that the punch, listed last, gives the clip its starting size.
AnimationClip SwingClip() {
    AnimationClip clip;
    clip.name = "Swing";
    clip.tracks.push_back(
        {AnimationTrack::Property::Scale, "Model", 1.45f, 1.0f, 0.22f, 0.08f, Ease::OutQuad});
    clip.tracks.push_back(
        {AnimationTrack::Property::Scale, "Model", 1.0f, 1.45f, 0.08f, 0.0f, Ease::OutQuad});
    return clip;
}

void AddVolume(GameObject& root, const CarriedLook& look) {
    // The object already sits in the hands; the volume's centre is given from there.
    const Vector3 center{0.0f, 0.0f, look.centerAhead + look.holderY};
    if (look.volume == Volume::Disc) {
        auto* disc = root.AddComponent<CapsuleCollider>();
        disc->SetIsTrigger(true);
        disc->SetRadius(look.width);
        disc->SetHeight(VOLUME_HEIGHT);
        disc->SetCenter(center);
    } else if (look.volume == Volume::Box) {
        auto* box = root.AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({look.width, VOLUME_HEIGHT, look.depth});
        box->SetCenter(center);
    }
}

void BuildCarried(GameObject& root, const CarriedLook& look) {
    // The template's own pose on the holder; SpawnItemOnUser keeps it.
    root.transform().SetLocalPosition({0.0f, look.holderY, 0.0f});
    root.transform().SetLocalRotation(Quaternion::Euler(UPRIGHT_PITCH, 0.0f, 0.0f));
    root.transform().SetLocalScale(Vector3::one());

    GameObject* model = GameObject::Create("Model", &root);
    auto* picture = model->AddComponent<HeldItemRenderer>();
    picture->icon = look.icon;
    picture->color = look.color;
    picture->size = PICTURE_SIZE;

    auto* item = root.AddComponent<ItemOnUser>();
    item->itemType = look.itemType;
    item->activateClip = look.activateClip;
    if (look.volume != Volume::None) {
        AddVolume(root, look);
        auto* swing = root.AddComponent<Animation>();
        swing->playAutomatically = false;
        swing->clip = SwingClip();
        item->itemAnimation = swing;
        item->effect = KillEffectTemplate();
    }
}

}  // namespace

Template CarriedItemTemplate(ItemType itemType) {
    const std::optional<CarriedLook> look = LookOf(itemType);
    if (!look) {
        return {};
    }
    return Template{std::string("Carried") + EnumName(itemType),
                    [carried = *look](GameObject& root) { BuildCarried(root, carried); }};
}

Template KillEffectTemplate() {
    return Template{"KillEffect", [](GameObject& root) {
                        auto* burst = root.AddComponent<ParticleEffect>();
                        burst->settings = ParticlePresets::Get("Kill");
                        burst->stopAction = StopAction::Destroy;
                    }};
}
