/*
 * Looks the main camera up afresh on each enable, so a change of main camera in between goes
 * unnoticed until the next.
 */
#include "match/camera/CameraAssign.h"

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

void CameraAssign::OnEnable() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (canvas == nullptr) {
        engine::Log::Warning("CameraAssign on '{}' has no canvas to give the camera to", name());
        return;
    }
    canvas->worldCamera = engine::Camera::main();
}
