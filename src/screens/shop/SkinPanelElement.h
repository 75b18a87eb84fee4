#pragma once
// One tile of the shop: the picture of a skin or a hat, under a lock while the player does
// not own it. Tapping an owned tile puts it on the menu's character at once; a locked one
// does nothing. The lock follows every change of the player's coins and entries.

#include "data/Skin.h"
#include "engine/core/Component.h"
#include "foundation/Message.h"

namespace engine {
class Image;
}

class SkinPanelElement : public engine::Component, public IMessageHandle {
  public:
    // --- template settings
    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Image> imageLock;

    Skin skin;
    // Whether the player owns the entry: only owned entries can be worn.
    bool CanClick() const { return canClick_; }

    void InitElement(const Skin& entry);
    // The tile's button.
    void OnClickElement();

    void Handle(const Message& message) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void UpdateLock();
    void ShowIcon();

    bool canClick_ = false;
    bool iconPending_ = false;  // the entry's picture is to be put on the tile when it shows
};
