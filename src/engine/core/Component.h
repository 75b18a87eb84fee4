#pragma once
// A piece of behaviour attached to a scene object. The engine calls, in this order:
//   Awake      once, when the object is first active after the component was added
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first FixedUpdate or Update while enabled
//   FixedUpdate, Update, LateUpdate   every physics step / frame while enabled
//   OnDisable  each time it stops being enabled on an active object (and before destruction)
//   OnDestroy  once, when it or its object is destroyed (only if Awake ran)
// plus OnApplicationPause and the contact callbacks. The per-step callbacks are public so the
// engine can tell which ones a component overrides and skip the rest; an exception escaping
// any callback is logged and ends only that call.

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeKey.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    // The type it was made as (AddComponent is the only way to make one).
    TypeKey madeAs() const { return madeAs_; }
    // Whether its type has any of the contact callbacks of its own: those of the others do
    // nothing.
    bool hearsContacts() const { return hearsContacts_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Runs `routine` now up to its first wait. Refused (logged, empty handle) while the
    // object is inactive, since an inactive object runs no routines.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t runningRoutineCount() const { return routines_.size(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerStay(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }

  protected:
    // For engine-level bases (the global-instance base): runs before Awake. Returning false
    // means the component must not come to life; the base has already asked for its removal.
    virtual bool BeforeAwake() { return true; }
    // Runs after OnDestroy.
    virtual void AfterDestroy() {}

  private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    void AdoptRoutine(const RoutineRef& routine);
    void ReleaseRoutine(RoutineState* routine);

    GameObject* gameObject_ = nullptr;
    TypeKey madeAs_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool refused_ = false;
    // Which per-step callbacks the concrete type overrides, and its slots in the engine's lists.
    bool hasFixedUpdate_ = false;
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    bool hearsContacts_ = false;
    int fixedSlot_ = -1;
    int updateSlot_ = -1;
    int lateSlot_ = -1;
    int startSlot_ = -1;
    std::vector<RoutineRef> routines_;
};

// The component as a T, or nullptr. Looking up the very type a component was made as, or a
// type nothing derives from, needs no walk of the class hierarchy: a fighter's contacts ask
// every step whether what they touch is a fighter, and dynamic_cast's failing walk through
// each of its components was a sixtieth of a crowded frame.
template <class T, class C>
T* ComponentAs(C* component) {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (component->madeAs() == KeyOf<std::remove_const_t<T>>()) {
            return static_cast<T*>(component);
        }
        if constexpr (std::is_final_v<T>) {
            return nullptr;
        }
    }
    return dynamic_cast<T*>(component);
}

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
