#pragma once
// A scene object: a name, a tag, a layer, an active flag, a place in the hierarchy (its
// Transform) and the components that give it behaviour. Objects belong to the engine's world:
// create them with GameObject::Create or Instantiate, remove them with Destroy, and keep
// them across frames as Ref<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeKey.h"

namespace engine {

class Collider;
class Component;
class Scene;
struct Collision;
template <class T, class C>
T* ComponentAs(C* component);

class GameObject : public Object {
  public:
    // An empty, active object in the active scene, or under `parent` (in the parent's scene).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const {
        return transform_.parent() != nullptr ? transform_.parent()->gameObject() : nullptr;
    }
    Scene* scene() const { return scene_; }
    // The path of names from the root, "Canvas/Panel/Button", as scripts and the trace name it.
    std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Asks for the component's removal at the end of the frame, like Destroy.
    void RemoveComponent(Component* component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class SceneLoader;
    friend class Transform;
    friend class Component;

    Component* Attach(std::shared_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    size_t worldIndex_ = 0;
    Transform transform_{this};
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

namespace detail {
// Whether T (or a base between it and Component) overrides a per-step callback; the engine
// only calls the ones that do.
template <class T>
constexpr bool OVERRIDES_FIXED_UPDATE =
    !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
constexpr bool OVERRIDES_UPDATE = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
constexpr bool OVERRIDES_LATE_UPDATE =
    !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
// And whether it hears of touches at all: a fighter's contacts are told to each of its many
// components.
template <class T>
constexpr bool OVERRIDES_CONTACTS =
    !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)> ||
    !std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)> ||
    !std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)> ||
    !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)> ||
    !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider*)> ||
    !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>;
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    component->madeAs_ = KeyOf<T>();
    component->hasFixedUpdate_ = detail::OVERRIDES_FIXED_UPDATE<T>;
    component->hasUpdate_ = detail::OVERRIDES_UPDATE<T>;
    component->hasLateUpdate_ = detail::OVERRIDES_LATE_UPDATE<T>;
    component->hearsContacts_ = detail::OVERRIDES_CONTACTS<T>;
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* typed = ComponentAs<T>(component.get()); typed != nullptr) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& component : components_) {
        if (auto* typed = ComponentAs<T>(component.get()); typed != nullptr) {
            out.push_back(typed);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object != nullptr; object = object->parent()) {
        if (!object->activeInHierarchy_ && object != this) {
            continue;
        }
        if (T* found = object->GetComponent<T>(); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return;
    }
    for (const auto& component : components_) {
        if (auto* typed = ComponentAs<T>(component.get()); typed != nullptr) {
            out.push_back(typed);
        }
    }
    for (const Transform* child : transform_.children()) {
        child->gameObject()->CollectInChildren(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Searched in place: asked every frame by some components, so it must not allocate.
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* own = GetComponent<T>(); own != nullptr) {
        return own;
    }
    for (const Transform* child : transform_.children()) {
        if (T* found = child->gameObject()->template GetComponentInChildren<T>(includeInactive);
            found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

}  // namespace engine
