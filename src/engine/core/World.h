#pragma once
// The engine's runtime: every scene object, the scenes, the frame loop and the systems that
// plug into it (physics, navigation, rendering, input). One World is current at a time; the
// static helpers (GameObject::Create, Instantiate, Destroy, SceneManager, ...) act on it.
//
// One frame runs these phases, in this order (see World::Frame):
//   Input        systems' Input (scripted fingers, then the UI's pointer events); Start of
//                new components
//   FixedSteps   as many fixed steps as the game time allows, each: FixedUpdate, systems'
//                PhysicsStep (contacts and their callbacks), routines waiting for the step
//   Update       Start of components added meanwhile; Update; routines waiting for the next
//                frame, for seconds or for a condition
//   AfterUpdate  systems' AfterUpdate (tweens, then navigation agents); LateUpdate
//   Render       systems' Render; routines waiting for the end of the frame
//   Cleanup      deferred destruction; scene operations
// Within a phase, systems run by their SystemOrder, then in the order they were added.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"

namespace engine {

// Where a system stands among the others in every phase it takes part in.
enum class SystemOrder : int {
    Input = 0,        // what feeds the frame's input, before anything reads it
    Interface = 10,   // the UI's pointer and keyboard events
    Physics = 20,     // the physics step and its contact callbacks
    Animation = 30,   // tweens, after Update moved things
    Navigation = 40,  // agents, after the tweens and Update set their destinations
    Service = 50,     // world-owned state of the platform services
    Render = 90,      // drawing the finished frame
};

// An engine service that takes part in the frame: the backends and physics/navigation.
class WorldSystem {
  public:
    explicit WorldSystem(SystemOrder order = SystemOrder::Service) : order_(order) {}
    virtual ~WorldSystem() = default;
    virtual void Input() {}
    virtual void PhysicsStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    virtual void AfterUpdate(float deltaTime) { (void)deltaTime; }
    virtual void Render() {}
    SystemOrder order() const { return order_; }

  private:
    SystemOrder order_;
};

// Builds an object (its components and children) when instantiated.
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // Runs one frame that lasted `unscaledDelta` seconds of real time, at real time `realNow`.
    void Frame(float unscaledDelta, double realNow);
    // Tells every active component that the application went to the background or came back.
    void ApplicationPause(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Joins the frame at the system's order; leaves it on RemoveSystem.
    void AddSystem(WorldSystem* system);
    void RemoveSystem(WorldSystem* system);
    // The world's own instance of an engine service (physics, navigation, ...), made on first
    // use and taking part in every frame from then on. Services outlive every object of the
    // world, so components may still reach them from OnDisable and OnDestroy.
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;

    // --- objects
    GameObject* CreateObject(std::string name, GameObject* parent);
    GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                            Transform* parent);
    void Destroy(GameObject* object, float delay);
    void Destroy(Component* component, float delay);
    void DontDestroyOnLoad(GameObject* object);
    // Every object of the loaded scenes (then the kept ones), roots in order, depth first.
    void ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const;
    size_t objectCount() const { return objects_.size(); }
    // Objects made since the world began, destroyed ones included, and objects (with what
    // is below them) destroyed.
    std::uint64_t objectsMade() const { return objectsMade_; }
    std::uint64_t objectsDestroyed() const { return objectsDestroyed_; }

    // The enabled components on active objects that are T or derive from it, in scene order,
    // without scanning or allocating. The list changes as components are enabled and
    // disabled: copy it (FindObjectsOfType) to enable or disable things while going through.
    template <class T>
    ComponentList<T> Components() {
        return ComponentList<T>(registry_.Of(
            KeyOf<T>(), [](const Component* c) { return ComponentAs<const T>(c) != nullptr; }));
    }

    // --- scenes
    SceneLoader& scenes() { return scenes_; }
    const SceneLoader& scenes() const { return scenes_; }
    void RegisterScene(const std::string& name, SceneBuilder builder) {
        scenes_.Register(name, std::move(builder));
    }
    bool HasScene(const std::string& name) const { return scenes_.Has(name); }
    AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
        return scenes_.LoadAsync(name, mode);
    }
    AsyncOperationPtr UnloadSceneAsync(const std::string& name) {
        return scenes_.UnloadAsync(name);
    }
    Scene* GetActiveScene() const { return scenes_.active(); }
    bool SetActiveScene(Scene* scene) { return scenes_.SetActive(scene); }
    Scene* GetSceneByName(const std::string& name) const { return scenes_.ByName(name); }
    std::vector<Scene*> loadedScenes() const { return scenes_.Loaded(); }
    bool sceneOperationsPending() const { return scenes_.pending(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;
    friend class ComponentRegistry;

    // Every active object in the order of ForEachObject, visited in place: for a visit that
    // creates and destroys nothing, so no list is made (a type first asked for in play).
    template <class Visit>
    void VisitActiveObjects(const Visit& visit) const;
    template <class Visit>
    static void VisitActiveBelow(GameObject& object, const Visit& visit);

    struct DelayedDestroy {
        double deadline;
        Ref<Object> target;
        bool isComponent;
    };

    // The phases of a frame, in order.
    void InputPhase();
    void FixedStepsPhase(float scaledDelta);
    void UpdatePhase();
    void AfterUpdatePhase();
    void RenderPhase();
    void CleanupPhase();
    void CallEach(std::vector<Component*>& list, const char* callback, void (Component::*method)());
    template <class Visit>
    void ForEachSystem(const Visit& visit);

    // Lifecycle.
    void Awaken(Component* component);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);
    void OnComponentEnabledChanged(Component* component);
    void OnAttached(Component* component);
    void PropagateActive(GameObject* object);
    static void SnapshotComponents(const GameObject& object, std::vector<Component*>& out);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void Retire(Component* component);
    void RunStarts();
    void RunDestruction();
    void Compact();
    void StopRoutinesBelow(GameObject* object);
    static void Call(Component* component, const char* callback, void (Component::*method)());

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::uint64_t objectsMade_ = 0;
    std::uint64_t objectsDestroyed_ = 0;
    SceneLoader scenes_{*this};
    ComponentRegistry registry_{*this};

    std::vector<Component*> fixedList_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateList_;
    std::vector<Component*> startList_;
    bool listsDirty_ = false;
    int constructing_ = 0;
    std::vector<Component*> constructed_;

    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<DelayedDestroy> delayed_;

    std::vector<WorldSystem*> systems_;
    std::vector<WorldSystem*> systemsScratch_;
    // PropagateActive's lists, one set per nesting depth, kept between calls.
    struct PropagateScratch {
        std::vector<Ref<GameObject>> turnedOn;
        std::vector<Ref<GameObject>> turnedOff;
        std::vector<Component*> components;
    };
    std::vector<std::unique_ptr<PropagateScratch>> propagateScratch_;
    size_t propagateDepth_ = 0;
    std::vector<std::pair<TypeKey, std::unique_ptr<WorldSystem>>> services_;
    double fixedAccumulator_ = 0.0;
    double fixedClock_ = 0.0;
    bool quitRequested_ = false;
};

template <class Visit>
void World::VisitActiveBelow(GameObject& object, const Visit& visit) {
    visit(object);
    for (Transform* child : object.transform().children()) {
        if (child->gameObject()->activeInHierarchy()) {
            VisitActiveBelow(*child->gameObject(), visit);
        }
    }
}

template <class Visit>
void World::VisitActiveObjects(const Visit& visit) const {
    scenes_.ForEachLive([&visit](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (root->activeInHierarchy()) {
                VisitActiveBelow(*root, visit);
            }
        }
    });
}

template <class T>
T* World::FindService() const {
    for (const auto& [type, service] : services_) {
        if (type == KeyOf<T>()) {
            return static_cast<T*>(service.get());
        }
    }
    return nullptr;
}

template <class T>
T& World::Service() {
    if (T* existing = FindService<T>(); existing != nullptr) {
        return *existing;
    }
    auto service = std::make_unique<T>();
    T& ref = *service;
    AddSystem(service.get());
    services_.emplace_back(KeyOf<T>(), std::move(service));
    return ref;
}

// The helpers game code uses, acting on the current world.
GameObject* Instantiate(const Template& source, Vector3 position = {}, Quaternion rotation = {},
                        Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* object);

// The objects' components of type T in scene order; with `includeInactive`, also those that
// are disabled or on inactive objects (a walk over the whole world).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    World* world = World::Current();
    if (!includeInactive) {
        const ComponentList<T> live = world->Components<T>();
        return std::vector<T*>(live.begin(), live.end());
    }
    std::vector<T*> out;
    world->ForEachObject(
        [&out](GameObject& object) {
            for (const auto& component : object.components()) {
                if (auto* typed = ComponentAs<T>(component.get()); typed != nullptr) {
                    out.push_back(typed);
                }
            }
        },
        true);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    if (!includeInactive) {
        return World::Current()->Components<T>().front();
    }
    auto all = FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}

class SceneManager {
  public:
    static void RegisterScene(const std::string& name, SceneBuilder builder) {
        World::Current()->RegisterScene(name, std::move(builder));
    }
    static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
        return World::Current()->LoadSceneAsync(name, mode);
    }
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name) {
        return World::Current()->UnloadSceneAsync(name);
    }
    static Scene* GetActiveScene() { return World::Current()->GetActiveScene(); }
    static bool SetActiveScene(Scene* scene) { return World::Current()->SetActiveScene(scene); }
    static Scene* GetSceneByName(const std::string& name) {
        return World::Current()->GetSceneByName(name);
    }
    static int sceneCount() { return static_cast<int>(World::Current()->loadedScenes().size()); }
};

}  // namespace engine
