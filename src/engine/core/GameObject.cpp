/*
 * Creating, activating and attaching all go through World::Current(), so a current world must
 * exist before any of them is called.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return World::Current()->CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    World::Current()->PropagateActive(this);
}

std::string GameObject::path() const {
    const GameObject* up = parent();
    return up != nullptr ? up->path() + "/" + name_ : name_;
}

Component* GameObject::Attach(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the list entry are set before the world is told, so OnAttached finds the
    // component already in place on its object.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Current()->OnAttached(raw);
    return raw;
}

void GameObject::RemoveComponent(Component* component) {
    Destroy(component);
}

}  // namespace engine
