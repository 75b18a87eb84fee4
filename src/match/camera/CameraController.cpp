/*
 * Drives the camera in two independent ways: a follow step in LateUpdate moves its transform, and
 * a tween changes its orthographic size.
 */
#include "match/camera/CameraController.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/tween/Tween.h"
#include "match/camera/CameraFollow.h"

engine::Transform* CameraController::Player() const {
    engine::GameObject* player = player_.get();
    return player != nullptr ? &player->transform() : nullptr;
}

void CameraController::SetPlayer(engine::Transform* player) {
    // Keeps the object, not the transform, so Player() can check the reference on each use before
    // it reaches for the transform.
    player_ = player != nullptr ? player->gameObject() : nullptr;
}

void CameraController::Awake() {
    cam = GetComponent<engine::Camera>();
}

void CameraController::ZoomOrthographic(float size, float duration) {
    engine::Camera* camera = cam.get();
    if (camera == nullptr) {
        // Awake fills `cam`, so a zoom asked for before that ends here too, with no tween started.
        throw std::runtime_error(
            fmt::format("CameraController on '{}' has no camera to zoom", gameObject()->name()));
    }
    engine::Tween::To<float>([camera] { return camera->orthographicSize; },
                             [camera](float value) { camera->orthographicSize = value; }, size,
                             duration)
        .SetTarget(camera)
        .SetEase(engine::Ease::Linear)
        .SetRealTime();
}

void CameraController::LateUpdate() {
    if (const engine::Transform* player = Player(); player != nullptr) {
        camPosition = FollowStep(transform(), *player, offset, followSpeed);
    }
}
