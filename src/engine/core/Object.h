#pragma once
// What scene objects and components have in common: a name, an identity and a life that can
// end. `Ref<T>` is how anything keeps hold of an object or component across frames: once the
// engine has destroyed its target it reads as absent, so no field can dangle.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    uint64_t instanceId() const { return instanceId_; }
    // True once the engine has carried out the destruction (not merely asked for it).
    bool destroyed() const { return destroyed_; }

  protected:
    void MarkDestroyed() { destroyed_ = true; }

  private:
    static uint64_t NextId();
    uint64_t instanceId_ = NextId();
    bool destroyed_ = false;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T* target)          // NOLINT(google-explicit-constructor)
        : ptr_(target) {
        if (target != nullptr) {
            life_ = target->weak_from_this();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(
        const Ref<U>& other)  // NOLINT(google-explicit-constructor)
        : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (ptr_ == nullptr || life_.expired() || ptr_->destroyed()) {
            return nullptr;
        }
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void Reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<Object> life_;
};

}  // namespace engine
