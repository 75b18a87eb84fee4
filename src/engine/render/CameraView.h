#pragma once
// What a camera draws, beside the Camera's own settings: which object layers it sees and a
// frame around its viewport (the minimap's border). Put it on the camera's object; a camera
// without one sees every layer but the minimap's.

#include <cstdint>

#include "engine/core/Camera.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Object layers the renderer treats specially.
struct RenderLayers {
    static constexpr int DEFAULT = 0;
    // Markers only the minimap camera draws.
    static constexpr int MINIMAP = 8;
};

class CameraView : public Component {
  public:
    static constexpr uint32_t DEFAULT_MASK = ~(1u << RenderLayers::MINIMAP);

    uint32_t cullingMask = DEFAULT_MASK;  // bit n set: objects on layer n are drawn
    Color borderColor = Color::clear();
    float borderWidth = 0.0f;  // pixels

    static constexpr uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? 1u << layer : 0u;
    }
    // The layers `camera` draws.
    static uint32_t MaskOf(const Camera& camera);
};

}  // namespace engine
