#include "engine/nav/NavigationSystem.h"

#include <algorithm>

#include "engine/nav/NavMeshAgent.h"

namespace engine {

NavigationSystem& NavigationSystem::Get() {
    return World::Current()->Service<NavigationSystem>();
}

void NavigationSystem::SetNavMesh(NavMesh mesh, int capacity) {
    if (crowd_) {
        for (NavMeshAgent* agent : agents_) {
            agent->Leave(*crowd_);
        }
    }
    crowd_.reset();
    mesh_.emplace(std::move(mesh));
    crowd_ = std::make_unique<NavCrowd>(*mesh_, capacity, MAX_AGENT_RADIUS);
    for (NavMeshAgent* agent : agents_) {
        agent->Join(*crowd_);
    }
}

void NavigationSystem::ClearNavMesh() {
    if (crowd_) {
        for (NavMeshAgent* agent : agents_) {
            agent->Leave(*crowd_);
        }
    }
    crowd_.reset();
    mesh_.reset();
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
