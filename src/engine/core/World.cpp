/*
 * Runs the game one frame at a time and carries objects and components from creation to
 * destruction. Frame passes through input, fixed steps, update, after-update, render and cleanup,
 * calling systems, component callbacks and routines in a set order. Enabling a component puts it
 * on the per-phase lists and disabling takes it off, leaving a gap that cleanup closes. Destroy
 * only queues; the work is done in cleanup, so pointers held during a phase stay valid. Callbacks
 * may create, switch or destroy other objects, which is why loops here use indexes, copies or
 * Refs.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

World* gCurrent = nullptr;

// A long hitch must not turn into a burst of physics steps that makes the next frame even
// longer; game time simply loses what lies beyond this.
constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;

void RemoveSlot(std::vector<Component*>& list, int& slot, bool& dirty) {
    if (slot >= 0) {
        // The entry is nulled, not erased, because CallEach may be walking this list by index;
        // erasing would shift later components and skip one.
        list[static_cast<size_t>(slot)] = nullptr;
        slot = -1;
        dirty = true;
    }
}

void AddSlot(std::vector<Component*>& list, int& slot, Component* component) {
    // A slot of 0 or more means the component is already listed, so adding it twice has no effect.
    if (slot < 0) {
        slot = static_cast<int>(list.size());
        list.push_back(component);
    }
}

void CompactList(std::vector<Component*>& list, int Component::*slot) {
    size_t out = 0;
    // [A, null, C] becomes [A, C], and C's slot goes from 2 to 1. Writing in place works because
    // `out` never passes the entry being read. The order of calls is kept.
    for (Component* component : list) {
        if (component != nullptr) {
            component->*slot = static_cast<int>(out);
            list[out++] = component;
        }
    }
    list.resize(out);
}

void ForEachInSubtree(GameObject* object, const std::function<void(GameObject*)>& visit) {
    visit(object);
    // Index loop: a visit may add children, which are then visited too.
    for (size_t i = 0; i < object->transform().children().size(); ++i) {
        ForEachInSubtree(object->transform().children()[i]->gameObject(), visit);
    }
}

}  // namespace

World::World() {
    if (gCurrent != nullptr) {
        Log::Error("A second world was created while one is current; it replaces the first");
    }
    gCurrent = this;
    // The clocks and the routine scheduler outlive any one world, so a new world has to start them
    // afresh.
    Time::Driver::Reset();
    RoutineScheduler::Get().Clear();
}

World::~World() {
    // Tear down as an unload would, so components see OnDisable and OnDestroy.
    scenes_.UnloadAll();
    // No further cleanup phase will come, so destruction already requested is carried out here,
    // while services and systems still exist.
    RunDestruction();
    RoutineScheduler::Get().Clear();
    objects_.clear();
    // Last made, first gone: a later service may rely on an earlier one.
    while (!services_.empty()) {
        RemoveSystem(services_.back().second.get());
        services_.pop_back();
    }
    // A newer world may have taken over as current; it must not be unset by the older one going
    // away.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

World* World::Current() {
    return gCurrent;
}

void World::AddSystem(WorldSystem* system) {
    // After every system of the same or an earlier order: equal orders keep the order added.
    const auto at = std::upper_bound(
        systems_.begin(), systems_.end(), system->order(),
        [](SystemOrder order, const WorldSystem* other) { return order < other->order(); });
    systems_.insert(at, system);
}

void World::RemoveSystem(WorldSystem* system) {
    std::erase(systems_, system);
}

template <class Visit>
void World::ForEachSystem(const Visit& visit) {
    // A system may join or leave during a phase (a callback run by physics starts the first
    // tween, say): go through the list as it stood, skipping those that have left since.
    systemsScratch_.assign(systems_.begin(), systems_.end());
    for (WorldSystem* system : systemsScratch_) {
        if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) {
            visit(system);
        }
    }
}

// --- frame ---------------------------------------------------------------------------------

void World::Call(Component* component, const char* callback, void (Component::*method)()) {
    CallGuarded(component, callback, [&] { (component->*method)(); });
}

void World::Frame(float unscaledDelta, double realNow) {
    // The cap comes before the time scale: a 1 s hitch at scale 2 advances game time by 2/3 s. The
    // unscaled clock still gets the full second.
    const float scaledDelta = std::min(unscaledDelta, MAX_DELTA_TIME) * Time::timeScale();
    Time::Driver::BeginFrame(realNow, unscaledDelta, scaledDelta);
    InputPhase();
    FixedStepsPhase(scaledDelta);
    UpdatePhase();
    AfterUpdatePhase();
    RenderPhase();
    CleanupPhase();
}

void World::CallEach(std::vector<Component*>& list, const char* callback,
                     void (Component::*method)()) {
    // Index loop: components enabled meanwhile join the list's end and wait for their Start.
    for (size_t i = 0; i < list.size(); ++i) {
        // Read afresh from the list on each turn, since a callback may null an entry or make the
        // vector reallocate.
        Component* c = list[i];
        if (c != nullptr && c->activeAndEnabled_ && c->started_) {
            Call(c, callback, method);
        }
    }
}

void World::InputPhase() {
    ForEachSystem([&](WorldSystem* system) { system->Input(); });
    // Runs before the fixed steps so that components enabled since the last frame have had Start
    // before their first FixedUpdate.
    RunStarts();
}

void World::FixedStepsPhase(float scaledDelta) {
    // Read once per frame, so a step length changed by a callback counts from the next frame.
    const double fixedDt = Time::fixedDeltaTime();
    fixedAccumulator_ += scaledDelta;
    // A 0.05 s frame with 0.02 s steps runs two and carries 0.01 over; another such frame then has
    // 0.06 and runs three. The small tolerance lets a step run when rounding leaves the sum just
    // short of it.
    while (fixedAccumulator_ + 1e-9 >= fixedDt) {
        fixedAccumulator_ -= fixedDt;
        fixedClock_ += fixedDt;
        Time::Driver::BeginFixedStep(fixedClock_);
        CallEach(fixedList_, "FixedUpdate", &Component::FixedUpdate);
        ForEachSystem(
            [&](WorldSystem* system) { system->PhysicsStep(static_cast<float>(fixedDt)); });
        RoutineScheduler::Get().RunFixedStep();
    }
    // Needed even when no step ran only in the sense that it is harmless; after steps it returns
    // Time to the frame's clock for Update.
    Time::Driver::EndFixedSteps();
}

void World::UpdatePhase() {
    // Catches components enabled during the fixed steps, so that they start before this frame's
    // Update.
    RunStarts();
    CallEach(updateList_, "Update", &Component::Update);
    RoutineScheduler::Get().RunFrame();
}

void World::AfterUpdatePhase() {
    // Systems go first, so LateUpdate sees the results of their AfterUpdate.
    ForEachSystem([&](WorldSystem* system) { system->AfterUpdate(Time::deltaTime()); });
    CallEach(lateList_, "LateUpdate", &Component::LateUpdate);
}

void World::RenderPhase() {
    ForEachSystem([&](WorldSystem* system) { system->Render(); });
    RoutineScheduler::Get().RunEndOfFrame();
}

void World::CleanupPhase() {
    RunDestruction();
    scenes_.RunOperations();
    // Last, so that it also closes the gaps left by destruction and scene operations, at a point
    // where no phase is walking the lists.
    Compact();
}

void World::RunStarts() {
    // Components enabled during a Start get theirs in the same pass.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = startList_[i];
        if (c == nullptr) {
            continue;
        }
        // The entry and the slot are released, and `started_` is set, before the call: a Start
        // that disables and enables its own component then can't queue a second Start.
        startList_[i] = nullptr;
        c->startSlot_ = -1;
        if (c->activeAndEnabled_ && !c->started_) {
            c->started_ = true;
            Call(c, "Start", &Component::Start);
        }
    }
    // By now every entry is null and no component holds a slot into this list, so clearing it
    // leaves no stale index.
    startList_.clear();
}

void World::Compact() {
    if (!listsDirty_) {
        return;
    }
    CompactList(fixedList_, &Component::fixedSlot_);
    CompactList(updateList_, &Component::updateSlot_);
    CompactList(lateList_, &Component::lateSlot_);
    listsDirty_ = false;
}

void World::ApplicationPause(bool paused) {
    // Targets are gathered as Refs before any call, since a handler may change the hierarchy.
    // Disabled components on active objects are told too, as long as they are awake.
    std::vector<Ref<Component>> targets;
    ForEachObject(
        [&targets](GameObject& object) {
            for (const auto& component : object.components()) {
                if (component->awoken_ && !component->refused_) {
                    targets.emplace_back(component.get());
                }
            }
        },
        false);
    for (const Ref<Component>& target : targets) {
        if (Component* c = target.get(); c != nullptr) {
            CallGuarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
        }
    }
}

// --- lifecycle -----------------------------------------------------------------------------

void World::OnAttached(Component* component) {
    GameObject* object = component->gameObject_;
    // While a template is being built, components only queue up; Instantiate wakes them when the
    // whole object exists.
    if (constructing_ > 0) {
        constructed_.push_back(component);
        return;
    }
    // On an inactive object the component stays asleep until PropagateActive first switches the
    // object on.
    if (object->activeInHierarchy_) {
        Awaken(component);
    }
}

void World::Awaken(Component* component) {
    if (component->awoken_ || component->refused_ || component->destroying_) {
        return;
    }
    bool proceed = true;
    CallGuarded(component, "BeforeAwake", [&] { proceed = component->BeforeAwake(); });
    if (!proceed) {
        // A refusal is final: later activations come back here and return at the top.
        component->refused_ = true;
        return;
    }
    component->awoken_ = true;
    Call(component, "Awake", &Component::Awake);
    // Asked again after Awake, which may have disabled the component, switched its object off or
    // begun its destruction.
    if (component->enabled_ && component->gameObject_->activeInHierarchy_ &&
        !component->destroying_) {
        EnableComponent(component);
    }
}

void World::EnableComponent(Component* c) {
    if (c->activeAndEnabled_) {
        return;
    }
    // Flag, registry and lists are settled before OnEnable, so a component that disables itself
    // there is taken off everything again by DisableComponent.
    c->activeAndEnabled_ = true;
    registry_.Added(c);
    if (c->hasFixedUpdate_) {
        AddSlot(fixedList_, c->fixedSlot_, c);
    }
    if (c->hasUpdate_) {
        AddSlot(updateList_, c->updateSlot_, c);
    }
    if (c->hasLateUpdate_) {
        AddSlot(lateList_, c->lateSlot_, c);
    }
    if (!c->started_) {
        AddSlot(startList_, c->startSlot_, c);
    }
    Call(c, "OnEnable", &Component::OnEnable);
}

void World::DisableComponent(Component* c) {
    if (!c->activeAndEnabled_) {
        return;
    }
    c->activeAndEnabled_ = false;
    registry_.Removed(c);
    RemoveSlot(fixedList_, c->fixedSlot_, listsDirty_);
    RemoveSlot(updateList_, c->updateSlot_, listsDirty_);
    RemoveSlot(lateList_, c->lateSlot_, listsDirty_);
    // The shared dirty flag is left alone for this list, because RunStarts skips null entries and
    // empties the list itself.
    bool startDirty = false;
    RemoveSlot(startList_, c->startSlot_, startDirty);
    Call(c, "OnDisable", &Component::OnDisable);
}

void World::OnComponentEnabledChanged(Component* c) {
    // On an inactive object the new setting is only remembered; PropagateActive reads `enabled_`
    // when the object comes on.
    if (!c->gameObject_->activeInHierarchy_ || constructing_ > 0 || c->destroying_) {
        return;
    }
    if (!c->awoken_) {
        Awaken(c);
        return;
    }
    if (c->enabled_) {
        EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

void World::StopRoutinesBelow(GameObject* object) {
    ForEachInSubtree(object, [](GameObject* o) {
        for (const auto& component : o->components_) {
            component->StopAllRoutines();
        }
    });
}

void World::SnapshotComponents(const GameObject& object, std::vector<Component*>& out) {
    out.clear();
    for (const auto& component : object.components_) {
        out.push_back(component.get());
    }
}

void World::PropagateActive(GameObject* root) {
    // Objects are switched on and off all through play (effects, items, panels), so the lists
    // are kept, one set per depth: a callback below may switch other objects in turn.
    if (propagateDepth_ == propagateScratch_.size()) {
        propagateScratch_.push_back(std::make_unique<PropagateScratch>());
    }
    // If a callback at depth 0 switches another object, that call uses set 1 and leaves these
    // lists intact. The sets are held by pointer, so this reference survives the outer vector
    // growing.
    PropagateScratch& scratch = *propagateScratch_[propagateDepth_];
    ++propagateDepth_;
    // Lowers the depth on every way out, an exception included.
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{propagateDepth_};
    std::vector<Ref<GameObject>>& turnedOn = scratch.turnedOn;
    std::vector<Ref<GameObject>>& turnedOff = scratch.turnedOff;
    turnedOn.clear();
    turnedOff.clear();
    // First settle every flag in the subtree, then run the callbacks: a callback then sees a
    // consistent hierarchy whatever order it runs in.
    ForEachInSubtree(root, [&](GameObject* object) {
        const GameObject* up = object->parent();
        // Parents are visited before their children, so this flag is already the new one. An
        // object switched off itself keeps its descendants off even when the root comes on.
        const bool parentActive = up == nullptr || up->activeInHierarchy_;
        const bool now = parentActive && object->activeSelf_ && !object->destroyed();
        if (now == object->activeInHierarchy_) {
            return;
        }
        object->activeInHierarchy_ = now;
        (now ? turnedOn : turnedOff).emplace_back(object);
    });
    // During a build only the flags change; Instantiate does the waking afterwards.
    if (constructing_ > 0) {
        return;
    }
    for (const Ref<GameObject>& ref : turnedOff) {
        GameObject* object = ref.get();
        if (object == nullptr) {
            continue;
        }
        // An inactive object runs no routines.
        for (const auto& component : object->components_) {
            component->StopAllRoutines();
        }
        // As they stand now: a callback may add components (destruction waits for the frame's
        // end, so none goes away meanwhile).
        SnapshotComponents(*object, scratch.components);
        for (Component* component : scratch.components) {
            DisableComponent(component);
        }
    }
    for (const Ref<GameObject>& ref : turnedOn) {
        GameObject* object = ref.get();
        // An earlier callback in this pass may have switched the object off, and that nested call
        // has already done its disabling.
        if (object == nullptr || !object->activeInHierarchy_) {
            continue;
        }
        SnapshotComponents(*object, scratch.components);
        for (Component* component : scratch.components) {
            if (!object->activeInHierarchy_) {
                break;  // a callback switched it off again
            }
            // The first activation goes through Awaken, which also enables; later ones only
            // enable.
            if (!component->awoken_) {
                Awaken(component);
            } else if (component->enabled_ && !component->destroying_) {
                EnableComponent(component);
            }
        }
    }
}

// --- objects -------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(std::move(name));
    GameObject* raw = object.get();
    // Lets DestroyObjectNow find the owning entry without a search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    ++objectsMade_;
    if (parent != nullptr) {
        // Linked directly instead of through SetParent: the new object has no components yet, so
        // there is nobody to notify.
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->scene_ = parent->scene_;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        SceneLoader::AddRoot(raw, scenes_.SceneForNewObject());
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

GameObject* World::Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    // Build the whole object first, then wake it: every component's Awake can then find the
    // others, as in any object made in a scene editor.
    ++constructing_;
    // Nested builds share `constructed_`; each takes only the entries from its own mark onward.
    const size_t firstConstructed = constructed_.size();
    GameObject* object =
        CreateObject(source.name, parent != nullptr ? parent->gameObject() : nullptr);
    // Set before the build and before any Awake, so both see the object in place.
    object->transform_.SetPosition(position);
    object->transform_.SetRotation(rotation);
    try {
        if (source.build) {
            source.build(*object);
        }
    } catch (...) {
        --constructing_;
        // Drops the queued pointers before the half-built object goes away, so that an outer build
        // never tries to wake them.
        constructed_.resize(firstConstructed);
        DestroyObjectNow(object);
        throw;
    }
    --constructing_;
    std::vector<Ref<Component>> woken(constructed_.begin() + static_cast<long>(firstConstructed),
                                      constructed_.end());
    constructed_.resize(firstConstructed);
    if (constructing_ == 0) {
        // Flags were set while building; settle them for the whole subtree now.
        ForEachInSubtree(object, [](GameObject* o) {
            const GameObject* up = o->parent();
            o->activeInHierarchy_ = o->activeSelf_ && (up == nullptr || up->activeInHierarchy_);
        });
        for (const Ref<Component>& ref : woken) {
            Component* c = ref.get();
            // Parts that were built inactive are passed over here and wake when they are first
            // switched on.
            if (c != nullptr && c->gameObject_->activeInHierarchy_) {
                Awaken(c);
            }
        }
    } else {
        // Instantiated while another template is being built: the outer one wakes it.
        for (const Ref<Component>& ref : woken) {
            constructed_.push_back(ref.get());
        }
    }
    return object;
}

void World::Destroy(GameObject* object, float delay) {
    if (object == nullptr || object->destroyed()) {
        return;
    }
    if (delay > 0.0f) {
        // The deadline is in game time: a delay of 2 s at half speed takes 4 s of real time, and
        // at time scale 0 it does not run down.
        delayed_.push_back({Time::timeAsDouble() + delay, Ref<Object>(object), false});
        return;
    }
    // Repeated requests for the same object queue it once.
    if (!object->destroyRequested_) {
        object->destroyRequested_ = true;
        destroyObjects_.push_back(object);
    }
}

void World::Destroy(Component* component, float delay) {
    if (component == nullptr || component->destroyed()) {
        return;
    }
    if (delay > 0.0f) {
        delayed_.push_back({Time::timeAsDouble() + delay, Ref<Object>(component), true});
        return;
    }
    destroyComponents_.push_back(component);
}

void World::RunDestruction() {
    const double now = Time::timeAsDouble();
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].deadline <= now + 1e-6) {
            Object* target = delayed_[i].target.get();
            if (target != nullptr) {
                if (delayed_[i].isComponent) {
                    Destroy(static_cast<Component*>(target), 0.0f);
                } else {
                    Destroy(static_cast<GameObject*>(target), 0.0f);
                }
            }
            // The next entry moves into this index, so `i` stays put.
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Callbacks run during destruction may ask for more; keep going until nothing is left.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        // The queue is taken over whole, so requests made by callbacks land in an empty one and
        // are handled in the next round.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        std::vector<Ref<Component>> componentRefs(components.begin(), components.end());
        for (const Ref<Component>& ref : componentRefs) {
            if (Component* c = ref.get(); c != nullptr) {
                DestroyComponentNow(c);
            }
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        std::vector<Ref<GameObject>> objectRefs(objects.begin(), objects.end());
        for (const Ref<GameObject>& ref : objectRefs) {
            if (GameObject* o = ref.get(); o != nullptr) {
                DestroyObjectNow(o);
            }
        }
    }
}

// The last words of a component already disabled (so off every per-step list).
void World::Retire(Component* c) {
    // A component that never woke gets no OnDestroy, but AfterDestroy runs for it all the same.
    if (c->awoken_) {
        Call(c, "OnDestroy", &Component::OnDestroy);
    }
    CallGuarded(c, "AfterDestroy", [c] { c->AfterDestroy(); });
    c->MarkDestroyed();
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroying_) {
        return;
    }
    // Set before any callback: it stops a second destruction from starting and keeps the component
    // from being woken or enabled again.
    c->destroying_ = true;
    c->StopAllRoutines();
    DisableComponent(c);
    Retire(c);
    GameObject* object = c->gameObject_;
    auto& list = object->components_;
    // Looked up only now, because the callbacks above may have changed the list.
    const auto it =
        std::find_if(list.begin(), list.end(), [c](const auto& owned) { return owned.get() == c; });
    if (it != list.end()) {
        std::shared_ptr<Component> keep = *it;  // freed once the list no longer holds it
        list.erase(it);
    }
}

void World::DestroyObjectNow(GameObject* root) {
    if (root->destroyed()) {
        return;
    }
    ++objectsDestroyed_;
    std::vector<GameObject*> subtree;
    ForEachInSubtree(root, [&subtree](GameObject* o) { subtree.push_back(o); });
    // Everything in the subtree stops and is told it is disabled before anyone is destroyed.
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        for (const auto& component : o->components_) {
            component->destroying_ = true;
            component->StopAllRoutines();
        }
    }
    for (GameObject* o : subtree) {
        // A copy of the owning pointers: a callback may change the object's list, and the
        // components must outlive the loop.
        auto components = o->components_;
        for (const auto& component : components) {
            DisableComponent(component.get());
        }
    }
    for (GameObject* o : subtree) {
        auto components = o->components_;
        for (const auto& component : components) {
            Retire(component.get());
        }
    }
    // Only the root is unlinked from outside; links inside the subtree are cleared below.
    if (root->transform_.parent_ != nullptr) {
        root->transform_.DetachFromParent();
    } else {
        SceneLoader::RemoveRoot(root);
    }
    // Release children first so no object outlives its parent's bookkeeping.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        o->MarkDestroyed();
        o->activeInHierarchy_ = false;
        const size_t index = o->worldIndex_;
        std::shared_ptr<GameObject> keep = std::move(objects_[index]);
        // The last object fills the hole: removing B from [A, B, C, D] gives [A, D, C], with D's
        // index now 1. If the object is itself the last, there is nothing to move. `keep` holds it
        // alive for the lines that follow.
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->worldIndex_ = index;
        }
        objects_.pop_back();
        o->components_.clear();
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // A scene holds whole trees by their roots, so keeping a child keeps everything from its root
    // down.
    GameObject* root = object->transform_.root()->gameObject();
    Scene* kept = scenes_.kept();
    if (root->scene_ == kept) {
        return;
    }
    SceneLoader::RemoveRoot(root);
    SceneLoader::AddRoot(root, kept);
    ForEachInSubtree(root, [kept](GameObject* o) { o->scene_ = kept; });
    registry_.HierarchyChanged();
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit,
                          bool includeInactive) const {
    // Collected first: a visit may create or destroy objects.
    std::vector<GameObject*> all;
    scenes_.ForEachLive([&all, includeInactive](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects()) {
            ForEachInSubtree(root, [&all, includeInactive](GameObject* o) {
                if (includeInactive || o->activeInHierarchy_) {
                    all.push_back(o);
                }
            });
        }
    });
    for (GameObject* o : all) {
        visit(*o);
    }
}

// --- free helpers --------------------------------------------------------------------------

GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    // These helpers act on the current world, so one must exist when they are called.
    return World::Current()->Instantiate(source, position, rotation, parent);
}

void Destroy(GameObject* object, float delay) {
    World::Current()->Destroy(object, delay);
}

void Destroy(Component* component, float delay) {
    World::Current()->Destroy(component, delay);
}

void DontDestroyOnLoad(GameObject* object) {
    World::Current()->DontDestroyOnLoad(object);
}

}  // namespace engine
