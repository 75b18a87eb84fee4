/*
 * Describes each collider as a flat shape with a height range and has the physics system rebuild
 * it whenever a property changes. Enabling attaches the collider and disabling detaches it; every
 * setter stores its value first and then calls Refresh, so the new attachment reads the new
 * LocalShape. Bounds are worked out from LocalShape and the transform, without asking the physics
 * world.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Collider::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    Refresh();
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    Refresh();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Set by PhysicsSystem as it attaches and detaches, so it is also null while the collider is
    // disabled.
    return body_;
}

void Collider::OnEnable() {
    PhysicsSystem::Get().AttachCollider(this);
}

void Collider::OnDisable() {
    PhysicsSystem::Get().DetachCollider(this);
}

void Collider::Refresh() {
    // A disabled collider just keeps the new value; OnEnable attaches with it later.
    if (isActiveAndEnabled()) {
        PhysicsSystem& physics = PhysicsSystem::Get();
        // Detaching comes first because AttachCollider returns at once for a collider that still
        // has a shape.
        physics.DetachCollider(this);
        physics.AttachCollider(this);
    }
}

Bounds Collider::bounds() const {
    const ShapeDef shape = LocalShape();
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    // A disc stays round under uneven scale by taking the larger factor: radius 0.5 at scale (2,
    // 1, 3) becomes 1.5.
    const float planeScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
    const Vector3 mid = t.TransformPoint(shape.center);
    const float halfHeight = (shape.yMax - shape.yMin) * 0.5f * std::fabs(scale.y);
    // The local centre has y 0, so the middle height comes from the range instead.
    const float centreY = t.TransformPoint({0.0f, (shape.yMin + shape.yMax) * 0.5f, 0.0f}).y;
    float halfX = 0.0f;
    float halfZ = 0.0f;
    if (shape.type == ShapeType::Circle) {
        halfX = halfZ = shape.radius * planeScale;
    } else {
        // The world box around the turned rectangle.
        const float yaw = t.eulerAngles().y * 3.14159265f / 180.0f;
        const float hx = shape.size.x * 0.5f * std::fabs(scale.x);
        const float hz = shape.size.z * 0.5f * std::fabs(scale.z);
        // For half sizes 1 and 2 turned by 90 degrees, halfX becomes 2 and halfZ becomes 1.
        halfX = std::fabs(std::cos(yaw)) * hx + std::fabs(std::sin(yaw)) * hz;
        halfZ = std::fabs(std::sin(yaw)) * hx + std::fabs(std::cos(yaw)) * hz;
    }
    return Bounds({mid.x, centreY, mid.z}, {halfX * 2.0f, halfHeight * 2.0f, halfZ * 2.0f});
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

ShapeDef SphereCollider::LocalShape() const {
    ShapeDef def;
    def.type = ShapeType::Circle;
    def.center = {center().x, 0.0f, center().z};
    def.radius = radius_;
    def.yMin = center().y - radius_;
    def.yMax = center().y + radius_;
    return def;
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Refresh();
}

ShapeDef CapsuleCollider::LocalShape() const {
    ShapeDef def;
    def.type = ShapeType::Circle;
    def.center = {center().x, 0.0f, center().z};
    def.radius = radius_;
    // A capsule is never shorter than its two end caps.
    const float half = std::max(height_, radius_ * 2.0f) * 0.5f;
    // With height 0.5 and radius 0.5 the half is 0.5, not 0.25, so a centre at y 1 spans 0.5 to
    // 1.5.
    def.yMin = center().y - half;
    def.yMax = center().y + half;
    return def;
}

void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    Refresh();
}

ShapeDef BoxCollider::LocalShape() const {
    ShapeDef def;
    def.type = ShapeType::Box;
    def.center = {center().x, 0.0f, center().z};
    // Height is left out here and carried by yMin and yMax.
    def.size = {size_.x, 0.0f, size_.z};
    def.yMin = center().y - size_.y * 0.5f;
    def.yMax = center().y + size_.y * 0.5f;
    return def;
}

}  // namespace engine
