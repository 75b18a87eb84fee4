#pragma once
// The agents that walk a navigation mesh, moved together by DetourCrowd once per frame: each
// follows a path to its destination at its speed, changing its velocity by at most its
// acceleration, steering around the others and keeping apart from them.
//
// Owned by the NavigationSystem for as long as the mesh's NavMeshSurface lends it the mesh;
// NavMeshAgent components add their agent while enabled and remove it while disabled.
//
// A point counts as on the mesh when the mesh lies within twice the crowd's largest agent
// radius of it on the plane and 1.5 times that radius up or down; an agent added there is
// placed on the nearest mesh point. An agent added farther away is off the mesh: it stands
// still and IsOnNavMesh() is false until a Warp puts it back.
//
// Obstacle avoidance samples candidate velocities; its quality sets how many. Low is the
// default: 100 agents wandering a 60 × 60 arena update in 0.25 ms, against 0.20 ms with none
// and 0.38 ms with High (bench/PhysicsNavBench.cpp).
//
// With a planning step, DetourCrowd plans (follows paths, steers round others, changes
// velocities) once per step of that many seconds rather than at every Update; at the Updates
// between, each walker goes on along the mesh at the velocity last planned. A plan may change
// a velocity by as much as the acceleration allows over the time since the last one, so
// agents gather speed and brake as fast as when planned at every Update. A new destination,
// a stop or a new speed is taken up at the next plan.

#include <memory>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMesh.h"

namespace engine {

enum class NavAvoidance { None, Low, Medium, Good, High };

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;         // units per second
    float acceleration = 8.0f;  // units per second per second
    // The agent brakes so as to stop this far from its destination; with 0 it slows down over
    // its last two radii and stops on the destination.
    float stoppingDistance = 0.0f;
    NavAvoidance avoidance = NavAvoidance::Low;
    float separationWeight = 2.0f;  // 0 lets agents crowd each other
};

struct NavAgentId {
    int index = -1;
    unsigned generation = 0;  // 0 for no agent
    explicit operator bool() const { return generation != 0; }
    bool operator==(const NavAgentId&) const = default;
};

class NavCrowd {
  public:
    // Room for `capacity` agents of a radius up to maxAgentRadius, planned once per
    // `planningStep` seconds (0: at every Update); throws std::runtime_error when DetourCrowd
    // cannot be set up.
    NavCrowd(const NavMesh& mesh, int capacity, float maxAgentRadius = 0.5f,
             float planningStep = 0.0f);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Throws std::runtime_error when the crowd is full and std::invalid_argument for a radius
    // beyond the crowd's largest.
    NavAgentId AddAgent(Vector3 position, const NavAgentParams& params);
    void RemoveAgent(NavAgentId agent);  // a stale handle is ignored
    bool IsValid(NavAgentId agent) const;

    const NavAgentParams& Params(NavAgentId agent) const;
    void SetParams(NavAgentId agent, const NavAgentParams& params);

    // Heads for the mesh point nearest `destination`; false, leaving the agent's course as it
    // was, when the destination is off the mesh. Asking again for the point the agent already
    // heads for (within 1 cm) changes nothing. While stopped, the destination is kept for
    // the resumption.
    bool SetDestination(NavAgentId agent, Vector3 destination);
    // A stopped agent brakes at its acceleration and stands; resuming sets off again for the
    // destination it had.
    void SetStopped(NavAgentId agent, bool stopped);
    bool IsStopped(NavAgentId agent) const;
    // Moves the agent at once to the mesh point nearest `position`, at rest, keeping its
    // destination (it sets off at the next plan); false, leaving the agent where it was, when
    // the point is off the mesh.
    bool Warp(NavAgentId agent, Vector3 position);

    void Update(float dt);

    Vector3 Position(NavAgentId agent) const;
    Vector3 Velocity(NavAgentId agent) const;
    bool IsOnNavMesh(NavAgentId agent) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
