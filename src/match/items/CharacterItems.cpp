// A fighter's items: what each kind does to its taker for its eight seconds, the weapon it
// carries and the kills it makes with it. The player's character and the bots share all of
// it, but only the player's view widens and only the player may start a match armed.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/nav/NavMeshAgent.h"
#include "foundation/MessageManager.h"
#include "match/camera/CameraController.h"
#include "match/character/CharacterBase.h"
#include "match/character/NameController.h"
#include "match/drops/ItemOnGround.h"
#include "match/flow/GameManager.h"
#include "match/items/ItemOnUser.h"
#include "match/sound/AudioManager.h"

namespace {

constexpr float ITEM_SECONDS = 8.0f;
constexpr float VIEW_WIDE = 26.0f;
constexpr float VIEW_NORMAL = 22.0f;
constexpr float ZOOM_SECONDS = 1.0f;
constexpr float SPEED_BOOST = 1.5f;
constexpr float JETPACK_SLIDE_MULTIPLIER = 2.0f;
constexpr int WEAPON_STEP = 100;
constexpr int WEAPON_KINDS = 4;

constexpr engine::Color ARMED_NAME{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color UNARMED_NAME{1.0f, 1.0f, 1.0f, 1.0f};

void Post(const Message& message) {
    if (MessageManager* bus = MessageManager::Instance(); bus != nullptr) {
        bus->SendMessage(message);
    }
}

void DestroyItem(const engine::Ref<ItemOnUser>& item) {
    if (item) {
        engine::Destroy(item->gameObject());
    }
}

}  // namespace

bool CharacterBase::HasWeapon() const {
    return static_cast<bool>(weapon);
}

void CharacterBase::TakeItem(ItemOnGround* itemOnGround) {
    switch (itemOnGround->itemType) {
        case ItemType::Camera:
            // Only the player's view widens; a bot taking it just denies it to the player.
            if (isPlayer_ && CameraController::HasInstance()) {
                CameraController::Instance()->ZoomOrthographic(VIEW_WIDE, ZOOM_SECONDS);
                StartRoutine(CountdownItem(false, [] {
                    if (CameraController::HasInstance()) {
                        CameraController::Instance()->ZoomOrthographic(VIEW_NORMAL, ZOOM_SECONDS);
                    }
                }));
            }
            break;
        case ItemType::Jetpack: {
            jetpack = SpawnItemOnUser(itemOnGround);
            jetPackTimeMultiplier = JETPACK_SLIDE_MULTIPLIER;
            StartRoutine(CountdownItem(false, [this, carried = jetpack] {
                jetPackTimeMultiplier = 1.0f;
                DestroyItem(carried);
            }));
            break;
        }
        case ItemType::Shield:
            if (fxShield) {
                fxShield->SetActive(true);
            }
            StartRoutine(CountdownItem(false, [this] {
                if (fxShield) {
                    fxShield->SetActive(false);
                }
            }));
            // The fall is cut short on screen; the stun itself lasts its full time.
            if (state == CharacterState::Stun) {
                PlayAnimation(STANDUP);
            }
            break;
        case ItemType::Speed:
            if (fxSpeed) {
                fxSpeed->SetActive(true);
            }
            navAgent->SetSpeed(speed * SPEED_BOOST);
            StartRoutine(CountdownItem(false, [this] {
                navAgent->SetSpeed(speed);
                if (fxSpeed) {
                    fxSpeed->SetActive(false);
                }
            }));
            break;
        case ItemType::Chainsaw:
        case ItemType::FlameThrower:
        case ItemType::Knife:
        case ItemType::Shotgun:
            // A new weapon replaces the one in hand without ending it: no end message, and the
            // killing spree runs on.
            StopRoutine(weaponCountdown);
            if (state == CharacterState::Stun) {
                PlayAnimation(STANDUP);
            }
            DestroyItem(weapon);
            weapon = SpawnItemOnUser(itemOnGround);
            if (!isPlayer_) {
                panelName->ChangeColor(ARMED_NAME);
            }
            ArmWeapon();
            break;
    }
    // Every pickup sounds and is announced, which is what schedules the next drop.
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(itemOnGround->pickUpClip, false);
    }
    Post(Message(ZunMessageType::OnTakeItem, {MessageValue(itemOnGround->itemType)}));
}

ItemOnUser* CharacterBase::SpawnItemOnUser(ItemOnGround* itemOnGround) {
    // The template lays itself out on the holder (its local position, turn and size), so
    // what the holder gets is the template's own pose.
    engine::GameObject* object = engine::Instantiate(itemOnGround->itemOnUser, {}, {}, itemHolder);
    auto* item = object->GetComponent<ItemOnUser>();
    if (item == nullptr) {
        engine::Log::Error("'{}' took a {} whose carried form is no item", characterName_,
                           EnumName(itemOnGround->itemType));
        engine::Destroy(object);
        return nullptr;
    }
    item->SetUser(this);
    return item;
}

engine::Routine CharacterBase::CountdownItem(bool isWeapon, std::function<void()> onOutOfTime) {
    const float maxTime = ITEM_SECONDS;
    float timer = ITEM_SECONDS;
    while (true) {
        if (isWeapon) {
            sliderWeapon->SetLocalScale({timer / maxTime, 1.0f, 1.0f});
        }
        co_await engine::NextFrame();
        timer -= engine::Time::deltaTime();
        if (timer <= 0.0f) {
            if (onOutOfTime) {
                onOutOfTime();
            }
            co_return;
        }
    }
}

void CharacterBase::SpawnWeaponOnStart(ItemOnGround* itemOnGround) {
    weapon = SpawnItemOnUser(itemOnGround);
    ArmWeapon();
}

void CharacterBase::Attack() {
    ++killingSpree_;
    killingSpreeMax_ = std::max(killingSpree_, killingSpreeMax_);
    ++kills_;
}

void CharacterBase::ArmWeapon() {
    weaponCountdown = StartRoutine(CountdownItem(true, [this] { EndWeapon(); }));
    if (sliderWeaponHolder) {
        sliderWeaponHolder->SetActive(true);
    }
    StartRoutine(FindClosestAttackTarget());
}

void CharacterBase::EndWeapon() {
    if (!isPlayer_) {
        panelName->ChangeColor(UNARMED_NAME);
    }
    if (sliderWeaponHolder) {
        sliderWeaponHolder->SetActive(false);
    }
    target = nullptr;
    killingSpree_ = 0;
    // A bot back from the hunt picks a new roaming point at once.
    timeElapseFindTargetPos = MAX_TIME_ELAPSE;
    // Sent while the weapon still hangs on the holder, for whoever wants to see it go.
    Post(Message(ZunMessageType::OnEndWeaponDuration));
    DestroyItem(weapon);
    weapon = nullptr;
}

void CharacterBase::StartWithWeaponIfEarned() {
    if (!isPlayer_ || engine::Preferences::GetInt(SPAWN_WEAPON) != 1) {
        return;
    }
    const auto itemType =
        static_cast<ItemType>(engine::Random::Range(1, WEAPON_KINDS + 1) * WEAPON_STEP);
    const engine::Template* groundItem =
        GameManager::HasInstance()
            ? GameManager::Instance()->supplyBoxTemplate.GetItemById(itemType)
            : nullptr;
    if (groundItem == nullptr) {
        engine::Log::Error("No {} in the supply box to start the match with", EnumName(itemType));
        return;
    }
    // The weapon comes from the ground item's settings, but no item lies on the floor: it is
    // built under a hidden stand, where nothing of it wakes, draws or can be picked up.
    engine::GameObject* stand = engine::GameObject::Create("StartWeaponStand");
    stand->SetActive(false);
    engine::GameObject* item = engine::Instantiate(*groundItem, {}, {}, &stand->transform());
    if (auto* ground = item->GetComponent<ItemOnGround>(); ground != nullptr) {
        SpawnWeaponOnStart(ground);
    } else {
        engine::Log::Error("The supply box's {} is no ground item", EnumName(itemType));
    }
    engine::Destroy(stand);
}

void CharacterBase::DestroyCarriedItems() {
    DestroyItem(weapon);
    weapon = nullptr;
    DestroyItem(jetpack);
    jetpack = nullptr;
}
