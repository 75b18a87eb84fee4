#pragma once
// The walkable surface of a map, as a component of the scene that built it: it owns the
// navigation mesh and, while enabled, lends it to the NavigationSystem, which puts the
// crowd of agents on it. Unloading the scene (or disabling the surface) takes the mesh back,
// and the crowd goes with it; no frame after the last arena leaves moves agents.
//
// When two maps are loaded at once (the next arena comes in before the last one leaves), the
// surface enabled last is the one walked on.

#include <utility>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshSurface : public Component {
  public:
    // Room for this many agents at once, of a radius up to MAX_AGENT_RADIUS: three times the
    // biggest match. DetourCrowd goes through every place of its crowd each frame, taken or
    // not, and 256 places were a tenth of a match's frame.
    static constexpr int CROWD_CAPACITY = 64;
    static constexpr float MAX_AGENT_RADIUS = 1.0f;
    // The crowd plans its walkers' ways this often (NavCrowd), and they move on between plans
    // at every frame. Planning at every frame was two fifths of a 20-character fight's frame,
    // at 30 a second still a third, and 15 a second is a tenth faster than 20
    // (bench/ScenesBench.cpp). A fifteenth of a second is well under a person's reaction, and
    // matches end, kill and get stuck as often as with plans at 20 a second
    // (bench/BalanceMatches.cpp).
    static constexpr float PLANNING_STEP = 1.0f / 15.0f;

    explicit NavMeshSurface(NavMesh mesh, int crowdCapacity = CROWD_CAPACITY,
                            float planningStep = PLANNING_STEP)
        : mesh_(std::move(mesh)), crowdCapacity_(crowdCapacity), planningStep_(planningStep) {}

    const NavMesh& mesh() const { return mesh_; }
    int crowdCapacity() const { return crowdCapacity_; }
    float planningStep() const { return planningStep_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    NavMesh mesh_;
    int crowdCapacity_;
    float planningStep_;
};

}  // namespace engine
