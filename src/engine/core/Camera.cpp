/*
 * Converts between screen pixels and the floor for a camera that may fill only part of the screen.
 * Both directions use the same pixel rectangle, visible half-sizes and yaw, so a change to one
 * must be mirrored in the other. Pitch and roll are ignored.
 */
#include "engine/core/Camera.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : World::Current()->Components<Camera>()) {
        if (camera->isMain) {
            return camera;
        }
    }
    return nullptr;
}

Rect Camera::PixelRect() const {
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::HalfWidth() const {
    const Rect px = PixelRect();
    return px.height > 0.0f ? orthographicSize * px.width / px.height : orthographicSize;
}

// The camera looks down -y with +z toward the top of the screen and +x to the right; its
// yaw turns that picture with it.
Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    const Rect px = PixelRect();
    const float u = px.width > 0.0f ? (screen.x - px.x) / px.width * 2.0f - 1.0f : 0.0f;
    // Screen y grows downward while v grows upward, hence the flip: the top edge gives 1 and the
    // bottom -1. An empty viewport gives 0, the camera's own position.
    const float v = px.height > 0.0f ? 1.0f - (screen.y - px.y) / px.height * 2.0f : 0.0f;
    const Quaternion yaw = Quaternion::Euler(0.0f, transform().eulerAngles().y, 0.0f);
    const Vector3 offset = yaw * Vector3(u * HalfWidth(), 0.0f, v * orthographicSize);
    const Vector3 p = transform().position();
    return {p.x + offset.x, 0.0f, p.z + offset.z};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    const Rect px = PixelRect();
    const Quaternion yaw = Quaternion::Euler(0.0f, transform().eulerAngles().y, 0.0f);
    // Undoing the yaw brings the offset into the camera's axes. Its y is then unused, so a point's
    // height does not move it on screen.
    const Vector3 local = yaw.Inverse() * (world - transform().position());
    const float halfWidth = HalfWidth();
    const float u = halfWidth > 0.0f ? local.x / halfWidth : 0.0f;
    const float v = orthographicSize > 0.0f ? local.z / orthographicSize : 0.0f;
    return {px.x + (u + 1.0f) * 0.5f * px.width, px.y + (1.0f - v) * 0.5f * px.height};
}

}  // namespace engine
