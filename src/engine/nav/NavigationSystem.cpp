/*
 * Keeps one crowd on the surface enabled last and carries the registered agents over whenever that
 * surface changes. Agents may register before there is a surface: they wait in the list until
 * Rebuild makes a crowd and joins them to it. Each frame every agent catches up with the crowd
 * before it steps, and follows it afterwards.
 */
#include "engine/nav/NavigationSystem.h"

#include <algorithm>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

NavigationSystem& NavigationSystem::Get() {
    return World::Current()->Service<NavigationSystem>();
}

const NavMesh* NavigationSystem::mesh() const {
    return surfaces_.empty() ? nullptr : &surfaces_.back()->mesh();
}

void NavigationSystem::AddSurface(NavMeshSurface* surface) {
    surfaces_.push_back(surface);
    Rebuild();
}

void NavigationSystem::RemoveSurface(NavMeshSurface* surface) {
    // Read before the erase changes what is last: with A then B enabled, removing A leaves the
    // crowd on B alone, while removing B remakes it on A.
    const bool walked = !surfaces_.empty() && surfaces_.back() == surface;
    std::erase(surfaces_, surface);
    if (walked) {
        Rebuild();
    }
}

void NavigationSystem::Rebuild() {
    // Agents leave while the old crowd still exists, since the reset below destroys it.
    if (crowd_) {
        for (NavMeshAgent* agent : agents_) {
            agent->Leave(*crowd_);
        }
    }
    crowd_.reset();
    if (surfaces_.empty()) {
        return;
    }
    const NavMeshSurface& surface = *surfaces_.back();
    crowd_ = std::make_unique<NavCrowd>(surface.mesh(), surface.crowdCapacity(),
                                        NavMeshSurface::MAX_AGENT_RADIUS, surface.planningStep());
    for (NavMeshAgent* agent : agents_) {
        agent->Join(*crowd_);
    }
}

void NavigationSystem::Add(NavMeshAgent* agent) {
    agents_.push_back(agent);
    if (crowd_) {
        agent->Join(*crowd_);
    }
}

void NavigationSystem::Remove(NavMeshAgent* agent) {
    std::erase(agents_, agent);
    if (crowd_) {
        agent->Leave(*crowd_);
    }
}

void NavigationSystem::AfterUpdate(float deltaTime) {
    if (!crowd_ || deltaTime <= 0.0f) {
        return;
    }
    for (NavMeshAgent* agent : agents_) {
        agent->CatchUp(*crowd_);
    }
    crowd_->Update(deltaTime);
    for (NavMeshAgent* agent : agents_) {
        agent->Follow(*crowd_, deltaTime);
    }
}

}  // namespace engine
