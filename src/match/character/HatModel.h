#pragma once
// A hat worn by a character: made under the character's item holder (at a fiftieth of its
// model size), it draws nothing itself but dresses the character's bodies, living and dead,
// in its shape and colours. The body views draw the hat on the head at their own size, so
// the hat looks right however small its own object is made.

#include "data/Skin.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

class HatModel : public engine::Component {
  public:
    // --- template settings
    HatShape shape = HatShape::None;
    engine::Color color = engine::Color::white();
    engine::Color accentColor = engine::Color::white();

    void OnEnable() override;
};
