#pragma once
// Runs one engine callback into game code. An exception that escapes it is logged as an error
// naming the callback and the object, and ends only that call: the frame goes on.

#include <exception>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace engine {

template <class F>
void CallGuarded(Component* component, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("Exception in {}.{} on '{}': {}", ReadableTypeName(typeid(*component)), callback,
                   component->gameObject()->name(), e.what());
    } catch (...) {
        Log::Error("Exception in {}.{} on '{}': unknown error",
                   ReadableTypeName(typeid(*component)), callback, component->gameObject()->name());
    }
}

}  // namespace engine
