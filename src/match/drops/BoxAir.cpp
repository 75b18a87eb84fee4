#include "match/drops/BoxAir.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"
#include "foundation/MessageManager.h"
#include "match/map/MapData.h"

using namespace engine;

namespace {

// The shadow lies higher than anything else on the floor (items, the rings under characters),
// so a landing spot always shows over them.
constexpr float SHADOW_HEIGHT = 2.0f;
// Items float a little above the floor, whatever the floor piece's own collider looks like.
constexpr float ITEM_HEIGHT = 0.5f;
// Long enough for the opening to play out before the empty box goes.
constexpr float OPENED_BOX_LIFETIME = 3.0f;

const Template* FirstTemplateOf(const std::vector<Item>& items, ItemType itemType) {
    const auto row = std::find_if(items.begin(), items.end(), [itemType](const Item& item) {
        return item.itemType == itemType;
    });
    return row != items.end() ? &row->itemTemplate : nullptr;
}

}  // namespace

const Template* SupplyBoxTemplate::GetItemById(ItemType itemType) const {
    return FirstTemplateOf(items, itemType);
}

void BoxAir::Setup(ItemType itemType) {
    SetFallMultiplier(1.0f);
    // The last row of a kind wins, so a scene can override a template's row by adding one.
    const auto row = std::find_if(items.rbegin(), items.rend(), [itemType](const Item& item) {
        return item.itemType == itemType;
    });
    if (row != items.rend()) {
        itemCurrent = *row;
    } else {
        // A drop of a kind the box cannot carry still falls and opens, but leaves nothing.
        Log::Error("Supply box '{}' has no item of kind {}: it will land empty", name(),
                   EnumName(itemType));
        itemCurrent = Item{itemType, {}};
    }
    hasSpawnedItem = false;
}

const Template* BoxAir::GetItemById(ItemType itemType) const {
    return FirstTemplateOf(items, itemType);
}

void BoxAir::OnEnable() {
    if (shadowPlaced_) {
        return;
    }
    shadowPlaced_ = true;
    GameObject* s = shadow.get();
    if (s == nullptr) {
        return;
    }
    // The shadow stays on the floor under the drop point while the box comes down to it.
    s->transform().SetParent(nullptr, true);
    const Vector3 at = s->transform().position();
    s->transform().SetPosition({at.x, SHADOW_HEIGHT, at.z});
    s->transform().SetLocalScale(Vector3::zero());
    s->SetActive(true);
}

void BoxAir::Update() {
    const float dt = Time::deltaTime();
    transform().Translate({0.0f, -FALL_SPEED * fallMultiplier_ * dt, 0.0f});
    shadowScale += SHADOW_GROWTH * dt;
    if (GameObject* s = shadow.get(); s != nullptr) {
        s->transform().SetLocalScale(Vector3::one() * shadowScale);
    }
}

void BoxAir::OnTriggerEnter(Collider* other) {
    // Characters and other boxes are passed on the way down; only the floor stops the box.
    if (hasSpawnedItem || other == nullptr ||
        !other->gameObject()->CompareTag(MapData::GROUND_TAG)) {
        return;
    }
    hasSpawnedItem = true;
    // Told before the item exists: whoever looks for items waits a frame for it.
    if (MessageManager* bus = MessageManager::Instance(); bus != nullptr) {
        bus->SendMessage(Message(ZunMessageType::OnSpawnItemOnGround, {MessageValue(this)}));
    }
    if (Animation* open = animationOpen.get(); open != nullptr) {
        open->Play();
    }
    if (itemCurrent.itemTemplate.build) {
        const Vector3 at = transform().position();
        Instantiate(itemCurrent.itemTemplate, {at.x, ITEM_HEIGHT, at.z}, Quaternion::identity());
    }
    SetFallMultiplier(0.0f);
    Destroy(gameObject(), OPENED_BOX_LIFETIME);
    Destroy(shadow.get());
    Destroy(parachute.get());
    // Off at once, not at the end of the frame: a landed box neither moves nor grows its shadow.
    SetEnabled(false);
    Destroy(this);
}

void BoxAir::OnDestroy() {
    // A box taken away in mid-air (its scene closing) takes its detached shadow with it.
    Destroy(shadow.get());
}
