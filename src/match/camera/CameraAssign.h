#pragma once
// On a screen's canvas: each time it is enabled, the canvas takes the scene's main camera as
// its camera, so a screen made before the camera, or kept from another scene, still names the
// right one.

#include "engine/core/Component.h"

class CameraAssign : public engine::Component {
  public:
    void OnEnable() override;
};
