/*
 * Holds the body's settings in the component and forwards each change to the physics world while a
 * body handle exists, so settings survive having no body. Velocity is kept only in the world:
 * without a body it reads as zero, and setting it does nothing. Enabling and disabling register
 * the component with PhysicsSystem and remove it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
PhysicsWorld& Bodies() {
    return PhysicsSystem::Get().world();
}
}  // namespace

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    if (body_) {
        Bodies().SetMass(body_, mass);
    }
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    if (body_) {
        Bodies().SetDrag(body_, drag);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (body_) {
        Bodies().SetType(body_, Type());
    }
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) {
        Bodies().SetFreezeRotation(body_, freeze);
    }
}

Vector3 Rigidbody::velocity() const {
    return body_ ? Bodies().Velocity(body_) : Vector3::zero();
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (body_) {
        Bodies().SetVelocity(body_, velocity);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_ || isKinematic_) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            // Scaling by the step turns a force into an impulse: force 10 over a 0.02 s step gives
            // 0.2, which changes a mass of 2 by 0.1.
            Bodies().AddImpulse(body_, force * Time::fixedDeltaTime());
            break;
        case ForceMode::Impulse:
            Bodies().AddImpulse(body_, force);
            break;
        case ForceMode::VelocityChange:
            // Added to the velocity directly, so the mass never enters.
            Bodies().SetVelocity(body_, Bodies().Velocity(body_) + force);
            break;
    }
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
    PhysicsSystem::Get().RemoveBody(this);
}

}  // namespace engine
