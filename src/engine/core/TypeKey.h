#pragma once
// A key for a C++ type that is one address, the same in every file of the program. Lookups
// that run every frame compare these: a type_info comparison of two different types falls back
// on comparing their names, character by character.

namespace engine {

using TypeKey = const void*;

namespace detail {
template <class T>
inline constexpr char TYPE_KEY_ANCHOR = 0;
}  // namespace detail

template <class T>
constexpr TypeKey KeyOf() {
    return &detail::TYPE_KEY_ANCHOR<T>;
}

}  // namespace engine
