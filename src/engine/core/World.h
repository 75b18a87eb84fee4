#pragma once
// The engine's runtime: every scene object, the scenes, the frame loop and the systems that
// plug into it (physics, navigation, rendering, input). One World is current at a time; the
// static helpers (GameObject::Create, Instantiate, Destroy, SceneManager, ...) act on it.
//
// One frame, in this order: input; Start of new components; as many fixed steps as the game
// time allows (each: FixedUpdate, physics step with its contact callbacks, routines waiting
// for the fixed step); Start of components added meanwhile; Update; routines waiting for the
// next frame, for seconds or for a condition; navigation agents; LateUpdate; render; routines
// waiting for the end of the frame; deferred destruction; scene operations.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// An engine service that takes part in the frame: the backends and physics/navigation.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void Input() {}
    virtual void PhysicsStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    virtual void AfterUpdate(float deltaTime) { (void)deltaTime; }
    virtual void Render() {}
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

    // --- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders_.contains(name); }
    AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    Scene* GetActiveScene() const { return activeScene_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    // Loaded scenes in the order they were loaded (the kept-objects scene is not one of them).
    std::vector<Scene*> loadedScenes() const;
    bool sceneOperationsPending() const { return !sceneOps_.empty(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct SceneOp {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        AsyncOperationPtr operation;
        int stage = 0;
    };
    struct DelayedDestroy {
        double deadline;
        Ref<Object> target;
        bool isComponent;
    };

    // Lifecycle.
    void Awaken(Component* component);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);
    void OnComponentEnabledChanged(Component* component);
    void OnAttached(Component* component);
    void PropagateActive(GameObject* object);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void Retire(Component* component);
    void RunStarts();
    void RunDestruction();
    void RunSceneOperations();
    void Compact();
    void SetRoot(GameObject* object, Scene* scene);
    void RemoveRoot(GameObject* object);
    void UnloadNow(Scene* scene);
    void LoadNow(const std::string& name);
    Scene* EnsureActiveScene();
    void StopRoutinesBelow(GameObject* object);
    static void Call(Component* component, const char* callback, void (Component::*method)());

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // every scene ever loaded, in load order
    std::unique_ptr<Scene> keptScene_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::map<std::string, SceneBuilder> builders_;
    std::deque<SceneOp> sceneOps_;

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
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> services_;
    double fixedAccumulator_ = 0.0;
    double fixedClock_ = 0.0;
    bool quitRequested_ = false;
};

template <class T>
T* World::FindService() const {
    for (const auto& [type, service] : services_) {
        if (type == std::type_index(typeid(T))) {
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
    services_.emplace_back(std::type_index(typeid(T)), std::move(service));
    return ref;
}

// The helpers game code uses, acting on the current world.
GameObject* Instantiate(const Template& source, Vector3 position = {}, Quaternion rotation = {},
                        Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* object);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    World::Current()->ForEachObject(
        [&out, includeInactive](GameObject& object) {
            for (const auto& component : object.components()) {
                auto* typed = dynamic_cast<T*>(component.get());
                if (typed != nullptr && (includeInactive || typed->isActiveAndEnabled())) {
                    out.push_back(typed);
                }
            }
        },
        includeInactive);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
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
