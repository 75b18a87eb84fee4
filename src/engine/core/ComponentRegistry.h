#pragma once
// The live components of the world by type: for every type someone asks about, the enabled
// components on active objects that are of that type (or derive from it), in scene order:
// scenes in the order they were loaded (the kept objects last), then each scene's objects
// depth first, then each object's components in the order they were added.
//
// The world tells the registry when a component starts or stops being active and enabled and
// when the hierarchy is rearranged; a reader then gets the list without scanning the world,
// and in steady state (nothing enabled, disabled or moved) without allocating. A list is made
// the first time its type is asked for, from one walk over the world.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeKey.h"

namespace engine {

class Component;
class GameObject;
class World;

class ComponentRegistry {
  public:
    using Matcher = bool (*)(const Component*);

    explicit ComponentRegistry(World& world) : world_(world) {}

    // The live components that `matches` accepts (those of one type, `type`), in scene order.
    // The list is the registry's own: it changes when components are enabled or disabled, so
    // a caller that may cause that while going through it must copy it first.
    const std::vector<Component*>& Of(TypeKey type, Matcher matches);

    void Added(Component* component);
    void Removed(Component* component);
    // Objects moved between parents or scenes: every list is put back in order when read.
    void HierarchyChanged() { ++hierarchyVersion_; }

    // Whether `a` comes before `b` in scene order.
    static bool SceneOrderBefore(const Component* a, const Component* b);

  private:
    struct List {
        TypeKey type;
        Matcher matches;
        std::vector<Component*> items;
        bool unsorted = false;
        uint64_t sortedAt = 0;  // the hierarchy version the order was checked against
    };
    // Which lists a component of one concrete type belongs to, for the first `checked` lists.
    struct Membership {
        std::vector<size_t> lists;
        size_t checked = 0;
    };

    const Membership& MembershipOf(const Component* component);

    World& world_;
    std::vector<List> lists_;
    std::unordered_map<std::type_index, Membership> memberships_;
    uint64_t hierarchyVersion_ = 1;
};

// A list of the registry seen as components of type T.
template <class T>
class ComponentList {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using reference = T*;
        using pointer = T**;
        iterator() = default;
        explicit iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        std::vector<Component*>::const_iterator at_;
    };

    explicit ComponentList(const std::vector<Component*>& items) : items_(items) {}
    iterator begin() const { return iterator(items_.begin()); }
    iterator end() const { return iterator(items_.end()); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    T* front() const { return empty() ? nullptr : static_cast<T*>(items_.front()); }

  private:
    const std::vector<Component*>& items_;
};

}  // namespace engine
