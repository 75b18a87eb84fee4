/*
 * Resolves a camera's layer mask, using the default when its CameraView is missing or inactive.
 */
#include "engine/render/CameraView.h"

namespace engine {

uint32_t CameraView::MaskOf(const Camera& camera) {
    const CameraView* view = camera.GetComponent<CameraView>();
    return view != nullptr && view->isActiveAndEnabled() ? view->cullingMask : DEFAULT_MASK;
}

}  // namespace engine
