#pragma once
// The world's navigation service: the navigation mesh of the map that is loaded, the crowd
// of agents walking on it, and the per-frame step that moves them (after Update, before
// LateUpdate). A map scene hands its mesh over when it loads.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;

class NavigationSystem : public WorldSystem {
  public:
    // Room for this many agents at once (unless asked otherwise), of a radius up to
    // MAX_AGENT_RADIUS.
    static constexpr int CROWD_CAPACITY = 256;
    static constexpr float MAX_AGENT_RADIUS = 1.0f;

    static NavigationSystem& Get();

    // Replaces the mesh (and the crowd on it); agents that were walking are put on the new one
    // where they stand.
    void SetNavMesh(NavMesh mesh, int capacity = CROWD_CAPACITY);
    void ClearNavMesh();
    const NavMesh* mesh() const { return mesh_ ? &*mesh_ : nullptr; }
    NavCrowd* crowd() const { return crowd_.get(); }

    void AfterUpdate(float deltaTime) override;

    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);

  private:
    std::optional<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace engine
