#pragma once
// Turns SDL's input events into the engine's input: the left mouse button or the first
// finger is the primary pointer (a second finger is ignored while the first is down), and a
// few keys. Space lifts the pointer, so a desktop player can slide without a mouse.

#include <SDL_events.h>

#include <optional>

namespace engine {

class SdlInput {
  public:
    // Window coordinates times these are screen pixels (they differ on high-density screens).
    void SetScale(float x, float y);
    // Feeds one event; returns whether it was input.
    bool Feed(const SDL_Event& event);

  private:
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::optional<SDL_FingerID> finger_;
};

}  // namespace engine
