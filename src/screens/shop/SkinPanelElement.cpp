#include "screens/shop/SkinPanelElement.h"

#include "data/DataManager.h"
#include "data/SkinManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "foundation/MessageManager.h"
#include "match/view/SkinIcons.h"

namespace {

constexpr ZunMessageType SUBSCRIBED[] = {ZunMessageType::OnDataChange};

}  // namespace

void SkinPanelElement::Awake() {
    SetSubscribed(this, SUBSCRIBED, true);
}

void SkinPanelElement::OnDestroy() {
    SetSubscribed(this, SUBSCRIBED, false);
}

void SkinPanelElement::OnEnable() {
    if (iconPending_) {
        ShowIcon();
    }
}

void SkinPanelElement::InitElement(const Skin& entry) {
    skin = entry;
    // The tiles are made with the menu, long before the shop opens (if it ever does): a
    // picture is painted when its tile first shows.
    iconPending_ = true;
    if (isActiveAndEnabled()) {
        ShowIcon();
    }
    UpdateLock();
}

void SkinPanelElement::ShowIcon() {
    iconPending_ = false;
    if (engine::Image* icon = skinIcon.get(); icon != nullptr) {
        // A world without the first scene has no pictures painted; the tile then shows none.
        engine::TexturePtr picture = SkinIcon(skin);
        icon->SetEnabled(picture != nullptr);
        icon->sprite =
            picture != nullptr ? engine::Sprite::FromTexture(skin.icon, picture) : nullptr;
    }
}

void SkinPanelElement::UpdateLock() {
    const DataManager* data = DataManager::Instance();
    canClick_ = data != nullptr && data->CheckSkinOwned(skin.id, skin.skinType);
    if (engine::Image* lock = imageLock.get(); lock != nullptr) {
        lock->gameObject()->SetActive(!canClick_);
    }
}

void SkinPanelElement::Handle(const Message& message) {
    if (message.type == ZunMessageType::OnDataChange) {
        UpdateLock();
    }
}

void SkinPanelElement::OnClickElement() {
    if (!canClick_) {
        return;
    }
    SkinManager* skins = SkinManager::Instance();
    if (skins == nullptr) {
        return;
    }
    if (skin.skinType == SkinType::Hat) {
        skins->SetHatIndex(skin.id);
    } else {
        skins->SetSkinIndex(skin.id);
    }
    if (MessageManager* bus = MessageManager::Instance(); bus != nullptr) {
        bus->SendMessage(
            Message(ZunMessageType::OnChangeSkin, {MessageValue::Record<Skin>(skin, skin.name)}));
    }
}
