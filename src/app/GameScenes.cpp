#include "app/GameScenes.h"

#include "engine/core/World.h"
#include "foundation/MessageManager.h"

void RegisterGameScenes(engine::World& world) {
    world.RegisterScene(BOOT_SCENE, [](engine::Scene&) {
        engine::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
    });
}
