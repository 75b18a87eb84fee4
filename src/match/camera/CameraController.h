#pragma once
// The match's main camera: it follows the player's character over the floor and zooms by
// changing its orthographic size. One per scene (a global instance that goes with its
// scene); it sits on the object of the camera it drives. The match controller sets `Player`
// when it creates the player's character; the match, the Camera power-up and the main menu
// zoom it.

#include "engine/core/Camera.h"
#include "engine/core/Singleton.h"

class CameraController : public engine::Singleton<CameraController> {
  public:
    CameraController() : Singleton(false) {}

    // What the camera follows; none (or a destroyed object) leaves it where it is.
    engine::Transform* Player() const;
    void SetPlayer(engine::Transform* player);

    // The camera on the same object, found when the component is created.
    engine::Ref<engine::Camera> cam;
    // From the followed point to the camera; only x and z count.
    engine::Vector3 offset;
    float followSpeed = 2.0f;
    // The point aimed at by the last follow step.
    engine::Vector3 camPosition;

    // Animates the orthographic size from its current value to `size`, linearly over
    // `duration` seconds of real time, so a zoom finishes also while the game is paused.
    void ZoomOrthographic(float size, float duration);

    void Awake() override;
    void LateUpdate() override;

  private:
    engine::Ref<engine::GameObject> player_;
};
