#pragma once
// A loaded scene: a name and the root objects that belong to it. Scenes are built by named
// builders (C++ that creates the scene's objects, usually from a data file under assets/),
// loaded additively and asynchronously, and unloaded by destroying their objects.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
  public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

  private:
    friend class SceneLoader;
    std::string name_;
    int handle_;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// What an asynchronous scene load or unload reports to whoever waits for it. A load reaches
// progress 0.9 when the scene is ready and stays there until activation is allowed; then it
// becomes 1 and isDone.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

  private:
    friend class SceneLoader;
    float progress_ = 0.0f;
    bool done_ = false;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

enum class LoadSceneMode { Single, Additive };

}  // namespace engine
