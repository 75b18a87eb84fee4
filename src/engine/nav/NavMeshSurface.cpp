/*
 * Registers the surface with the NavigationSystem by its own address on enabling and withdraws
 * that same address on disabling.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavigationSystem.h"

namespace engine {

void NavMeshSurface::OnEnable() {
    NavigationSystem::Get().AddSurface(this);
}

void NavMeshSurface::OnDisable() {
    NavigationSystem::Get().RemoveSurface(this);
}

}  // namespace engine
