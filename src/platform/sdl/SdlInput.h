#pragma once
// Turns SDL's input events into the engine's input: the left mouse button or the first
// finger is the primary pointer (a second finger is ignored while the first is down), and a
// few keys. Space lifts the pointer, so a desktop player can slide without a mouse.
//
// Typing goes to the UI (engine/ui/UiInput.h): SDL's text input events as UTF-8, Backspace
// (repeating while held) and Enter. SDL's text input runs only while a text field is being
// typed into (SyncTextInput); meanwhile the keys a person types are text, not the game's keys.

#include <SDL_events.h>

#include <optional>

namespace engine {

class SdlInput {
  public:
    // Window coordinates times these are screen pixels (they differ on high-density screens).
    void SetScale(float x, float y);
    // Feeds one event; returns whether it was input.
    bool Feed(const SDL_Event& event);
    // Starts SDL's text input when a text field has begun taking typing (showing a phone's
    // on-screen keyboard clear of the field) and stops it when the field is done. Called once
    // a frame, after the frame, and once before the first (SDL starts it on its own).
    void SyncTextInput() const;

  private:
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::optional<SDL_FingerID> finger_;
};

}  // namespace engine
