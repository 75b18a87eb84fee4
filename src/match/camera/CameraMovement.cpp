/*
 * Follows one character with the same step as the main camera, but as a plain component with no
 * zoom.
 */
#include "match/camera/CameraMovement.h"

#include "engine/core/GameObject.h"
#include "match/camera/CameraFollow.h"

engine::Transform* CameraMovement::Player() const {
    engine::GameObject* player = player_.get();
    return player != nullptr ? &player->transform() : nullptr;
}

void CameraMovement::SetPlayer(engine::Transform* player) {
    player_ = player != nullptr ? player->gameObject() : nullptr;
}

void CameraMovement::LateUpdate() {
    if (const engine::Transform* player = Player(); player != nullptr) {
        // With no player this is skipped, and both the camera and `camPosition` keep their last
        // values.
        camPosition = FollowStep(transform(), *player, offset, followSpeed);
    }
}
