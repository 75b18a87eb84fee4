/*
 * Stores a pose relative to the parent and works out world values by recursing up the parent
 * chain, with no cache to invalidate. World setters convert back into the parent's space before
 * storing. SetParent is where the hierarchy meets the rest of the engine: it keeps the scene's
 * root list, the scene of the subtree, the registry and the active state in step with the new
 * parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (5, 0, 0), the local
    // point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
    const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse, so the outermost ancestor's pose comes off first.
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    // An axis scaled to zero has lost its coordinate; it yields 0 instead of an infinity or NaN.
    auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
            safeDivide(unrotated.z, localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(position) : position;
}

Quaternion Transform::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    const Quaternion r = rotation.normalized();
    localRotation_ = parent_ != nullptr ? (parent_->rotation().Inverse() * r).normalized() : r;
}

Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 direction = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse a parent that is the object itself. A null ancestor gives false.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return t;
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject_->name() == head) {
            if (slash == std::string_view::npos) {
                return child;
            }
            // Siblings may share a name: when the rest of the path is not below this one, the next
            // match is tried.
            if (Transform* found = child->Find(path.substr(slash + 1)); found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Log::Error("Cannot put '{}' under its own descendant '{}'", gameObject_->name(),
                   parent->gameObject_->name());
        return;
    }
    // The world pose depends on the old parent, so it must be read before detaching.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasRoot = parent_ == nullptr;
    DetachFromParent();
    World* world = World::Current();
    if (wasRoot && parent != nullptr) {
        SceneLoader::RemoveRoot(gameObject_);
    }
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
        // The whole subtree now belongs to the new parent's scene.
        Scene* scene = parent->gameObject_->scene_;
        auto adopt = [scene](Transform* t, const auto& self) -> void {
            t->gameObject_->scene_ = scene;
            for (Transform* child : t->children_) {
                self(child, self);
            }
        };
        adopt(this, adopt);
    } else {
        SceneLoader::AddRoot(gameObject_, gameObject_->scene_);
    }
    world->registry_.HierarchyChanged();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 gives local 3. Under a zero parent scale no
        // local value can restore it, so the world value is kept.
        auto ratio = [](float v, float s) { return s != 0.0f ? v / s : v; };
        localScale_ = {ratio(worldScale.x, parentScale.x), ratio(worldScale.y, parentScale.y),
                       ratio(worldScale.z, parentScale.z)};
    }
    // Comes last, so that callbacks set off by a parent with another active state see the final
    // pose and links.
    world->PropagateActive(gameObject_);
}

}  // namespace engine
