#pragma once
// A shape that takes part in physics, on the floor plane with a height range. A collider
// belongs to the nearest enabled Rigidbody up its object's hierarchy (several colliders make
// one compound body); without one it is static, and a script that moves its object moves it
// too. A trigger reports overlaps (OnTrigger...) instead of colliding.

#include <cstdint>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from its object, in the object's own space.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);

    // The body this collider is part of, or none when it is static.
    Rigidbody* attachedRigidbody() const;
    // The collider's box in the world as it is placed now.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape in the object's own space: `center` applied, scale not yet.
    virtual ShapeDef LocalShape() const = 0;
    // Rebuilds the shape after a property changed.
    void Refresh();

  private:
    friend class PhysicsSystem;
    bool isTrigger_ = false;
    Vector3 center_;
    ShapeId shape_;
    BodyId ownBody_;  // the static body of a collider without a Rigidbody
    Rigidbody* body_ = nullptr;
    // The world pose the static body was last found at or moved to: until the transform
    // leaves it, the body stands where the transform is.
    bool poseSynced_ = false;
    Vector3 syncedPosition_;
    Quaternion syncedRotation_;
};

// A disc on the floor plane; its height range is the sphere's.
class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    ShapeDef LocalShape() const override;

  private:
    float radius_ = 0.5f;
};

// An upright capsule: a disc of `radius` on the floor plane, `height` tall around its centre.
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);

  protected:
    ShapeDef LocalShape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// A box turned with its object about the vertical axis.
class BoxCollider : public Collider {
  public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);

  protected:
    ShapeDef LocalShape() const override;

  private:
    Vector3 size_ = Vector3::one();
};

}  // namespace engine
