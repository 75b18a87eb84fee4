#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <climits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Scenes rank in load order; the kept objects (handle 0) come after every loaded scene.
int SceneRank(const GameObject* object) {
    const Scene* scene = object->scene();
    if (scene == nullptr) {
        return INT_MAX;
    }
    return scene->handle() == 0 ? INT_MAX - 1 : scene->handle();
}

int Depth(const GameObject* object) {
    int depth = 0;
    for (const GameObject* up = object->parent(); up != nullptr; up = up->parent()) {
        ++depth;
    }
    return depth;
}

// Position among its siblings: the parent's children, or the scene's roots.
size_t SiblingIndex(const GameObject* object) {
    if (const GameObject* up = object->parent(); up != nullptr) {
        const auto& children = up->transform().children();
        return static_cast<size_t>(
            std::find(children.begin(), children.end(), &object->transform()) - children.begin());
    }
    if (const Scene* scene = object->scene(); scene != nullptr) {
        const auto& roots = scene->GetRootGameObjects();
        return static_cast<size_t>(std::find(roots.begin(), roots.end(), object) - roots.begin());
    }
    return 0;
}

bool ObjectBefore(const GameObject* a, const GameObject* b) {
    const int rankA = SceneRank(a);
    const int rankB = SceneRank(b);
    if (rankA != rankB) {
        return rankA < rankB;
    }
    const int depthA = Depth(a);
    const int depthB = Depth(b);
    for (int d = depthA; d > depthB; --d) {
        a = a->parent();
    }
    for (int d = depthB; d > depthA; --d) {
        b = b->parent();
    }
    if (a == b) {
        return depthA < depthB;  // an ancestor comes before everything below it
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return SiblingIndex(a) < SiblingIndex(b);
}

}  // namespace

bool ComponentRegistry::SceneOrderBefore(const Component* a, const Component* b) {
    const GameObject* objectA = a->gameObject();
    const GameObject* objectB = b->gameObject();
    if (objectA == objectB) {
        const auto& components = objectA->components();
        const auto indexOf = [&components](const Component* c) {
            return std::find_if(components.begin(), components.end(),
                                [c](const auto& owned) { return owned.get() == c; });
        };
        return indexOf(a) < indexOf(b);
    }
    return ObjectBefore(objectA, objectB);
}

const std::vector<Component*>& ComponentRegistry::Of(TypeKey type, Matcher matches) {
    auto it = std::find_if(lists_.begin(), lists_.end(),
                           [type](const List& list) { return list.type == type; });
    if (it == lists_.end()) {
        // A new list starts from what is live now, walked in place (a type may first be
        // asked for in the middle of play); memberships learn of it lazily.
        lists_.push_back({type, matches, {}, true, 0});
        it = lists_.end() - 1;
        std::vector<Component*>& items = it->items;
        world_.VisitActiveObjects([&items, matches](GameObject& object) {
            for (const auto& component : object.components()) {
                if (component->isActiveAndEnabled() && matches(component.get())) {
                    items.push_back(component.get());
                }
            }
        });
    }
    List& list = *it;
    if (list.unsorted || list.sortedAt != hierarchyVersion_) {
        // Scene order is total (no two components tie), so a plain sort is stable enough and
        // needs no buffer.
        std::sort(list.items.begin(), list.items.end(), SceneOrderBefore);
        list.unsorted = false;
        list.sortedAt = hierarchyVersion_;
    }
    return list.items;
}

const ComponentRegistry::Membership& ComponentRegistry::MembershipOf(const Component* component) {
    Membership& membership = memberships_[std::type_index(typeid(*component))];
    for (; membership.checked < lists_.size(); ++membership.checked) {
        if (lists_[membership.checked].matches(component)) {
            membership.lists.push_back(membership.checked);
        }
    }
    return membership;
}

void ComponentRegistry::Added(Component* component) {
    for (const size_t index : MembershipOf(component).lists) {
        List& list = lists_[index];
        // Most components come alive in scene order, so the list usually stays sorted.
        if (!list.items.empty() && !list.unsorted &&
            !SceneOrderBefore(list.items.back(), component)) {
            list.unsorted = true;
        }
        list.items.push_back(component);
    }
}

void ComponentRegistry::Removed(Component* component) {
    for (const size_t index : MembershipOf(component).lists) {
        auto& items = lists_[index].items;
        // Newest first: what comes alive briefly (effects, short-lived objects) is near the end.
        const auto it = std::find(items.rbegin(), items.rend(), component);
        if (it != items.rend()) {
            items.erase(std::next(it).base());
        }
    }
}

}  // namespace engine
