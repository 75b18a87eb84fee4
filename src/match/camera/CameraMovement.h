#pragma once
// The minimap's camera: it follows the player's character as the main camera does. The
// character creates it from the minimap template when it is set up and sets itself as
// `Player`.

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class CameraMovement : public engine::Component {
  public:
    engine::Transform* Player() const;
    void SetPlayer(engine::Transform* player);

    // From the followed point to the camera; only x and z count.
    engine::Vector3 offset;
    float followSpeed = 2.0f;
    // The point aimed at by the last follow step.
    engine::Vector3 camPosition;

    void LateUpdate() override;

  private:
    engine::Ref<engine::GameObject> player_;
};
