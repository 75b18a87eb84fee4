#pragma once
// The world's scenes: the named builders, the scenes loaded (in load order), the one that is
// active, the scene of kept objects, and the queue of asynchronous loads and unloads that the
// frame's last phase carries out. Owned by the World; game code reaches it through
// SceneManager.
//
// A load is read in the frame it is asked for and then waits at progress 0.9 until its
// activation is allowed; activation builds the scene at the end of a later frame. Operations
// complete in the order they were asked for, so a held load holds the ones behind it too.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class World;

class SceneLoader {
  public:
    explicit SceneLoader(World& world);
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void Register(const std::string& name, SceneBuilder builder);
    bool Has(const std::string& name) const { return builders_.contains(name); }
    // Every registered name, in alphabetical order.
    std::vector<std::string> Names() const;

    AsyncOperationPtr LoadAsync(const std::string& name, LoadSceneMode mode);
    AsyncOperationPtr UnloadAsync(const std::string& name);
    bool pending() const { return !operations_.empty(); }
    // The frame's last phase: carries out what the queue allows this frame.
    void RunOperations();

    Scene* active() const { return active_; }
    bool SetActive(Scene* scene);
    Scene* ByName(const std::string& name) const;
    // Loaded scenes in load order (the kept-objects scene is not one of them).
    std::vector<Scene*> Loaded() const;
    // The scenes whose objects exist, in scene order: the loaded ones, then the kept one.
    template <class Visit>
    void ForEachLive(Visit&& visit) const {
        for (const auto& scene : scenes_) {
            if (scene->loaded_) {
                visit(*scene);
            }
        }
        visit(*kept_);
    }

    // Where a new root object goes: the scene being built, else the active one (made on
    // demand for objects created outside any scene).
    Scene* SceneForNewObject();
    Scene* kept() const { return kept_.get(); }
    static void AddRoot(GameObject* object, Scene* scene);
    static void RemoveRoot(GameObject* object);

    // Destroys every scene's objects, the kept ones last, as the world's teardown.
    void UnloadAll();

  private:
    struct Operation {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        AsyncOperationPtr operation;
        bool read = false;  // a load's content is in; it waits for activation
    };

    void UnloadNow(Scene* scene);
    void LoadNow(const std::string& name);

    World& world_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // every scene ever loaded, in load order
    std::unique_ptr<Scene> kept_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    int nextHandle_ = 1;
    std::map<std::string, SceneBuilder> builders_;
    std::deque<Operation> operations_;
};

}  // namespace engine
