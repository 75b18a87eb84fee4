#pragma once
// Shorthands for the scene builders: the common UI objects with sensible defaults, each a new
// active object under `parent` with its rect transform (centred, 100 × 100 unless changed).
//
//   Canvas* canvas = UiFactory::CreateCanvas("Canvas");
//   Text* title = UiFactory::CreateText("Title", canvas->gameObject(), "SLIDE ARENA", 120);
//   title->rectTransform()->SetSizeDelta({900, 200}).SetAnchoredPosition({0, 300});

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Image.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Text;

class UiFactory {
  public:
    // The screens are laid out for a phone held upright.
    static constexpr Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};

    // A top-level canvas with a scaler, in the active scene (or the one being built).
    static Canvas* CreateCanvas(std::string name, int sortingOrder = 0,
                                float matchWidthOrHeight = 0.5f);
    // The same canvas on an object that already exists (the root of a panel's template).
    static Canvas* AddCanvas(GameObject& object, int sortingOrder = 0,
                             float matchWidthOrHeight = 0.5f);
    static Image* CreateImage(std::string name, GameObject* parent, Color color,
                              SpritePtr sprite = nullptr);
    static Text* CreateText(std::string name, GameObject* parent, std::string text, float fontSize,
                            Color color = Color::white());
    // A button with its background image and a centred label as a child named "Text".
    static Button* CreateButton(std::string name, GameObject* parent, std::string label,
                                Color color);
};

}  // namespace engine
