#pragma once
// How code that must save the player's progress reaches whoever keeps it without depending on
// it: the scene loader saves before every switch that asks for it. The keeper of the progress
// (DataManager) installs its save when it registers and takes it away when it goes; with none
// installed there is nothing to save.

#include <functional>
#include <utility>

namespace SaveHook {

namespace detail {
inline std::function<void()>& Installed() {
    static std::function<void()> save;
    return save;
}
}  // namespace detail

inline void Install(std::function<void()> save) {
    detail::Installed() = std::move(save);
}

inline void Remove() {
    detail::Installed() = nullptr;
}

// Saves through the installed hook; false when none is installed. A failing save throws.
inline bool Save() {
    const std::function<void()>& save = detail::Installed();
    if (!save) {
        return false;
    }
    save();
    return true;
}

}  // namespace SaveHook
