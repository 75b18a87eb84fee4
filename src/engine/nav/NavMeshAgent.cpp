#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Remainder.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// A script move smaller than this is our own write-back, not a teleport.
constexpr float CATCH_UP_DISTANCE = 0.01f;
constexpr float RAD_TO_DEG = 180.0f / 3.14159265358979f;

NavCrowd* Crowd() {
    return NavigationSystem::Get().crowd();
}

}  // namespace

void NavMeshAgent::SetSpeed(float speed) {
    params_.speed = speed;
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && crowd->IsValid(id_)) {
        crowd->SetParams(id_, params_);
    }
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    params_.acceleration = acceleration;
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && crowd->IsValid(id_)) {
        crowd->SetParams(id_, params_);
    }
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    params_.stoppingDistance = distance;
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && crowd->IsValid(id_)) {
        crowd->SetParams(id_, params_);
    }
}

void NavMeshAgent::SetRadius(float radius) {
    params_.radius = radius;
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && crowd->IsValid(id_)) {
        crowd->SetParams(id_, params_);
    }
}

bool NavMeshAgent::SetDestination(Vector3 destination) {
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr || !crowd->IsValid(id_) || !crowd->IsOnNavMesh(id_)) {
        return false;
    }
    return crowd->SetDestination(id_, destination);
}

bool NavMeshAgent::isStopped() const {
    const NavCrowd* crowd = Crowd();
    return crowd != nullptr && crowd->IsValid(id_) && crowd->IsStopped(id_);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && crowd->IsValid(id_)) {
        crowd->SetStopped(id_, stopped);
    }
}

bool NavMeshAgent::isOnNavMesh() const {
    const NavCrowd* crowd = Crowd();
    return isActiveAndEnabled() && crowd != nullptr && crowd->IsValid(id_) &&
           crowd->IsOnNavMesh(id_);
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavCrowd* crowd = Crowd();
    if (!isActiveAndEnabled() || crowd == nullptr || !crowd->IsValid(id_)) {
        // A switched-off agent has nowhere to be put: characters ask every frame of a slide.
        return false;
    }
    if (!crowd->Warp(id_, position)) {
        Log::Warning("'{}' cannot warp to ({}, {}, {}): no navigation mesh there",
                     gameObject()->name(), position.x, position.y, position.z);
        return false;
    }
    const Vector3 placed = crowd->Position(id_);
    transform().SetPosition(placed);
    placed_ = placed;
    velocity_ = Vector3::zero();
    return true;
}

void NavMeshAgent::OnEnable() {
    if (auto* body = GetComponent<Rigidbody>(); body != nullptr) {
        body->SetFollowVelocity(&velocity_);
    }
    NavigationSystem::Get().Add(this);
}

void NavMeshAgent::OnDisable() {
    NavigationSystem::Get().Remove(this);
    velocity_ = Vector3::zero();
    if (auto* body = GetComponent<Rigidbody>(); body != nullptr) {
        body->SetFollowVelocity(nullptr);
    }
}

void NavMeshAgent::Join(NavCrowd& crowd) {
    id_ = crowd.AddAgent(transform().position(), params_);
    if (crowd.IsOnNavMesh(id_)) {
        placed_ = crowd.Position(id_);
        transform().SetPosition(placed_);
    } else {
        placed_ = transform().position();
    }
}

void NavMeshAgent::Leave(NavCrowd& crowd) {
    crowd.RemoveAgent(id_);
    id_ = {};
}

void NavMeshAgent::CatchUp(NavCrowd& crowd) {
    const Vector3 now = transform().position();
    const Vector3 moved = now - placed_;
    if (moved.x * moved.x + moved.z * moved.z > CATCH_UP_DISTANCE * CATCH_UP_DISTANCE &&
        crowd.Warp(id_, now)) {
        placed_ = crowd.Position(id_);
    }
}

void NavMeshAgent::Follow(const NavCrowd& crowd, float deltaTime) {
    if (!crowd.IsOnNavMesh(id_)) {
        velocity_ = Vector3::zero();
        return;
    }
    const Vector3 position = crowd.Position(id_);
    velocity_ = crowd.Velocity(id_);
    transform().SetPosition(position);
    placed_ = position;
    if (velocity_.x * velocity_.x + velocity_.z * velocity_.z <= 1e-6f) {
        return;
    }
    const Quaternion rotation = transform().rotation();
    // Between the crowd's plans a walker keeps its velocity, and once it faces that way there
    // is nothing to work out until the velocity or someone else turns it.
    if (facing_ && velocity_ == wantedFor_ && rotation == turnedRotation_) {
        return;
    }
    // Agents stand upright and turn about y only, by at most their turning speed. The heading
    // the agent gave the object last frame, and the one its velocity asks for, are known
    // unless someone else turned the object or the velocity changed since.
    if (rotation != turnedRotation_) {
        const Vector3 forward = rotation * Vector3::forward();
        heading_ = std::atan2(forward.x, forward.z) * RAD_TO_DEG;
    }
    if (velocity_ != wantedFor_) {
        wantedFor_ = velocity_;
        wanted_ = std::atan2(velocity_.x, velocity_.z) * RAD_TO_DEG;
    }
    const float most = angularSpeed_ * deltaTime;
    const float needed = Remainder(wanted_ - heading_, 360.0f);
    const float turn = std::clamp(needed, -most, most);
    heading_ = Remainder(heading_ + turn, 360.0f);
    const float half = heading_ * 0.5f / RAD_TO_DEG;
    transform().SetRotation({0.0f, std::sin(half), 0.0f, std::cos(half)});
    turnedRotation_ = transform().rotation();
    facing_ = turn == needed;
}

}  // namespace engine
