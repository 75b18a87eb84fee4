#pragma once
// The base of the game's global managers. The first instance of a type to wake up registers
// itself as the instance, runs its set-up (`Init`) once and, unless asked otherwise, keeps its
// object across scene changes. A later instance of a type that already has a live one removes
// its own object and does nothing more. Asking for an instance that is not registered logs an
// error and yields none.

#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
class Singleton : public Component {
  public:
    static T* Instance() {
        if (instance_ == nullptr) {
            Log::Error("No {} is registered", ReadableTypeName(typeid(T)));
        }
        return instance_;
    }
    // For callers that must cope with its absence without an error in the log.
    static bool HasInstance() { return instance_ != nullptr; }

  protected:
    explicit Singleton(bool keepAcrossScenes = true) : keepAcrossScenes_(keepAcrossScenes) {}
    // The manager's one-time set-up, run right after it registered.
    virtual void Init() {}

    bool BeforeAwake() override {
        if (instance_ != nullptr && instance_ != this) {
            engine::Destroy(gameObject());
            return false;
        }
        instance_ = static_cast<T*>(this);
        if (keepAcrossScenes_) {
            DontDestroyOnLoad(gameObject());
        }
        Init();
        return true;
    }

    void AfterDestroy() override {
        if (instance_ == this) {
            instance_ = nullptr;
        }
    }

  private:
    static inline T* instance_ = nullptr;
    bool keepAcrossScenes_;
};

}  // namespace engine
