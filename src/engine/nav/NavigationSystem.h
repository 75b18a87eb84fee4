#pragma once
// The world's navigation service: the crowd of agents walking on the navigation mesh of the
// map that is loaded, and the per-frame step that moves them (after Update, before
// LateUpdate). The mesh belongs to the map's NavMeshSurface, which lends it while enabled;
// with no surface there is no crowd and the step costs nothing.

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem : public WorldSystem {
  public:
    NavigationSystem() : WorldSystem(SystemOrder::Navigation) {}
    static NavigationSystem& Get();

    // The mesh of the surface walked on, and the crowd on it; none while no surface is
    // enabled.
    const NavMesh* mesh() const;
    NavCrowd* crowd() const { return crowd_.get(); }

    void AfterUpdate(float deltaTime) override;

    // Agents that were walking are put on the new surface where they stand.
    void AddSurface(NavMeshSurface* surface);
    void RemoveSurface(NavMeshSurface* surface);
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);

  private:
    // The crowd, remade on the surface enabled last (or gone with the last surface).
    void Rebuild();

    std::vector<NavMeshSurface*> surfaces_;  // in the order they were enabled
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace engine
