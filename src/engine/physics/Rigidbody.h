#pragma once
// A physics body on the floor plane. Mass and drag (linear damping) work as in any engine;
// rotation is locked to the vertical axis (and by default not turned by physics at all). A
// kinematic body is moved only by its object's transform. While a navigation agent drives the
// object, the body follows the transform at the agent's velocity, still pushing and touching
// others, and physics does not move the object back.

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange };

class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    // Force: over one physics step; Impulse: at once, divided by the mass; VelocityChange: at
    // once, whatever the mass. Only the floor-plane part acts.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    // Set by the navigation agent while it drives the object.
    void SetFollowVelocity(const Vector3* velocity) { follow_ = velocity; }
    bool following() const { return follow_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    BodyType Type() const { return isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic; }

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    bool isKinematic_ = false;
    bool freezeRotation_ = true;
    BodyId body_;
    const Vector3* follow_ = nullptr;
    // The object's heading, worked out again only when its rotation changes: a walker's body
    // is synced every step and turns far less often.
    Quaternion headingOf_;
    float heading_ = 0.0f;
};

}  // namespace engine
