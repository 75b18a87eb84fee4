#pragma once
// Walks its object over the navigation mesh toward a destination. While enabled it owns the
// object's position: each frame it moves the object along its path at its speed (changing
// velocity by at most its acceleration) and turns it toward its motion at its turning speed;
// a Rigidbody on the object follows as a body that still pushes and touches others. While
// disabled it is off the mesh and the body moves the object (a knock-back); enabled again it
// sets off from wherever the object is then.

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/nav/NavCrowd.h"

namespace engine {

class NavMeshAgent : public Component {
  public:
    float speed() const { return params_.speed; }
    void SetSpeed(float speed);
    float acceleration() const { return params_.acceleration; }
    void SetAcceleration(float acceleration);
    // Degrees per second.
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float stoppingDistance() const { return params_.stoppingDistance; }
    void SetStoppingDistance(float distance);
    float radius() const { return params_.radius; }
    void SetRadius(float radius);

    // False (and the course unchanged) when the agent is not on the mesh or the destination
    // has no mesh point near it.
    bool SetDestination(Vector3 destination);
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    Vector3 velocity() const { return velocity_; }
    bool isOnNavMesh() const;
    // Puts the agent at the mesh point nearest `position`; a point off the mesh is refused
    // with a warning and the agent stays where it was. A disabled agent ignores it.
    bool Warp(Vector3 position);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationSystem;
    void Join(NavCrowd& crowd);
    void Leave(NavCrowd& crowd);
    // After the crowd moved: the object takes the agent's place and turns toward its motion.
    void Follow(const NavCrowd& crowd, float deltaTime);
    // Before: a script that moved the object meanwhile has moved the agent too.
    void CatchUp(NavCrowd& crowd);

    NavAgentParams params_;
    float angularSpeed_ = 120.0f;
    NavAgentId id_;
    Vector3 velocity_;
    Vector3 placed_;  // where the agent last put the object
    // The heading (degrees) the agent last turned the object to, and the rotation that gave;
    // the heading `velocity` asks for, and the velocity it was worked out for; and whether that
    // turn reached it: while all hold there is nothing to turn.
    float heading_ = 0.0f;
    Quaternion turnedRotation_{0.0f, 0.0f, 0.0f, 0.0f};
    float wanted_ = 0.0f;
    Vector3 wantedFor_;
    bool facing_ = false;
};

}  // namespace engine
