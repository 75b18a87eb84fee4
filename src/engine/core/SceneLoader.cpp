/*
 * Queues scene loads and unloads and carries them out one at a time at the end of a frame, when
 * RunOperations is called. LoadAsync and UnloadAsync only check the name and append an operation;
 * RunOperations later builds or destroys the scene and marks the shared AsyncOperation done. While
 * a builder runs, building_ sends new root objects to its scene; otherwise they go to active_.
 * Unloaded scenes stay in the list with loaded_ false, so a Scene pointer stays valid as long as
 * the loader does.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {
namespace {

void TraceScene(const char* op, const std::string& name) {
    // The unnamed scene of objects made outside any scene is not worth a line.
    if (!name.empty() && Trace::Enabled()) {
        Trace::Write("scene", {{"op", op}, {"name", name}});
    }
}

}  // namespace

SceneLoader::SceneLoader(World& world)
    : world_(world), kept_(std::make_unique<Scene>("DontDestroyOnLoad", 0)) {
    kept_->loaded_ = true;
}

// Registering a name again replaces its builder, and a load already queued uses whichever builder
// is there when it activates.
void SceneLoader::Register(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

std::vector<std::string> SceneLoader::Names() const {
    std::vector<std::string> names;
    names.reserve(builders_.size());
    for (const auto& [name, builder] : builders_) {
        names.push_back(name);
    }
    return names;
}

AsyncOperationPtr SceneLoader::LoadAsync(const std::string& name, LoadSceneMode mode) {
    if (!Has(name)) {
        Log::Error("Scene '{}' cannot be loaded: no such scene", name);
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operations_.push_back(Operation{Operation::Kind::Load, name, mode, operation});
    return operation;
}

AsyncOperationPtr SceneLoader::UnloadAsync(const std::string& name) {
    if (ByName(name) == nullptr) {
        Log::Error("Scene '{}' cannot be unloaded: it is not loaded", name);
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operations_.push_back(
        Operation{Operation::Kind::Unload, name, LoadSceneMode::Additive, operation});
    return operation;
}

// Several loaded scenes may share a name; the one loaded first is found.
Scene* SceneLoader::ByName(const std::string& name) const {
    for (const auto& scene : scenes_) {
        if (scene->loaded_ && scene->name_ == name) {
            return scene.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> SceneLoader::Loaded() const {
    std::vector<Scene*> out;
    for (const auto& scene : scenes_) {
        if (scene->loaded_) {
            out.push_back(scene.get());
        }
    }
    return out;
}

bool SceneLoader::SetActive(Scene* scene) {
    if (scene == nullptr || !scene->loaded_ || scene == kept_.get()) {
        return false;
    }
    if (active_ != scene) {
        active_ = scene;
        TraceScene("active", scene->name_);
    }
    return true;
}

Scene* SceneLoader::SceneForNewObject() {
    if (building_ != nullptr) {
        return building_;
    }
    if (active_ == nullptr) {
        // Objects made before any scene was loaded (tests, tools) live in an unnamed scene.
        scenes_.push_back(std::make_unique<Scene>("", nextHandle_++));
        scenes_.back()->loaded_ = true;
        active_ = scenes_.back().get();
    }
    return active_;
}

// Does not take the object out of an earlier scene. To move one, call RemoveRoot first, because
// RemoveRoot looks in the scene the object points to now.
void SceneLoader::AddRoot(GameObject* object, Scene* scene) {
    object->scene_ = scene;
    scene->roots_.push_back(object);
}

void SceneLoader::RemoveRoot(GameObject* object) {
    if (object->scene_ != nullptr) {
        std::erase(object->scene_->roots_, object);
    }
}

void SceneLoader::UnloadNow(Scene* scene) {
    // Iterates over a copy, since RemoveRoot edits roots_ and would upset a loop running over it
    // directly.
    auto roots = scene->roots_;
    for (GameObject* root : roots) {
        world_.Destroy(root, 0.0f);
    }
    world_.RunDestruction();
    scene->loaded_ = false;
    scene->roots_.clear();
    // The kept scene can never be active, so it needs no successor.
    if (scene == kept_.get()) {
        return;
    }
    TraceScene("unload", scene->name_);
    if (active_ == scene) {
        active_ = nullptr;
        // The earliest loaded of the remaining scenes takes over. With none left, active_ stays
        // null until the next load or the next object made outside a build.
        for (const auto& other : scenes_) {
            if (other->loaded_) {
                SetActive(other.get());
                break;
            }
        }
    }
}

void SceneLoader::UnloadAll() {
    for (auto& scene : scenes_) {
        if (scene->loaded_) {
            UnloadNow(scene.get());
        }
    }
    UnloadNow(kept_.get());
}

void SceneLoader::LoadNow(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, nextHandle_++));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    TraceScene("load", name);
    // Saved and put back rather than cleared, so a build started inside another returns to the
    // outer scene.
    Scene* previousBuilding = building_;
    building_ = scene;
    try {
        builders_.at(name)(*scene);
    } catch (const std::exception& e) {
        // A builder that throws leaves its scene loaded with whatever it had made, and the
        // operation still ends as done.
        Log::Error("Scene '{}' failed to build: {}", name, e.what());
    }
    building_ = previousBuilding;
    if (active_ == nullptr) {
        SetActive(scene);
    }
}

// Unloads finish in the call that reaches them, but a load ends the call both when it is read and
// when it is built. With load A, unload B and load C queued, the first call reads A, the second
// builds A, the third unloads B and reads C, and the fourth builds C.
void SceneLoader::RunOperations() {
    while (!operations_.empty()) {
        Operation& op = operations_.front();
        if (op.kind == Operation::Kind::Unload) {
            // Looked up again because the scene may have gone since the request; the operation
            // then simply completes.
            if (Scene* scene = ByName(op.name); scene != nullptr) {
                UnloadNow(scene);
            }
            op.operation->progress_ = 1.0f;
            op.operation->done_ = true;
            operations_.pop_front();
            continue;
        }
        if (!op.read) {
            // The scene's content is "read" in the frame it was asked for; what remains is
            // activation, which waits until it is allowed and then takes another frame.
            op.operation->progress_ = 0.9f;
            op.read = true;
            return;
        }
        if (!op.operation->allowSceneActivation) {
            return;
        }
        // Copied out because pop_front destroys the operation that op refers to.
        const std::string name = op.name;
        const LoadSceneMode mode = op.mode;
        AsyncOperationPtr operation = op.operation;
        operations_.pop_front();
        if (mode == LoadSceneMode::Single) {
            // Runs before the new scene is added, so that scene is not unloaded with the rest and
            // ByName below cannot find an older one of the same name.
            for (Scene* scene : Loaded()) {
                UnloadNow(scene);
            }
        }
        LoadNow(name);
        if (mode == LoadSceneMode::Single) {
            SetActive(ByName(name));
        }
        operation->progress_ = 1.0f;
        operation->done_ = true;
        return;
    }
}

}  // namespace engine
