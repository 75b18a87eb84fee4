#pragma once
// A world with an event system and one canvas whose units are screen pixels (540 × 960),
// and a finger to press, move and release on it, one frame per event.

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "support/WorldFixture.h"

namespace testing_support {

class UiFixture : public WorldFixture {
  protected:
    static constexpr float SCREEN_W = 540.0f;
    static constexpr float SCREEN_H = 960.0f;

    UiFixture() {
        engine::Screen::SetSize(static_cast<int>(SCREEN_W), static_cast<int>(SCREEN_H));
        engine::UiInput::Driver::Reset();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* root = engine::RectTransform::Create("Canvas", nullptr)->gameObject();
        canvas = root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {SCREEN_W, SCREEN_H};
    }

    // A plain image that takes the pointer, centred on the canvas at `position` (canvas
    // units from the centre, y up) with `size`.
    engine::Image* Panel(const std::string& name, engine::GameObject* parent,
                         engine::Vector2 position = {}, engine::Vector2 size = {100.0f, 100.0f}) {
        auto* rect = engine::RectTransform::Create(name, parent);
        rect->SetSizeDelta(size).SetAnchoredPosition(position);
        return rect->gameObject()->AddComponent<engine::Image>();
    }
    engine::Button* MakeButton(const std::string& name, engine::GameObject* parent,
                               engine::Vector2 position = {}) {
        return Panel(name, parent, position)->gameObject()->AddComponent<engine::Button>();
    }
    engine::GameObject* Root() const { return canvas->gameObject(); }

    // Screen pixels of a canvas point given from the centre, y up.
    static engine::Vector2 At(float x, float y) { return {SCREEN_W / 2 + x, SCREEN_H / 2 - y}; }

    // One frame in which `feed` adds the input events.
    void FrameWith(const std::function<void()>& feed) {
        realTime += FRAME;
        engine::Input::Driver::BeginFrame();
        feed();
        world->Frame(static_cast<float>(FRAME), realTime);
    }
    void Press(engine::Vector2 p) {
        FrameWith([p] { engine::Input::Driver::PointerDown(p); });
    }
    void Move(engine::Vector2 p) {
        FrameWith([p] { engine::Input::Driver::PointerMove(p); });
    }
    void Release(engine::Vector2 p) {
        FrameWith([p] { engine::Input::Driver::PointerUp(p); });
    }
    void Tap(engine::Vector2 p) {
        Press(p);
        Release(p);
    }

    engine::Canvas* canvas = nullptr;
};

}  // namespace testing_support
