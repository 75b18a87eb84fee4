#pragma once
// Shows a sprite of the scene when one message comes and hides it when another does: the
// tutorial's pointers (an arrow over a landed box that goes once the box is taken). Hidden
// from the start; when both messages are the same one, it shows the sprite.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/Message.h"

class EnableOnEvent : public engine::Component, public IMessageHandle {
  public:
    ZunMessageType enableEventType = ZunMessageType::OnSpawnItemOnGround;
    ZunMessageType disableEventType = ZunMessageType::OnTakeItem;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void Awake() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

  private:
    void Show(bool shown);
};
