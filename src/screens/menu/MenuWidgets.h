#pragma once
// The pieces the menu, the start panel and the shop are made of, so that their buttons and
// labels look and answer alike: every button shrinks and darkens while pressed, locks for a
// second after a click and clicks audibly.
//
// Build them under an inactive object: the press effect sets itself up when it wakes.

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "screens/effects/ScreenPalette.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace menu_widgets {

using palette::GOLD;
inline constexpr engine::Color GREEN{0.24f, 0.76f, 0.33f};
inline constexpr engine::Color BLUE{0.2f, 0.52f, 0.95f};
inline constexpr engine::Color PURPLE{0.58f, 0.36f, 0.92f};
inline constexpr engine::Color CARD{0.1f, 0.12f, 0.24f, 0.92f};
inline constexpr engine::Color PALE{0.8f, 0.85f, 1.0f};

// A rounded button `size` canvas units big at `position` (from its parent's centre), with a
// bold label, calling `onClick`.
engine::Button* MenuButton(const char* name, engine::GameObject* parent, std::string label,
                           engine::Color color, engine::Vector2 size, engine::Vector2 position,
                           std::function<void()> onClick);
// Gives the button on `object` (whose picture is `picture`) the menus' press and click.
void DressButton(engine::GameObject& object, engine::Image& picture);
// A label that lets touches through to what lies under it.
engine::Text* Label(const char* name, engine::GameObject* parent, std::string text, float size,
                    engine::Color color, engine::Vector2 box, engine::Vector2 position);
// A picture that lets touches through.
engine::Image* Picture(const char* name, engine::GameObject* parent, engine::Color color,
                       engine::Vector2 size, engine::Vector2 position);

}  // namespace menu_widgets
