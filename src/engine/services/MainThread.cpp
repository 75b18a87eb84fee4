#include "engine/services/MainThread.h"

#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<MainThread::Task> posted;  // guarded by mutex
    // Main thread only. Keyed by due time, then by order of scheduling.
    std::map<std::pair<double, std::uint64_t>, MainThread::Task> timers;
    std::uint64_t nextTimer = 0;
    Ref<GameObject> pump;
};

Queue& State() {
    static Queue queue;
    return queue;
}

void RunLogged(const MainThread::Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        Log::Error("A service callback failed: {}", e.what());
    }
}

// The per-frame hook of the current world.
class ServicePump : public Component {
  public:
    void Update() override { MainThread::Pump(); }
    // The timers count on this world's clock; a later world starts its own.
    void OnDestroy() override { State().timers.clear(); }
};

}  // namespace

void MainThread::Post(Task task) {
    Queue& queue = State();
    const std::scoped_lock lock(queue.mutex);
    queue.posted.push_back(std::move(task));
}

void MainThread::PostAt(double realtime, Task task) {
    EnsurePump();
    Queue& queue = State();
    queue.timers.emplace(std::pair(realtime, queue.nextTimer++), std::move(task));
}

void MainThread::EnsurePump() {
    Queue& queue = State();
    if (queue.pump || World::Current() == nullptr) {
        return;
    }
    GameObject* object = GameObject::Create("ServicePump");
    object->AddComponent<ServicePump>();
    DontDestroyOnLoad(object);
    queue.pump = object;
}

void MainThread::Pump() {
    Queue& queue = State();
    std::vector<Task> posted;
    {
        const std::scoped_lock lock(queue.mutex);
        posted.swap(queue.posted);
    }
    for (const Task& task : posted) {
        RunLogged(task);
    }
    // Timers set by the tasks run here wait for the next pump, so a task that schedules
    // itself again cannot hold the frame.
    const double now = Time::realtimeSinceStartup();
    const std::uint64_t last = queue.nextTimer;
    for (auto it = queue.timers.begin(); it != queue.timers.end() && it->first.first <= now;) {
        if (it->first.second >= last) {
            ++it;
            continue;
        }
        Task task = std::move(it->second);
        queue.timers.erase(it);
        RunLogged(task);
        it = queue.timers.begin();
    }
}

}  // namespace engine
