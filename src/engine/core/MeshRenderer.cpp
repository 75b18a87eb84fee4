/*
 * Finds a renderer's world box by transforming the eight corners of its local box.
 */
#include "engine/core/MeshRenderer.h"

#include <algorithm>

namespace engine {

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    const Vector3 lo = localBounds.min();
    const Vector3 hi = localBounds.max();
    Bounds out(t.TransformPoint(lo), Vector3::zero());
    for (int corner = 1; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner pick x, y and z: 5 gives (hi.x, lo.y, hi.z).
        out.Encapsulate(
            t.TransformPoint({(corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                              (corner & 4) != 0 ? hi.z : lo.z}));
    }
    return out;
}

}  // namespace engine
