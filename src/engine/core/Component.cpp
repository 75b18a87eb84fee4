#include "engine/core/Component.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr std::size_t ROUTINES_AT_ONCE = 4;

}  // namespace

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    World::Current()->OnComponentEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || destroyed()) {
        Log::Warning("A routine cannot start on '{}': the object is inactive",
                     gameObject_ != nullptr ? gameObject_->name() : std::string("?"));
        return {};
    }
    return RoutineHandle(RoutineScheduler::Get().Start(this, std::move(routine)));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle.state_ && handle.state_->owner == this) {
        RoutineScheduler::Get().Stop(handle.state_.get());
    }
}

void Component::StopAllRoutines() {
    // Stopping edits the list, and may stop other components' routines in turn, so work on a
    // copy: one kept for each depth of such calls, so that stopping allocates nothing once
    // warm (objects are switched off in the middle of play: a slide's effect, a fallen
    // character). A deque, so that a deeper call adding its copy moves none of the others.
    static std::deque<std::vector<RoutineRef>> copies;
    static std::size_t depth = 0;
    if (copies.size() == depth) {
        copies.emplace_back();
    }
    std::vector<RoutineRef>& routines = copies[depth];
    routines.assign(routines_.begin(), routines_.end());
    struct Deeper {
        std::vector<RoutineRef>& routines;
        explicit Deeper(std::vector<RoutineRef>& r) : routines(r) { ++depth; }
        ~Deeper() {
            --depth;
            routines.clear();  // the copy must not keep the routines alive
        }
    } deeper(routines);
    for (const RoutineRef& routine : routines) {
        RoutineScheduler::Get().Stop(routine.get());
    }
}

void Component::AdoptRoutine(const RoutineRef& routine) {
    if (routines_.capacity() == 0) {
        // Most components that run routines run a few at once: room for them in one go.
        routines_.reserve(ROUTINES_AT_ONCE);
    }
    routine->ownerIndex = routines_.size();
    routines_.push_back(routine);
}

void Component::ReleaseRoutine(RoutineState* routine) {
    const size_t index = routine->ownerIndex;
    if (index >= routines_.size() || routines_[index].get() != routine) {
        return;
    }
    routine->owner = nullptr;
    if (index + 1 != routines_.size()) {
        routines_[index] = std::move(routines_.back());
        routines_[index]->ownerIndex = index;
    }
    routines_.pop_back();
}

}  // namespace engine
